#pragma once

#include "base_window/column_value_filters.h"
#include "base_window/column_width_scale.h"
#include "base_window/dimension_summary.h"
#include "base_window/material_base_loader.h"
#include "base_window/material_base_model.h"
#include "base_window/window_layout.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ChartWindow;
class ColumnSortWiring;
class ColumnValueList;
class FilterPanelWidget;
class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QSettings;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class SavedViewsMenu;
class SummaryViews;
class TSortGrid;
class TableSource;
class ValueFilterWiring;
struct ReportPreviewOptions;
struct SavedView;

// The material base window: a thin layer over MaterialBaseModel. The controls feed the
// model's site, filters and sort order; the grid reads its cells, looks and hints from
// the model through its events. Every handler that a control calls runs through the
// command guard: an error ends in a Polish error box and the window stays usable.
class TFormWyborBudowy final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormWyborBudowy)

public:
    TFormWyborBudowy(TElementy &elements, const QStringList &exportFiles, QWidget *parent = nullptr);

    // Loads the files and fills the caption, the date edits and the site list, then
    // runs the site click processing on the opening selection. Errors propagate.
    void open(const QRect &geometry);
    // The same with the files read on a worker thread. A load that ends within
    // loading.quietMs fills the window at once, as open() does, errors included, and
    // true is returned. A longer one goes on while the window, shown meanwhile, shows
    // its progress; it fills itself when the load ends, or closes itself when the load
    // fails (loadError() then tells why). Closing the window cancels the load.
    bool beginOpening(const QRect &geometry, const MaterialBaseLoading &loading);
    bool isLoading() const { return m_loader != nullptr; }
    std::exception_ptr loadError() const { return m_loadError; }

    MaterialBaseModel &model() { return m_model; }
    // The grid of the positions and that of the material summary; one of them is shown.
    TSortGrid &grid() const { return *m_grid; }
    TSortGrid &summaryGrid() const;
    TSortGrid &shownGrid() const;

    // Handlers, named after the form's controls.
    void ListaKodowClick();
    void ZmianaFiltru();
    void btnFiltrClick();
    void btnDrukujClick();
    void Eksporttabeli1Click();
    // "Wykres": the chart window of the shown positions, made at the first click and
    // brought to the front at the others; it follows the window's views.
    void btnWykresClick();
    ChartWindow *chartWindow() const { return m_chartWindow; }
    void Widocznekolumny1Click();
    void chooseSortOrder(SortOrder order);
    void PopupSortowaniePopup();

    // "Zestawienie materiałów" (the button and the grid menu's item): the grid shows one
    // row per material of the shown positions instead of the positions.
    void showSummary(bool shown);
    // "Zestawienie wg": the shown positions summed by one or two dimensions, with
    // subtotals. Off by default; it and the material summary exclude each other.
    void showGroupSummary(bool shown);
    void setGrouping(const SummaryGrouping &grouping);
    void setGroupOrder(SummaryRowOrder order, bool descending);
    const DimensionSummary &groupSummary() const;
    bool groupSummaryShown() const;
    TSortGrid &groupGrid() const;
    // A double click or Enter on a summary row: the positions behind it, until
    // "Wróć do zestawienia" (or any change of the view) shows the summary again.
    void openGroupRow(int row);
    void backToGroups();
    bool showsGroupPositions() const;
    TSortGrid &groupPositionsGrid() const;

    // A column's value filter (Alt+Down on the position view's current column): the list
    // of its values among the rows the other filters leave, or "od … do …".
    void openValueList(int column);
    ColumnValueList *valueList() const;
    const ColumnValueFilters &valueFilters() const;
    // The position view sorted by a column (a click on its title), or not.
    const ColumnSortState &columnSort() const;

    // The name filters of the export dialog; the first (SYLK) is the default.
    static QStringList exportNameFilters();

    // Ctrl+C and "Kopiuj": the selected cells, or the whole current row while no more
    // than one cell is selected, with their column titles, as tab-separated text and as
    // an HTML table.
    void copySelection();

    // The layout the user left the last time, applied by open(); and the layout now.
    // Its widths are design widths, whatever font the grids show.
    void setRememberedLayout(const WindowLayout &layout) { m_rememberedLayout = layout; }
    WindowLayout currentLayout() const;
    const ColumnWidthScale &widthScale() const { return m_widthScale; }
    // Whether the files were loaded and shown; not so after a load cancelled by closing.
    bool hasOpened() const { return m_opened; }
    // "Przywróć układ domyślny": the column widths and columns of the first opening,
    // "wg Lp", the filter panel hidden (its filters stay) and the standard site list.
    void restoreStandardLayout();

    // "Widoki": the whole view as a saved view can keep it, and a saved view shown in one
    // rebuild. A site the files do not hold is told of, and all sites are shown.
    SavedView currentView() const;
    void applyView(const SavedView &view);
    SavedViewsMenu &savedViews() const { return *m_savedViews; }

    // The caption as a file name: every ":", "\" and "/" replaced by "-", then the
    // extension (".slk", ".pdf").
    QString suggestedFileName(const QString &extension) const;
    // What the print preview says when the report leaves columns out.
    static QString droppedColumnsNote(const QStringList &droppedTitles);
    // What the shown table is, in words: the lines a report and a workbook carry.
    QStringList shownTableDescription() const;
    // "Dopasuj do szerokości strony": remembered in the settings when there are some.
    bool reportFitsToWidth() const;
    void setReportFitsToWidth(bool fit);

    // Where the window keeps the user's print choices between openings; without it they
    // last as long as the window.
    std::function<std::unique_ptr<QSettings>()> openSettings;

    // Seams for tests: where the export goes (empty: cancelled), what opens it, and
    // the report's preview.
    std::function<QString(const QString &suggestedName)> askExportFile;
    std::function<void(const QString &path)> openExportedFile;
    std::function<void(const TableSource &table, const QString &title, const ReportPreviewOptions &options)>
        previewReport;

    // Controls, for the tests that drive them.
    QListWidget *ListaKodow = nullptr;
    QSplitter *dfsSplitter1 = nullptr;
    QLabel *PanelNaklady = nullptr;
    QToolButton *btnFiltr = nullptr;
    QLabel *lblRazem = nullptr;
    FilterPanelWidget *PanelFiltr = nullptr;
    QToolButton *btnDrukuj = nullptr;
    QToolButton *ToolbarButton971 = nullptr;
    QToolButton *btnWykres = nullptr;
    QToolButton *btnSortowanie = nullptr;
    QMenu *PopupSortowanie = nullptr;
    QMenu *GridPopupMenu = nullptr;
    QAction *Kopiuj1 = nullptr;
    QAction *Zestawienie1 = nullptr;
    QToolButton *btnZestawienie = nullptr;
    QToolButton *btnZestawienieWg = nullptr;
    QMenu *PopupZestawienieWg = nullptr;
    QToolButton *btnWrocDoZestawienia = nullptr;
    QAction *PrzywrocUklad1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QToolButton *btnWidoki = nullptr;
    // Shown instead of the table while the files are loaded.
    QFrame *PanelWczytywanie = nullptr;
    QLabel *lblWczytywanie = nullptr;
    QProgressBar *ProgressWczytywanie = nullptr;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildLayout();
    // Tab goes through the controls in reading order.
    void setReadingTabOrder();
    void setUpGrid();
    // The site list's selection changed, by a click or by the keyboard. The grid takes
    // the focus after a click; the keyboard keeps it in the list, so the next key moves
    // on to the next site.
    void siteChosen(bool focusGrid);
    // Hands the model's rows, totals and (with reset) column visibility to the controls.
    void showView(bool reset);
    void setSitePanelCollapsed(bool collapsed);
    // Widths, shown columns and the sort order of a layout; the rows are not rebuilt.
    void applyColumnsAndOrder(const WindowLayout &layout);
    // The model's column visibility and the dialog's offer, onto the grid.
    void showGridColumns();
    void showFilterPanel(bool shown);
    // The geometry given at opening is the outer one, frame included; the frame is known
    // only once a window manager has framed the shown window.
    void applyOuterGeometry();
    // The loaded elements into the model (without a loader, the elements the window was
    // given), then the caption, the dates, the site list and the opening selection.
    void finishOpening(MaterialBaseLoader *loader);
    // Widens the ID column and the totals' columns where the base's numbers would not fit.
    void widenNumberColumnsToFit();
    void loadEnded();
    // The progress instead of the table, and only the close button usable.
    void setLoading(bool loading);
    void showLoadProgress();

    TElementy &m_elements;
    QStringList m_exportFiles;
    MaterialBaseModel m_model;
    TSortGrid *m_grid = nullptr;
    // The summaries' pages of the view stack, and the column value filters of the grid.
    SummaryViews *m_summaries = nullptr;
    ValueFilterWiring *m_valueFiltering = nullptr;
    ChartWindow *m_chartWindow = nullptr;
    SavedViewsMenu *m_savedViews = nullptr;
    ColumnSortWiring *m_columnSorting = nullptr;
    QStackedWidget *m_views = nullptr;
    QRect m_geometry;
    bool m_geometryPending = false;
    QElapsedTimer m_shownAt;
    // The grids' widths against the design widths, for the grids' font.
    ColumnWidthScale m_widthScale;
    // The width the site list opens to; the user's last width while it was open.
    int m_sitePanelWidth = WindowLayout::kStandardSitePanelWidth;
    std::optional<WindowLayout> m_rememberedLayout;
    bool m_opened = false;
    std::unique_ptr<MaterialBaseLoader> m_loader;
    std::exception_ptr m_loadError;
    QTimer *m_progressTimer = nullptr;
    bool m_reportFitsToWidth = false;
    // The site list's row when a mouse button went down on it: a press on the site
    // already chosen changes no row, and is a click on that site all the same.
    int m_siteRowAtPress = -1;
};
