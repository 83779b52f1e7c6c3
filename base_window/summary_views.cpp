/*
 * Runs the grids stacked beside the position grid: the material summary, the summary by chosen
 * dimensions (the groups), and a drill grid with the positions behind one group row. Menu actions
 * only emit groupingChosen or orderChosen; the receiver is expected to call setGrouping or
 * setOrder, which update m_groups. m_groupsShown and m_drillRows together decide which grid is in
 * view (shownGrid), which table is exported (tableShown) and where cell values are read
 * (shownCellValue). A non-empty m_drillRows means the drill grid is up, and each path that leaves
 * it clears the rows and hides the back button. setUp installs the grids' columns and cell
 * callbacks once the grid menu is known.
 */
#include "base_window/summary_views.h"

#include "base_window/column_width_scale.h"
#include "base_window/dimension_summary_table.h"
#include "base_window/material_base_model.h"
#include "base_window/material_base_table.h"
#include "base_window/material_summary_table.h"
#include "base_window/view_grid_setup.h"
#include "grid/grid_table_source.h"
#include "grid/sort_grid.h"
#include "widgets/help_context.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// The stack owns the grid and shows it only once it is made the current page.
TSortGrid *addViewGrid(QStackedWidget &views, const QString &name, const QString &accessibleName)
{
    auto *grid = new TSortGrid(&views);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    SetHelpContext(grid, base_window_help::kTable);
    views.addWidget(grid);
    return grid;
}

} // namespace

// The three grids are added to the stack in this order; the position grid is not created here.
SummaryViews::SummaryViews(const TElementy &elements, const MaterialBaseModel &model, TSortGrid &positionGrid,
    QStackedWidget &views, const GroupingMenu &menu, QToolButton *backButton, QLabel *titlePanel,
    const ColumnWidthScale &widthScale, QObject *parent)
    : QObject(parent)
    , m_elements(elements)
    , m_model(model)
    , m_positionGrid(positionGrid)
    , m_views(views)
    , m_menu(menu)
    , m_backButton(backButton)
    , m_titlePanel(titlePanel)
    , m_widthScale(widthScale)
    , m_groups(elements)
{
    m_summaryGrid
        = addViewGrid(views, QStringLiteral("GridZestawienie"), QStringLiteral("Zestawienie materiałów"));
    m_groupGrid = addViewGrid(views, QStringLiteral("GridZestawienieWg"), QStringLiteral("Zestawienie wg"));
    m_drillGrid = addViewGrid(views, QStringLiteral("GridPozycjeGrupy"), QStringLiteral("Pozycje grupy"));
    // Double click or Enter on a summary row opens its positions.
    m_groupGrid->installEventFilter(this);
    m_drillGrid->installEventFilter(this);
    m_groupGrid->viewport()->installEventFilter(this);

    connect(m_backButton, &QToolButton::clicked, this, &SummaryViews::backRequested);
    // Starts from the current grouping and takes the last checked first-level action. The second
    // level is reset and set only from a checked action with non-negative data that differs from
    // the first level, so the "none" entry (data -1) or the same dimension at both levels gives a
    // one-level grouping.
    const auto chooseLevels = [this] {
        SummaryGrouping grouping = m_groups.grouping();
        for (QAction *a : std::as_const(m_menu.firstLevel)) {
            if (a->isChecked())
                grouping.first = SummaryDimension(a->data().toInt());
        }
        grouping.second.reset();
        for (QAction *a : std::as_const(m_menu.secondLevel)) {
            if (a->isChecked() && a->data().toInt() >= 0
                && SummaryDimension(a->data().toInt()) != grouping.first)
                grouping.second = SummaryDimension(a->data().toInt());
        }
        emit groupingChosen(grouping);
    };
    // Any action of either level reruns the whole choice, since reading every check gives the full
    // grouping whatever was clicked.
    for (QAction *a : m_menu.firstLevel + m_menu.secondLevel)
        connect(a, &QAction::triggered, this, chooseLevels);
    const auto chooseOrder = [this] {
        // ByKey stays the order when no order action is checked.
        SummaryRowOrder order = SummaryRowOrder::ByKey;
        for (QAction *a : std::as_const(m_menu.orders)) {
            if (a->isChecked())
                order = SummaryRowOrder(a->data().toInt());
        }
        emit orderChosen(order, m_menu.descending->isChecked());
    };
    // The descending toggle shares the slot, so a change of direction re-emits the checked order
    // with it.
    for (QAction *a : m_menu.orders + QList<QAction *> { m_menu.descending })
        connect(a, &QAction::triggered, this, chooseOrder);
}

