#pragma once

#include "grid/edit_mask.h"

#include <QPlainTextEdit>

class TMyCustomGrid;

// The edit window a grid lays over its current cell. It holds several lines (the cell's
// CR LF breaks), writes every change into the cell as it is typed, and hands the keys
// that move between cells back to the grid. Typed characters pass the grid's KeyPress
// first, so the grid's entry rules apply inside the editor too. A cell with an edit mask
// (the grid's GetEditMask) is edited through it: one line, typed over place by place.
class TInplaceEdit : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TInplaceEdit)

public:
    explicit TInplaceEdit(TMyCustomGrid &grid);
    ~TInplaceEdit() override;

    TMyCustomGrid &Grid() const { return m_grid; }
    // The grid is going: from now on the editor tells it nothing (the widget system may
    // still move the focus out of the editor while the grid's base parts are destroyed).
    void GridDestroyed() { m_gridAlive = false; }
    bool GridAlive() const { return m_gridAlive; }
    // The text with the cell's CR LF line breaks; with a mask, the cell's text the mask
    // makes of what is shown.
    QString Text() const;
    // The mask of the cell being edited (empty: none), taken when the contents are.
    const EditMask &Mask() const { return m_mask; }
    void SetText(const QString &text);
    // Puts the editor over a cell rectangle (after AdjustRect).
    void Move(const QRect &cellRect);
    // Takes the cell's text from the grid.
    virtual void UpdateContents();
    // A character the grid passes on when typing opens the editor: it replaces the
    // selection as typing would.
    void TypeChar(QChar key);
    // The text as it stays around a typed key: without the selection, and the length of
    // the caret's line without it.
    QString TextOutsideSelection() const;
    int CaretLineLengthOutsideSelection() const;

protected:
    // Lets the editor change the rectangle it is moved to.
    virtual void AdjustRect(QRect &rect);
    virtual void BoundsChanged();
    // Sends a key to the grid as if the grid had it (moving between cells).
    void SendToGrid(QKeyEvent *event);

    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    friend class TMyCustomGrid;
    // The grid's KeyPress for a character typed here; false when it was used up.
    bool gridKeyPress(QChar &key);
    bool isModifying(const QKeyEvent &event) const;
    // A key typed, Backspace or Delete through the mask.
    void typeMasked(QChar key);
    void eraseMasked(bool backwards);
    void showMasked(const EditMask::Edit &edit);

    TMyCustomGrid &m_grid;
    EditMask m_mask;
    bool m_settingText = false;
    bool m_gridAlive = true;
};
