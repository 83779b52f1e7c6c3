#pragma once

#include "grid/moj_edytor.h"

#include <QPointer>

class TPopupListbox;

// The sort grid's editor with a button at its right edge, chosen by the column's
// EditStyle: an ellipsis button (2) that raises the grid's OnElippsisClicked, or a
// combo button (3) that drops down a TPopupListbox filled by OnPicklistDropdown.
class TGridInplaceEdit final : public TMojEdytor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TGridInplaceEdit)

public:
    enum ButtonStyle : quint8
    {
        bsNoButton,
        bsEllipsis,
        bsPickList
    };

    explicit TGridInplaceEdit(TSortGrid &grid);
    ~TGridInplaceEdit() override;

    int ButtonWidth() const { return m_buttonWidth; }
    quint8 Style() const { return m_buttonStyle; }
    // The button's area, in the editor's coordinates.
    QRect ButtonRect() const;
    // The drop-down list; made the first time the pick-list style is set.
    TPopupListbox *PickList() const { return m_pickList; }
    bool ListVisible() const { return m_listVisible; }
    bool Pressed() const { return m_pressed; }

    void DropDown();
    // Closes the list; with `accept` the selected item becomes the cell's text.
    void CloseUp(bool accept);
    void UpdateContents() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Button;
    friend class Button;

    void setButtonStyle(quint8 style);
    void ellipsisClicked();
    void buttonPressed();
    void buttonMoved(const QPoint &globalPos);
    void buttonReleased(const QPoint &globalPos, Qt::MouseButton button);
    void paintButton(QPainter &painter);
    bool dropDownKeys(QKeyEvent *event);

    int m_buttonWidth = 0;
    quint8 m_buttonStyle = bsNoButton;
    Button *m_button = nullptr;
    TPopupListbox *m_pickList = nullptr;
    bool m_listVisible = false;
    bool m_tracking = false;
    bool m_pressed = false;
};