void SummaryViews::setUp(QMenu *gridMenu)
{
    // Stored before the setups, which hand it to each grid they set up.
    m_gridMenu = gridMenu;
    setUpSummaryGrid();
    setUpGroupGrids();
}

void SummaryViews::setUpSummaryGrid()
{
    TSortGrid &g = *m_summaryGrid;
    setUpViewGridColumns(g, SummaryColumnCount, 0, m_gridMenu, m_widthScale, summaryColumnDef);

    // Cells are looked up by absolute column, so moving or hiding a column does not shift their
    // content; handled marks the cell as filled here.
    g.OnGetCellContent = [this](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        content = m_model.summary().cellText(colAbs, row);
        handled = true;
    };
    g.OnGetCellType = [](const TSortGrid &sender, int col, int, int &type) {
        if (sender.VisibleToAbs(col) == SumNazwa)
            type = ctWrapped;
    };
    g.OnGetCellFormat = [this](TSortGrid &, int, int row, TGridDrawState, int, TFormatOptions &f) {
        if (m_model.summary().hasBottomLine(row)) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
    };
    // Only header cells (row 0) get a hint, and only when the column definition has one; otherwise
    // the hint is left as it was.
    g.OnCellGetHint = [](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        if (row != 0)
            return;
        const QString &columnHint = summaryColumnDef(sender.VisibleToAbs(col)).hint;
        if (!columnHint.isEmpty())
            hint = columnHint;
    };
}

void SummaryViews::setUpGroupGrids()
{
    TSortGrid &g = *m_groupGrid;
    // The group grid takes its text, bottom lines and bold subtotal rows from m_groups.
    g.OnGetCellContent = [this](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        content = m_groups.cellText(colAbs, row);
        handled = true;
    };
    g.OnGetCellFormat = [this](TSortGrid &, int, int row, TGridDrawState, int, TFormatOptions &f) {
        if (m_groups.hasBottomLine(row)) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
        if (m_groups.isSubtotalRow(row))
            f.Font->setBold(true);
    };
    // Header cells describe the column; rows above the totals row tell how to open them; the
    // totals row gets no hint.
    g.OnCellGetHint = [this](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        if (row == 0)
            hint = m_groups.columnHint(sender.VisibleToAbs(col));
        else if (row < m_groups.totalsRow())
            hint = QStringLiteral("Dwuklik lub Enter: pozycje tego wiersza");
    };
    // Builds the columns for the grouping m_groups starts with.
    showGroupColumns();

    // The positions behind one summary row, with the position view's columns.
    TSortGrid &d = *m_drillGrid;
    // The drill grid uses the position view's column definitions, with one column argument (1)
    // where the summary grid has 0.
    setUpViewGridColumns(d, MaterialColumnCount, 1, m_gridMenu, m_widthScale, columnDef);
    // Row 0 is the model's header, rows 1..n map to model rows through drilledModelRow, and the
    // row after them is the totals row. Example: three positions give grid rows 0 to 4, and row 4
    // shows "RAZEM:" with the group row's quantity and value.
    d.OnGetCellContent = [this](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        handled = true;
        if (row == 0) {
            content = m_model.cellText(colAbs, 0);
        } else if (const int modelRow = drilledModelRow(row); modelRow > 0) {
            content = m_model.cellText(colAbs, modelRow);
        } else {
            // The totals of the group are the summary row's.
            const auto sumOf = [this](const QString &title) {
                for (int c = 0; c < m_groups.columnCount(); ++c) {
                    if (m_groups.columnTitle(c) == title)
                        return m_groups.cellText(c, m_drillGroupRow);
                }
                return QString();
            };
            content = colAbs == ColNazwa ? QStringLiteral("RAZEM:")
                : colAbs == ColIlosc     ? sumOf(QStringLiteral("Ilość"))
                : colAbs == ColWartosc   ? sumOf(QStringLiteral("Wartość"))
                                         : QString();
        }
    };
    d.OnGetCellType = [](const TSortGrid &sender, int col, int, int &type) {
        if (sender.VisibleToAbs(col) == ColNazwa)
            type = ctWrapped;
    };
    d.OnGetCellFormat = [this](TSortGrid &sender, int col, int row, TGridDrawState, int, TFormatOptions &f) {
        // The line falls under the last position row, separating it from the totals row.
        if (row == int(m_drillRows.size())) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
        // modelRow > 0 leaves out the header and the totals row, which have no model row.
        if (const int modelRow = drilledModelRow(row);
            modelRow > 0 && m_model.isCellBold(sender.VisibleToAbs(col), modelRow))
            f.Font->setBold(true);
    };
}

