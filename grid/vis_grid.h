#pragma once

#include "grid/column_map.h"
#include "grid/column_properties.h"
#include "grid/my_string_grid.h"
#include "grid/proportional_scroll.h"

#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// A grid whose columns have stable logical numbers (ColAbs) and properties, and can be
// hidden and shown without losing their texts. The visible positions (Col) change as
// columns are hidden, shown or dragged; everything the owner knows about a column is
// addressed by its logical number.
//
// Set up the columns after SetAbsColCount: titles in row 0 through SetCellsAbs, then
// ColumnProps, then visibility. Frame bulk changes with SetUpdateState(true) ... (false);
// leaving the update state updates the scroll bars once.
class TInplaceEdit;

class TVisGrid : public TMyStringGrid
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TVisGrid)

public:
    explicit TVisGrid(QWidget *parent = nullptr);
    ~TVisGrid() override;

    // Data-cell alignment given to column properties created afterwards.
    TAlignment AlignmentHorz() const { return m_alignmentHorz; }
    void SetAlignmentHorz(TAlignment value);
    QMenu *DefaultPopupMenu() const { return m_defaultPopupMenu; }
    void SetDefaultPopupMenu(QMenu *menu);
    QString DefaultHint() const { return m_defaultHint; }
    void SetDefaultHint(const QString &hint);
    bool ProportionalScrollBars() const { return m_proportionalScrollBars; }
    void SetProportionalScrollBars(bool value);
    // Most rows a pick list shows at once.
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value) { m_dropDownRows = std::max(1, value); }

    // The menu a right click shows (not owned).
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    // The grid's hint; the part before a "|" is what the tooltip shows.
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint) { m_hint = hint; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }

    // A logical column's settings, to read and change in place; raises for a bad ColAbs.
    TColumnProperties &ColumnProps(int colAbs);
    const TColumnProperties &ColumnProps(int colAbs) const;
    TAtrybutyKolumny &ColumnAttributes(int colAbs);

    // -1 for a position outside the grid, and AbsToVisible gives -1 for a hidden column.
    int VisibleToAbs(int col) const;
    int AbsToVisible(int colAbs) const;

    // Cell text by logical column, shown or hidden; outside the logical columns or rows a
    // read is empty and a write is ignored.
    QString CellsAbs(int colAbs, int row, bool useEvents = true) const;
    void SetCellsAbs(int colAbs, int row, const QString &text, bool useEvents = true);
    // Cell text by visible position, through the content events of its column.
    QString CellsVis(int col, int row, bool useEvents = true) const;
    void SetCellsVis(int col, int row, const QString &text, bool useEvents = true);

    int ColWidthsAbs(int colAbs) const;
    void SetColWidthsAbs(int colAbs, int width);
    bool ColVisible(int colAbs) const;
    void SetColVisible(int colAbs, bool visible);
    int AbsColCount() const { return m_absColCount; }
    // Re-creates the column layout: n columns, all shown, in their natural order.
    void SetAbsColCount(int value);
    // Ends an open edit first.
    void SetRowCountEx(int value);
    // Ends an open edit and switches the editor off.
    virtual void StopEditing();

    // Column shifting in the visible grid.
    virtual void InsertColumn(int at);
    void DeleteColumn(int at);
    virtual void ExchangeColumns(int a, int b);
    // One column, one row, empty.
    virtual void Clear();
    virtual void UpdateScrollBars();

    void SetUpdateState(bool updating) override;

    std::function<void(TVisGrid &Sender, int Index)> OnColumnInsert;
    std::function<void(TVisGrid &Sender, int Index)> OnColumnDelete;
    // Col is the last visible position whose width differed, -1 when none did.
    std::function<void(TVisGrid &Sender, int Col)> OnColumnWidthsChanged;
    std::function<void(const TVisGrid &Sender, int ColAbs, int Row, QString &Content, bool &Handled)>
        OnGetCellContent;
    std::function<void(TVisGrid &Sender, int ColAbs, int Row, const QString &Content, bool &Handled)>
        OnSetCellContent;
    // Raised by a pick-list editor (the Sender) for the current cell: the lines left in
    // Picklist become the list's items.
    std::function<void(TInplaceEdit &Sender, int Col, int Row, QStringList &Picklist)> OnPicklistDropdown;
    // Raised by an ellipsis editor's button (or Ctrl+Enter) for the current cell.
    std::function<void(TVisGrid &Sender, int Col, int Row)> OnElippsisClicked;

protected:
    void ColumnMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    bool UsesStandardScrollBars() const override { return !m_proportionalScrollBars; }
    void UpdateScrollPos() override;
    void UpdateScrollRange(bool countChanged) override;
    void ScrollBarAction(Qt::Orientation orientation, int action) override;
    void ScrollBarReleased(Qt::Orientation orientation) override;
    void WheelSteps(Qt::KeyboardModifiers modifiers, int steps, bool horizontal) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const QString &value) override;
    void MoveRowContents(int fromIndex, int toIndex) override;
    void PermuteRows(int first, const std::vector<int> &sources) override;

    // True while SetAbsColCount changes the column count (the size event stays quiet).
    bool SettingAbsColCount() const { return m_settingAbsColCount; }

    // Runs a move or delete of rows or columns with goAlwaysShowEditor out of the options,
    // so that no editor is shown on the cells it passes over.
    template <typename Action> void withoutAlwaysShowEditor(Action action)
    {
        const TGridOptions options = Options();
        SetOptions(options & ~TGridOptions(goAlwaysShowEditor));
        const auto restore = qScopeGuard([this, options] { SetOptions(options); });
        action();
    }

private:
    struct HiddenColumn
    {
        // Texts by row, and the row count they were kept for: rows past it read empty.
        std::map<int, QString> texts;
        int length = 0;

        void resize(int rowCount);
    };

    void rebuildLayout();
    bool contentByEvents(int colAbs) const;
    ProportionalScroll::Span span(Qt::Orientation orientation) const;
    void scrollTo(Qt::Orientation orientation, int target);
    void placeThumbs();

    TAlignment m_alignmentHorz = taLeftJustify;
    QPointer<QMenu> m_defaultPopupMenu;
    QPointer<QMenu> m_popupMenu;
    QString m_defaultHint;
    QString m_hint;
    bool m_showHint = true;
    bool m_proportionalScrollBars = true;
    int m_dropDownRows = 8;

    int m_absColCount = 0;
    std::vector<std::unique_ptr<TAtrybutyKolumny>> m_attributes;
    ColumnMap m_map;
    std::vector<HiddenColumn> m_hidden;

    bool m_settingAbsColCount = false;
    bool m_shiftingColumns = false;
    // Keeps the scroll bar update and the scroll actions from running inside each other.
    bool m_inScrollUpdate = false;
};
