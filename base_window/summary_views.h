#pragma once

#include "base_window/base_window_panels.h"
#include "base_window/dimension_summary.h"

#include <QObject>

#include <memory>
#include <vector>

class ColumnWidthScale;
class MaterialBaseModel;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class TElementy;
class TSortGrid;
class TableSource;
struct CellValue;

// The views the material base window shows instead of its positions: the material
// summary, the summary by dimensions ("Zestawienie wg") with its menu of levels and
// order, and the positions behind one row of the latter with the way back. The grids
// are pages of the window's view stack, after the position grid. What the user asks
// for through the menu, the keys and the back button is announced; the window decides.
class SummaryViews final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SummaryViews)

public:
    // `titlePanel` names the opened group; `widthScale` is read when the grids are set up
    // and their tables are made, so it may be settled later.
    SummaryViews(const TElementy &elements, const MaterialBaseModel &model, TSortGrid &positionGrid,
        QStackedWidget &views, const GroupingMenu &menu, QToolButton *backButton, QLabel *titlePanel,
        const ColumnWidthScale &widthScale, QObject *parent);

    // The grids' columns and events; the grid menu exists only after the grids.
    void setUp(QMenu *gridMenu);

    TSortGrid &summaryGrid() const { return *m_summaryGrid; }
    TSortGrid &groupGrid() const { return *m_groupGrid; }
    TSortGrid &groupPositionsGrid() const { return *m_drillGrid; }
    // The grid of the view shown, the position grid included.
    TSortGrid &shownGrid() const;

    DimensionSummary &groups() { return m_groups; }
    const DimensionSummary &groups() const { return m_groups; }
    bool groupsShown() const { return m_groupsShown; }
    // On or off, leaving any opened group; the toggle follows.
    void setGroupsShown(bool shown);
    // The material summary takes the place of the groups.
    void dropGroupsForMaterialSummary();
    void setGrouping(const SummaryGrouping &grouping);
    void setOrder(SummaryRowOrder order, bool descending);
    // The menu's checks after the summary's grouping and order.
    void showMenuChoices();
    // The shown summaries after a new view of the model's positions.
    void refresh();
    // "Zestawienie wg: …" for the title panel.
    QString groupsCaption() const;

    // The positions behind one summary row; false for a row without any in the view.
    bool openGroupRow(int row);
    bool showsGroupPositions() const { return !m_drillRows.empty(); }
    // The summary row whose positions are shown.
    int openedGroupRow() const { return m_drillGroupRow; }
    // Back to the summary page; the current cell returns to the row opened last.
    void closeGroupPositions();
    void focusOpenedRow(bool takeFocus);

    // The shown view as the user arranged its columns, and one of its cells.
    std::unique_ptr<TableSource> tableShown() const;
    CellValue shownCellValue(int colAbs, int row) const;

signals:
    void groupingChosen(const SummaryGrouping &grouping);
    void orderChosen(SummaryRowOrder order, bool descending);
    // Double click or Enter on a summary row.
    void groupRowChosen(int row);
    // "Wróć do zestawienia" or Backspace on the group's positions.
    void backRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpSummaryGrid();
    void setUpGroupGrids();
    // The group grid's columns follow the grouping.
    void showGroupColumns();
    void rebuildGroups();
    // The data row's row in the model, for the positions of one summary row.
    int drilledModelRow(int row) const;

    const TElementy &m_elements;
    const MaterialBaseModel &m_model;
    TSortGrid &m_positionGrid;
    QStackedWidget &m_views;
    GroupingMenu m_menu;
    QToolButton *m_backButton = nullptr;
    QLabel *m_titlePanel = nullptr;
    const ColumnWidthScale &m_widthScale;
    QMenu *m_gridMenu = nullptr;
    TSortGrid *m_summaryGrid = nullptr;
    TSortGrid *m_groupGrid = nullptr;
    TSortGrid *m_drillGrid = nullptr;
    DimensionSummary m_groups;
    bool m_groupsShown = false;
    // The model's rows behind the opened summary row, and that row.
    std::vector<int> m_drillRows;
    int m_drillGroupRow = 0;
};