// Maps drill grid rows 1..n to the 1-based model rows stored by openGroupRow; any other row gives
// 0, which no stored row can be.
int SummaryViews::drilledModelRow(int row) const
{
    return row >= 1 && row <= int(m_drillRows.size()) ? m_drillRows[size_t(row - 1)] : 0;
}

// With groups shown it is the drill grid while a drill is open, else the group grid; otherwise the
// model decides between summary and positions.
TSortGrid &SummaryViews::shownGrid() const
{
    if (m_groupsShown)
        return m_drillRows.empty() ? *m_groupGrid : *m_drillGrid;
    return m_model.summaryShown() ? *m_summaryGrid : m_positionGrid;
}

// Rebuilds every column for the current grouping between SetUpdateState(true) and (false), so the
// grid is not redrawn column by column.
void SummaryViews::showGroupColumns()
{
    TSortGrid &g = *m_groupGrid;
    g.SetUpdateState(true);
    const int columns = m_groups.columnCount();
    setUpViewGrid(g, columns, 0, m_gridMenu);
    for (int c = 0; c < columns; ++c) {
        ColumnDef def { m_groups.columnTitle(c), m_groups.columnWidth(c), m_groups.columnAlignment(c),
            m_groups.isLimeColumn(c) ? ColumnBackground::Lime : ColumnBackground::Default, {} };
        g.SetColVisible(c, true);
        // The columns change with the grouping: none keeps the look of the one before.
        g.ColumnProps(c).Color = g.palette().color(QPalette::Base);
        setUpColumn(g, c, def, m_widthScale);
    }
    g.SetUpdateState(false);
}

void SummaryViews::rebuildGroups()
{
    // Compared after the rebuild: the columns are rebuilt only when their count changes.
    const int columnsBefore = m_groups.columnCount();
    m_groups.setDecimalPoint(m_model.decimalPoint());
    TIntArray opening { 1000, 1000, 1 };
    // Opening positions are passed only when OpeningPositions reports that there are any.
    const bool withOpening = OpeningPositions(m_elements, m_model.shownFilterArgs(), opening);
    m_groups.rebuild(m_model.ShownRows(), withOpening ? &opening : nullptr);
    if (m_groups.columnCount() != columnsBefore)
        showGroupColumns();
    // Each column is widened to fit its totals text, measured as bold, so the totals row is not
    // cut.
    for (int c = 0; c < m_groups.columnCount(); ++c)
        widenColumnToFit(*m_groupGrid, c, m_groups.cellText(c, m_groups.totalsRow()), true); // bold
    // A new view of the positions: the rows of one group no longer stand for it.
    if (!m_drillRows.empty()) {
        m_drillRows.clear();
        m_backButton->hide();
        m_views.setCurrentWidget(m_groupGrid);
    }
    // The row count changes with the data, so the top row is reset and the current cell kept on
    // the data before one redraw.
    TSortGrid &g = *m_groupGrid;
    g.SetUpdateState(true);
    g.SetRowCountEx(m_groups.rowCount());
    g.SetTopRow(1);
    keepCurrentCellOnData(g, m_groups.dataRowCount() > 0, m_groups.totalsRow());
    g.SetUpdateState(false);
    g.InvalidateGrid();
}

// Each view is refreshed only while it would be seen: the groups while shown and the summary while
// the model shows it; both can run in one call.
void SummaryViews::refresh()
{
    if (m_groupsShown)
        rebuildGroups();
    if (m_model.summaryShown()) {
        TSortGrid &s = *m_summaryGrid;
        const MaterialSummary &summary = m_model.summary();
        s.SetUpdateState(true);
        s.SetRowCountEx(summary.rowCount());
        s.SetTopRow(1);
        keepCurrentCellOnData(s, summary.materialCount() > 0, summary.totalsRow());
        // Only the numeric columns are widened, each to fit its totals text.
        for (const int c : { SumIlosc, SumWartosc, SumPozycji, SumIloscPZ, SumIloscRW, SumIloscZW })
            widenColumnToFit(s, c, summary.cellText(c, summary.totalsRow()));
        s.SetUpdateState(false);
        s.InvalidateGrid();
    }
}

QString SummaryViews::groupsCaption() const
{
    // Example: a grouping with two levels gives "Zestawienie wg: A, B", one level gives
    // "Zestawienie wg: A".
    const SummaryGrouping &grouping = m_groups.grouping();
    QString levels = summaryDimensionCaption(grouping.first);
    if (grouping.second)
        levels += QStringLiteral(", ") + summaryDimensionCaption(*grouping.second);
    return QStringLiteral("Zestawienie wg: %1").arg(levels);
}

// Any open drill is dropped and the menu button and checks follow m_groups; the columns are
// rebuilt only when groups are being shown.
void SummaryViews::setGroupsShown(bool shown)
{
    m_groupsShown = shown;
    m_drillRows.clear();
    m_backButton->hide();
    m_menu.button->setChecked(shown);
    showMenuChoices();
    if (shown)
        showGroupColumns();
}

// Unlike setGroupsShown(false) this does nothing when groups are not shown and leaves the menu
// checks as they are.
void SummaryViews::dropGroupsForMaterialSummary()
{
    if (!m_groupsShown)
        return;
    m_groupsShown = false;
    m_drillRows.clear();
    m_backButton->hide();
    m_menu.button->setChecked(false);
}

void SummaryViews::setGrouping(const SummaryGrouping &grouping)
{
    // Only the columns are rebuilt here; the rows follow at the next rebuildGroups, and the menu
    // checks are not re-synced as setOrder does.
    m_groups.setGrouping(grouping);
    showGroupColumns();
}

void SummaryViews::setOrder(SummaryRowOrder order, bool descending)
{
    m_groups.setOrder(order, descending);
    showMenuChoices();
}

// Checks the actions whose data match m_groups; with no second level the second-level action with
// data -1 is checked.
void SummaryViews::showMenuChoices()
{
    const SummaryGrouping &g = m_groups.grouping();
    for (QAction *a : std::as_const(m_menu.firstLevel))
        a->setChecked(a->data().toInt() == int(g.first));
    for (QAction *a : std::as_const(m_menu.secondLevel))
        a->setChecked(a->data().toInt() == (g.second ? int(*g.second) : -1));
    for (QAction *a : std::as_const(m_menu.orders))
        a->setChecked(a->data().toInt() == int(m_groups.order()));
    m_menu.descending->setChecked(m_groups.descending());
}

bool SummaryViews::openGroupRow(int row)
{
    // Row 0 is the header; rows from 1 up to rowCount - 1 can be opened.
    if (!m_groupsShown || row < 1 || row >= m_groups.rowCount())
        return false;
    // Positions are sorted so each shown row can be tested by binary search, and the drill keeps
    // the view's order. Example: shown positions [7, 3, 9] and a group of {3, 9} give drill rows
    // [2, 3], the 1-based rows of the model.
    std::vector<int32_t> positions = m_groups.positionsOf(row, m_model.ShownRows());
    std::sort(positions.begin(), positions.end());
    std::vector<int> rows;
    const TIntArray &shown = m_model.ShownRows();
    for (int32_t i = 0; i < shown.Count(); ++i) {
        if (std::binary_search(positions.begin(), positions.end(), shown.begin()[i]))
            rows.push_back(i + 1);
    }
    if (rows.empty())
        return false; // a group of opening stock only: no position in the view
    // From here on the drill is open; m_drillGroupRow is kept after closing so focusOpenedRow can
    // go back to it.
    m_drillRows = std::move(rows);
    m_drillGroupRow = row;
    // The positions' columns as the user arranged them in the position view.
    TSortGrid &d = *m_drillGrid;
    d.SetUpdateState(true);
    // Widths are copied while every column is visible, and visibility is copied in a second pass
    // afterwards.
    for (int c = 0; c < MaterialColumnCount; ++c) {
        d.SetColWidthsAbs(c, m_positionGrid.ColWidthsAbs(c));
        d.SetColVisible(c, true);
    }
    for (int c = 0; c < MaterialColumnCount; ++c)
        d.SetColVisible(c, m_positionGrid.ColVisible(c));
    // The positions plus the header row and the totals row.
    d.SetRowCountEx(int(m_drillRows.size()) + 2);
    d.SetTopRow(1);
    // The focus goes to the first position row in the current column.
    d.FocusCell(d.Col(), 1, true);
    d.SetUpdateState(false);
    d.InvalidateGrid();
    m_views.setCurrentWidget(&d);
    m_titlePanel->setText(QStringLiteral("Pozycje: %1").arg(m_groups.rowDescription(row)));
    m_titlePanel->setToolTip(m_titlePanel->text());
    m_backButton->show();
    return true;
}

void SummaryViews::closeGroupPositions()
{
    m_drillRows.clear();
    m_backButton->hide();
    m_views.setCurrentWidget(m_groupGrid);
}

void SummaryViews::focusOpenedRow(bool takeFocus)
{
    // Clamped to the last row, as the groups may have been rebuilt with fewer rows since the drill
    // was opened.
    m_groupGrid->FocusCell(m_groupGrid->Col(), std::min(m_drillGroupRow, m_groups.rowCount() - 1), true);
    if (takeFocus)
        m_groupGrid->setFocus();
}

// Follows shownGrid's choice: the group, summary and position views are exported from their data
// with the columns as shown and the grid's font, the drill grid from the grid itself.
std::unique_ptr<TableSource> SummaryViews::tableShown() const
{
    if (m_groupsShown && m_drillRows.empty())
        return std::make_unique<DimensionSummaryTable>(
            m_groups, columnsAsShown(*m_groupGrid, m_widthScale), fontOf(*m_groupGrid));
    if (m_groupsShown)
        return std::make_unique<GridTableSource>(*m_drillGrid);
    if (m_model.summaryShown())
        return std::make_unique<MaterialSummaryTable>(
            m_model.summary(), columnsAsShown(*m_summaryGrid, m_widthScale), fontOf(*m_summaryGrid));
    return std::make_unique<MaterialBaseTable>(
        m_model, columnsAsShown(m_positionGrid, m_widthScale), fontOf(m_positionGrid));
}

// In the drill, position rows come from the model; the header and totals rows are read as the
// grid's text.
CellValue SummaryViews::shownCellValue(int colAbs, int row) const
{
    if (m_groupsShown && m_drillRows.empty())
        return m_groups.cellValue(colAbs, row);
    if (m_groupsShown)
        return row > 0 && row <= int(m_drillRows.size())
            ? m_model.cellValue(colAbs, m_drillRows[size_t(row - 1)])
            : CellValue::ofText(m_drillGrid->CellsAbs(colAbs, row));
    return m_model.summaryShown() ? m_model.summary().cellValue(colAbs, row) : m_model.cellValue(colAbs, row);
}

// Events that are acted on are consumed; all others go on to QObject's default.
bool SummaryViews::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace on the positions of a summary row goes back, as its button does.
    if (watched == m_drillGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace && !m_drillRows.empty()) {
        emit backRequested();
        return true;
    }
    // The type first: while the grid is being destroyed it still sends events, and it is
    // no scroll area then, so its viewport must not be asked for.
    const bool keyPress = event->type() == QEvent::KeyPress;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (m_groupsShown && (keyPress || doubleClick)) {
        // Enter counts only on the group grid or its viewport, so Enter in the drill grid is
        // passed on.
        const bool enter = keyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)
            && (watched == m_groupGrid || watched == m_groupGrid->viewport());
        if (enter || (doubleClick && watched == m_groupGrid->viewport())) {
            // The group grid's current row is emitted, so a double click acts on the row the click
            // has just made current.
            emit groupRowChosen(m_groupGrid->Row());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
