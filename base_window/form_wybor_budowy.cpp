/*
 * Runs the material base window: it reads the export files, possibly on a background loader,
 * offers the sites in a list, filters the positions through the filter panel and the column value
 * filters, sorts them, and shows them or one of the summaries. It can print, export, copy and
 * chart the table shown. The model holds the data and the state of the view. Each user action sets
 * the model, lets it rebuild, and then calls showView, which pushes row counts, columns and
 * captions to the grids and the helper objects. Opening goes through beginOpening, then
 * finishOpening, at once or later from loadEnded. Saved views and the remembered layout are read
 * by currentView and currentLayout and applied through applyView and applyColumnsAndOrder.
 */
#include "base_window/form_wybor_budowy.h"

#include "base_window/base_window_panels.h"
#include "base_window/chart_window.h"
#include "base_window/column_dialog.h"
#include "base_window/column_sort_wiring.h"
#include "base_window/column_width_scale.h"
#include "base_window/exported_file_opener.h"
#include "base_window/filter_description.h"
#include "base_window/filter_panel_widget.h"
#include "base_window/report_print_settings.h"
#include "base_window/saved_views_menu.h"
#include "base_window/summary_views.h"
#include "base_window/value_filter_wiring.h"
#include "base_window/view_grid_setup.h"
#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/text_utils.h"
#include "grid/sort_grid.h"
#include "output/clipboard_table.h"
#include "output/csv_export.h"
#include "output/grid_report.h"
#include "output/table_export.h"
#include "output/xlsx_export.h"
#include "widgets/command_guard.h"
#include "widgets/help_context.h"
#include "widgets/pol_dialogs.h"
#include "widgets/save_file_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TFormWyborBudowy::TFormWyborBudowy(TElementy &elements, const QStringList &exportFiles, QWidget *parent)
    : QDialog(parent)
    , m_elements(elements)
    , m_exportFiles(exportFiles)
    , m_model(elements)
{
    setObjectName(QStringLiteral("FormWyborBudowy"));
    SetHelpContext(this, base_window_help::kWindow);
    m_model.setPreparationStartedByCaller(true); // see event()
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setMinimumWidth(623);
    resize(713, 371);
    buildLayout();
    setUpGrid();

    // These function members are what the print, export and file-opening commands call; the
    // defaults set here show the save dialog, open the written file and show the print preview.
    askExportFile = [this](const QString &suggested) {
        return askSaveFileName(this, QString(), suggested, exportNameFilters());
    };
    openExportedFile = [](const QString &path) { OpenExportedFile(path); };
    previewReport
        = [this](const TableSource &table, const QString &title, const ReportPreviewOptions &options) {
              PrintGridReport(&table, title, 20, 20, this, options);
          };

    m_summaries->showMenuChoices();
    // The wiring is told whether the positions grid is the one shown, since value filtering works
    // on that grid.
    m_valueFiltering = new ValueFilterWiring(
        m_elements, m_model, *m_grid, PanelFiltr->btnWyczyscFiltry, [this] { return &shownGrid() == m_grid; },
        this);
    // A change in the column value filters takes the same path as a change on the filter panel.
    connect(m_valueFiltering, &ValueFilterWiring::filtersChanged, this, Guarded([this] { ZmianaFiltru(); }));
    m_columnSorting = new ColumnSortWiring(m_elements, m_model, *m_grid, this);
    connect(m_columnSorting, &ColumnSortWiring::sortChanged, this, Guarded([this] {
        // A column sort keeps the columns as they are, so both the rebuild and showView run
        // without a reset.
        m_model.RebuildView(false);
        showView(false);
    }));
    // Opening state: the view in Lp order, no filter, the filter panel hidden.
    m_model.SetSortOrder(SortOrder::WgLp);
    btnSortowanie->setText(sortOrderCaption(SortOrder::WgLp));
}

void TFormWyborBudowy::buildLayout()
{
    dfsSplitter1 = new QSplitter(Qt::Horizontal, this);
    dfsSplitter1->setObjectName(QStringLiteral("dfsSplitter1"));
    dfsSplitter1->setChildrenCollapsible(true);
    dfsSplitter1->setHandleWidth(4);

    const SitePanel sites = buildSitePanel(dfsSplitter1);
    ListaKodow = sites.ListaKodow;
    // A click and a key both change the current item; both choose the site. A click on
    // the site already chosen changes nothing, and chooses it again all the same.
    connect(ListaKodow, &QListWidget::currentRowChanged, this,
        Guarded([this] { siteChosen(QGuiApplication::mouseButtons() != Qt::NoButton); }));
    // The filter records the current row when a button is pressed. When the pressed row equals it,
    // the click changed nothing and currentRowChanged will not fire, so ListaKodowClick runs
    // directly; otherwise the row change has already chosen the site.
    ListaKodow->viewport()->installEventFilter(this);
    connect(ListaKodow, &QListWidget::pressed, this, [this](const QModelIndex &index) {
        if (index.row() == m_siteRowAtPress)
            RunGuarded([this] { ListaKodowClick(); });
    });

    auto *panelGlowny = new QWidget(dfsSplitter1);
    panelGlowny->setObjectName(QStringLiteral("PanelGlowny"));
    auto *mainLayout = new QVBoxLayout(panelGlowny);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(2);

    const TitleStrip strip = buildTitleStrip(panelGlowny);
    PanelNaklady = strip.PanelNaklady;
    btnZestawienie = strip.btnZestawienie;
    btnFiltr = strip.btnFiltr;
    lblRazem = strip.lblRazem;
    connect(btnZestawienie, &QToolButton::clicked, this,
        Guarded([this] { showSummary(btnZestawienie->isChecked()); }));
    btnZestawienieWg = strip.grouping.button;
    PopupZestawienieWg = strip.grouping.menu;
    btnWrocDoZestawienia = strip.btnWrocDoZestawienia;
    connect(btnZestawienieWg, &QToolButton::clicked, this,
        Guarded([this] { showGroupSummary(btnZestawienieWg->isChecked()); }));
    connect(btnFiltr, &QToolButton::clicked, this, Guarded([this] { btnFiltrClick(); }));
    mainLayout->addWidget(strip.strip);

    const LoadingPanel loading = buildLoadingPanel(panelGlowny);
    PanelWczytywanie = loading.panel;
    lblWczytywanie = loading.lblWczytywanie;
    ProgressWczytywanie = loading.ProgressWczytywanie;
    mainLayout->addWidget(PanelWczytywanie, 1);
    // While a load runs, the timer reads the loader's percentage every 50 ms.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, Guarded([this] { showLoadProgress(); }));

    PanelFiltr = new FilterPanelWidget(panelGlowny);
    SetHelpContext(PanelFiltr, base_window_help::kFilter);
    PanelFiltr->hide();
    connect(PanelFiltr, &FilterPanelWidget::changed, this, Guarded([this] { ZmianaFiltru(); }));
    mainLayout->addWidget(PanelFiltr);

    m_views = new QStackedWidget(panelGlowny);
    m_grid = new TSortGrid(m_views);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setAccessibleName(QStringLiteral("Pozycje"));
    SetHelpContext(m_grid, base_window_help::kTable);
    m_views->addWidget(m_grid);
    m_summaries = new SummaryViews(m_elements, m_model, *m_grid, *m_views, strip.grouping,
        btnWrocDoZestawienia, PanelNaklady, m_widthScale, this);
    connect(m_summaries, &SummaryViews::groupingChosen, this,
        [this](const SummaryGrouping &grouping) { RunGuarded([this, grouping] { setGrouping(grouping); }); });
    connect(m_summaries, &SummaryViews::orderChosen, this, [this](SummaryRowOrder order, bool descending) {
        RunGuarded([this, order, descending] { setGroupOrder(order, descending); });
    });
    connect(m_summaries, &SummaryViews::groupRowChosen, this,
        [this](int row) { RunGuarded([this, row] { openGroupRow(row); }); });
    connect(m_summaries, &SummaryViews::backRequested, this, Guarded([this] { backToGroups(); }));
    mainLayout->addWidget(m_views, 1);

    const BottomBar bottom = buildBottomBar(this);
    btnDrukuj = bottom.btnDrukuj;
    ToolbarButton971 = bottom.ToolbarButton971;
    btnWykres = bottom.btnWykres;
    btnSortowanie = bottom.btnSortowanie;
    PopupSortowanie = bottom.PopupSortowanie;
    BitBtn2 = bottom.BitBtn2;
    connect(btnDrukuj, &QToolButton::clicked, this, Guarded([this] { btnDrukujClick(); }));
    connect(ToolbarButton971, &QToolButton::clicked, this, Guarded([this] { Eksporttabeli1Click(); }));
    connect(btnWykres, &QToolButton::clicked, this, Guarded([this] { btnWykresClick(); }));
    // Each action's data holds the number of its SortOrder, which is passed on when the action is
    // triggered.
    for (QAction *action : PopupSortowanie->actions()) {
        const auto order = SortOrder(action->data().toInt());
        connect(action, &QAction::triggered, this, Guarded([this, order] { chooseSortOrder(order); }));
    }
    connect(PopupSortowanie, &QMenu::aboutToShow, this, Guarded([this] { PopupSortowaniePopup(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    m_savedViews = new SavedViewsMenu(
        this, [this] { return currentView(); }, [this](const SavedView &view) { applyView(view); });
    btnWidoki = m_savedViews->btnWidoki;
    SetHelpContext(btnWidoki, base_window_help::kViews);
    // After the sort order, before the stretch that keeps "Zamknij" at the right.
    bottom.layout->insertWidget(bottom.layout->indexOf(BitBtn2) - 1, btnWidoki);
    mainLayout->addLayout(bottom.layout);

    dfsSplitter1->addWidget(sites.panel);
    dfsSplitter1->addWidget(panelGlowny);
    dfsSplitter1->setStretchFactor(1, 1);
    dfsSplitter1->setSizes({ m_sitePanelWidth, 613 });
    // The user's width is the one the list opens to the next time.
    connect(dfsSplitter1, &QSplitter::splitterMoved, this, [this] {
        // A collapsed panel reports 0 and is not remembered, so expanding it again restores the
        // last real width.
        const int width = dfsSplitter1->sizes().value(0);
        if (width > 0)
            m_sitePanelWidth = width;
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dfsSplitter1);

    const GridMenu menu = buildGridMenu(this);
    GridPopupMenu = menu.menu;
    Kopiuj1 = menu.Kopiuj1;
    Zestawienie1 = menu.Zestawienie1;
    PrzywrocUklad1 = menu.PrzywrocUklad1;
    connect(menu.Widocznekolumny1, &QAction::triggered, this, Guarded([this] { Widocznekolumny1Click(); }));
    connect(menu.Eksporttabeli1, &QAction::triggered, this, Guarded([this] { Eksporttabeli1Click(); }));
    connect(menu.menuDrukujTabele, &QAction::triggered, this, Guarded([this] { btnDrukujClick(); }));
    connect(Kopiuj1, &QAction::triggered, this, Guarded([this] { copySelection(); }));
    // The copy action is added to every grid, so it acts from whichever grid has the focus.
    for (TSortGrid *g : { m_grid, &summaryGrid(), &groupGrid(), &groupPositionsGrid() })
        g->addAction(Kopiuj1);
    connect(
        Zestawienie1, &QAction::triggered, this, Guarded([this] { showSummary(Zestawienie1->isChecked()); }));
    connect(PrzywrocUklad1, &QAction::triggered, this, Guarded([this] { restoreStandardLayout(); }));

    setReadingTabOrder();
}

void TFormWyborBudowy::setReadingTabOrder()
{
    // Left to right, top to bottom: the sites, the strip over the table, the filter
    // panel's own order, the table, the bottom bar.
    QList<QWidget *> chain { ListaKodow, btnWrocDoZestawienia, btnZestawienie, btnZestawienieWg, btnFiltr };
    // Walks the dialog's focus chain and collects the filter panel's tab-reachable widgets in the
    // order the panel set. Widgets that hand their focus to a proxy are skipped so that no stop
    // appears twice.
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (PanelFiltr->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    }
    chain << m_grid << &summaryGrid() << &groupGrid() << &groupPositionsGrid() << btnDrukuj
          << ToolbarButton971 << btnWykres << btnSortowanie << btnWidoki << BitBtn2;
    // Each link is set pair by pair: A before B, then B before C, and so on.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFormWyborBudowy::setUpGrid()
{
    TSortGrid &g = *m_grid;
    // The scale converts between design widths and the widths shown in the current font;
    // applyColumnsAndOrder and currentLayout use it in opposite directions.
    m_widthScale = ColumnWidthScale::forFont(g.font());
    setUpViewGridColumns(g, MaterialColumnCount, 1, GridPopupMenu, m_widthScale, columnDef);

    // Every cell's text comes from the model by absolute column, so hidden columns do not shift
    // what is shown.
    g.OnGetCellContent = [this](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        content = m_model.cellText(colAbs, row);
        handled = true;
    };
    g.OnGetCellType = [](const TSortGrid &sender, int col, int, int &type) {
        if (sender.VisibleToAbs(col) == ColNazwa)
            type = ctWrapped;
    };
    g.OnGetCellFormat = [this](TSortGrid &sender, int col, int row, TGridDrawState, int, TFormatOptions &f) {
        // The value filter marking comes first; the bottom line and bold font are then added to
        // the same format.
        m_valueFiltering->markTitle(sender.VisibleToAbs(col), row, f);
        if (m_model.hasBottomLine(row)) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
        if (m_model.isCellBold(sender.VisibleToAbs(col), row))
            f.Font->setBold(true);
    };
    g.OnCellGetHint = [this](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        // Hints are shown only on the title row: first the column's own hint, then whatever the
        // value filtering adds for that column.
        if (row != 0)
            return;
        const QString &columnHint = columnDef(sender.VisibleToAbs(col)).hint;
        if (!columnHint.isEmpty())
            hint = columnHint;
        m_valueFiltering->addTitleHint(sender.VisibleToAbs(col), row, hint);
    };
    m_summaries->setUp(GridPopupMenu);
}

TSortGrid &TFormWyborBudowy::shownGrid() const
{
    return m_summaries->shownGrid();
}

TSortGrid &TFormWyborBudowy::summaryGrid() const
{
    return m_summaries->summaryGrid();
}

const DimensionSummary &TFormWyborBudowy::groupSummary() const
{
    return m_summaries->groups();
}

bool TFormWyborBudowy::groupSummaryShown() const
{
    return m_summaries->groupsShown();
}

TSortGrid &TFormWyborBudowy::groupGrid() const
{
    return m_summaries->groupGrid();
}

bool TFormWyborBudowy::showsGroupPositions() const
{
    return m_summaries->showsGroupPositions();
}

TSortGrid &TFormWyborBudowy::groupPositionsGrid() const
{
    return m_summaries->groupPositionsGrid();
}

void TFormWyborBudowy::openValueList(int column)
{
    m_valueFiltering->openValueList(column);
}

ColumnValueList *TFormWyborBudowy::valueList() const
{
    return m_valueFiltering->valueList();
}

const ColumnValueFilters &TFormWyborBudowy::valueFilters() const
{
    return m_valueFiltering->filters();
}

const ColumnSortState &TFormWyborBudowy::columnSort() const
{
    return m_columnSorting->state();
}

void TFormWyborBudowy::showSummary(bool shown)
{
    // The groups summary is dropped first, so the two summaries are never shown at the same time.
    if (shown)
        m_summaries->dropGroupsForMaterialSummary();
    m_model.setSummaryShown(shown);
    btnZestawienie->setChecked(shown);
    Zestawienie1->setChecked(shown);
    m_views->setCurrentWidget(&shownGrid());
    showView(false);
    if (isVisible())
        shownGrid().setFocus();
}

void TFormWyborBudowy::open(const QRect &geometry)
{
    MaterialBaseLoading loading;
    loading.quietMs = -1;
    beginOpening(geometry, loading);
}

bool TFormWyborBudowy::beginOpening(const QRect &geometry, const MaterialBaseLoading &loading)
{
    m_geometry = geometry;
    move(geometry.topLeft());
    resize(geometry.size());
    // A failure from an earlier opening is cleared; loadEnded sets this again if the new opening
    // fails.
    m_loadError = nullptr;
    if (m_exportFiles.isEmpty()) {
        // Nothing to read: the window shows the elements it was given.
        m_model.load({});
        finishOpening(nullptr);
        return true;
    }
    auto loader = std::make_unique<MaterialBaseLoader>(m_exportFiles, loading);
    // Before the start, so that an end soon after the quiet time is not missed; an end
    // within it finds no loader left when the queued call arrives.
    connect(loader.get(), &MaterialBaseLoader::finished, this, Guarded([this] { loadEnded(); }),
        Qt::QueuedConnection);
    loader->start();
    // A load that ends within the quiet time is finished here, and true is returned. Otherwise the
    // loader is kept, the loading panel is shown, false is returned, and loadEnded finishes the
    // opening later.
    if (loader->wait(loading.quietMs)) {
        finishOpening(loader.get());
        return true;
    }
    m_loader = std::move(loader);
    setLoading(true);
    return false;
}

void TFormWyborBudowy::finishOpening(MaterialBaseLoader *loader)
{
    if (loader) {
        // A failure of the loader is rethrown to whoever called; when the call comes from
        // loadEnded, the error is stored there and the window closes.
        if (const std::exception_ptr error = loader->error())
            std::rethrow_exception(error);
        m_model.adopt(loader->elements());
    }
    setWindowTitle(m_model.caption());
    // The window sets the dates itself: nothing is ticked, nothing rebuilt.
    const QDate today = QDate::currentDate();
    // The caption says "?" for the undated; the edit starts from the earliest real date,
    // so that ticking "od daty" alone hides nothing dated.
    const QDate from = QDateFromDate(m_model.earliestDate());
    const QDate to = QDateFromDate(m_model.dataMaks());
    // A model without a real earliest or latest date shows today in that edit.
    PanelFiltr->setDates(from.isValid() ? from : today, to.isValid() ? to : today);
    {
        const QSignalBlocker blocker(ListaKodow);
        ListaKodow->clear();
        ListaKodow->addItems(m_model.siteItems());
        // The click below builds the first view: once, with the remembered order.
        ListaKodow->setCurrentRow(m_model.initialSiteIndex());
    }
    // The remembered columns and sort order are applied before the site click, so the first
    // rebuild already uses that order.
    if (m_rememberedLayout)
        applyColumnsAndOrder(*m_rememberedLayout);
    ListaKodowClick();
    if (m_rememberedLayout) {
        // The opening's column reset shows the document columns again; the columns the
        // user left hidden are hidden again after it.
        for (int c = 0; c < MaterialColumnCount; ++c)
            m_model.setColumnVisible(c, m_rememberedLayout->columnVisible[size_t(c)]);
        showGridColumns();
        showFilterPanel(m_rememberedLayout->filterPanelShown);
        if (m_rememberedLayout->summaryShown)
            showSummary(true);
        m_summaries->groups().setGrouping(m_rememberedLayout->grouping);
        setGroupOrder(m_rememberedLayout->groupOrder, m_rememberedLayout->groupDescending);
        if (m_rememberedLayout->groupsShown)
            showGroupSummary(true);
    }
    widenNumberColumnsToFit();
    // From here on, event() may start the model's background preparation.
    m_opened = true;
}

void TFormWyborBudowy::widenNumberColumnsToFit()
{
    const int totals = m_model.totalsRow();
    // The Lp column gets room for the element count followed by a dot, for example "1234." for
    // 1234 elements.
    widenColumnToFit(*m_grid, ColId, QStringLiteral("%1.").arg(m_elements.Count()));
    for (const int column : { ColIlosc, ColWartosc, ColMinusWartosc })
        widenColumnToFit(*m_grid, column, m_model.cellText(column, totals));
}

void TFormWyborBudowy::applyColumnsAndOrder(const WindowLayout &layout)
{
    m_sitePanelWidth = layout.sitePanelWidth;
    TSortGrid &g = *m_grid;
    g.SetUpdateState(true);
    for (int c = 0; c < MaterialColumnCount; ++c) {
        // Remembered widths are design widths; the scale turns them into widths for the current
        // font.
        g.SetColWidthsAbs(c, m_widthScale.shown(layout.columnWidths[size_t(c)]));
        m_model.setColumnVisible(c, layout.columnVisible[size_t(c)]);
    }
    g.SetUpdateState(false);
    TSortGrid &s = summaryGrid();
    s.SetUpdateState(true);
    // Shown first: the last shown column refuses to hide.
    for (int c = 0; c < SummaryColumnCount; ++c) {
        s.SetColVisible(c, true);
        s.SetColWidthsAbs(c, m_widthScale.shown(layout.summaryColumnWidths[size_t(c)]));
    }
    for (int c = 0; c < SummaryColumnCount; ++c)
        s.SetColVisible(c, layout.summaryColumnVisible[size_t(c)]);
    s.SetUpdateState(false);
    m_model.SetSortOrder(layout.sortOrder);
    btnSortowanie->setText(sortOrderCaption(layout.sortOrder));
    m_columnSorting->setState(layout.columnSort);
}

void TFormWyborBudowy::showFilterPanel(bool shown)
{
    btnFiltr->setChecked(shown);
    // setChecked does not emit clicked, so btnFiltrClick is called directly to show or hide the
    // panel to match.
    btnFiltrClick();
}

WindowLayout TFormWyborBudowy::currentLayout() const
{
    WindowLayout layout;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        // Widths are stored as design widths, so a layout saved in one font opens correctly in
        // another.
        layout.columnWidths[size_t(c)] = m_widthScale.design(m_grid->ColWidthsAbs(c));
        // The user's choice: "Budowa" hidden while one site is chosen is not hidden by the user.
        layout.columnVisible[size_t(c)] = !m_model.isColumnHiddenByUser(c);
    }
    layout.sortOrder = m_model.sortOrder();
    layout.columnSort = m_columnSorting->state();
    layout.filterPanelShown = btnFiltr->isChecked();
    for (int c = 0; c < SummaryColumnCount; ++c) {
        layout.summaryColumnWidths[size_t(c)] = m_widthScale.design(summaryGrid().ColWidthsAbs(c));
        layout.summaryColumnVisible[size_t(c)] = summaryGrid().ColVisible(c);
    }
    layout.summaryShown = m_model.summaryShown();
    const DimensionSummary &groups = groupSummary();
    layout.groupsShown = groupSummaryShown();
    layout.grouping = groups.grouping();
    layout.groupOrder = groups.order();
    layout.groupDescending = groups.descending();
    // The stored width is kept between the layout's limits whatever the splitter held.
    layout.sitePanelWidth = std::clamp(
        m_sitePanelWidth, WindowLayout::kMinimumSitePanelWidth, WindowLayout::kMaximumSitePanelWidth);
    return layout;
}

SavedView TFormWyborBudowy::currentView() const
{
    SavedView view;
    // "<wszystkie>" and the empty item both show every site.
    const int site = ListaKodow->currentRow();
    // The site stays empty for row 0 and for an empty item, and such a view opens on all sites.
    if (site > 0 && !ListaKodow->item(site)->text().isEmpty())
        view.site = ListaKodow->item(site)->text();
    view.filters = PanelFiltr->panel();
    view.columnValues = m_valueFiltering->choices();
    view.layout = currentLayout();
    return view;
}

void TFormWyborBudowy::applyView(const SavedView &view)
{
    int site = 0;
    QString missingSite;
    if (view.site) {
        // As spelled in the view; the list keeps one spelling of sites that differ in
        // letter case only.
        const QList<QListWidgetItem *> exact = ListaKodow->findItems(*view.site, Qt::MatchExactly);
        // MatchFixedString compares without letter case, so a view saved with "Budowa A" finds the
        // item "BUDOWA A" when no exact match exists. A site found neither way leaves row 0 and a
        // message at the end.
        const QList<QListWidgetItem *> anyCase = ListaKodow->findItems(*view.site, Qt::MatchFixedString);
        if (!exact.isEmpty())
            site = ListaKodow->row(exact.first());
        else if (!anyCase.isEmpty())
            site = ListaKodow->row(anyCase.first());
        else
            missingSite = *view.site;
    }

    // Neither setPanel nor the site selection below triggers a rebuild; the single ListaKodowClick
    // further down does.
    PanelFiltr->setPanel(view.filters);
    m_valueFiltering->setChoices(view.columnValues);
    WindowLayout layout = view.layout;
    // The site list keeps the width the user gave it.
    layout.sitePanelWidth = m_sitePanelWidth;
    applyColumnsAndOrder(layout);
    showFilterPanel(layout.filterPanelShown);
    // The summaries are switched without a rebuild of their own: the one rebuild below
    // makes what is shown.
    m_model.setSummaryShown(false);
    m_summaries->setGroupsShown(false);
    m_summaries->groups().setGrouping(layout.grouping);
    m_summaries->setOrder(layout.groupOrder, layout.groupDescending);
    if (layout.groupsShown)
        m_summaries->setGroupsShown(true);

    {
        // Blocked so that currentRowChanged does not run siteChosen, which would mean a second
        // rebuild.
        const QSignalBlocker blocker(ListaKodow);
        ListaKodow->setCurrentRow(site);
    }
    m_model.setFilterPanel(PanelFiltr->panel());
    // One rebuild, with the column reset of a site change; then the view's own columns.
    m_model.ListaKodowClick(site);
    {
        const QSignalBlocker blocker(ListaKodow);
        // The model may settle on a different row from the one asked for, and the list follows it.
        ListaKodow->setCurrentRow(m_model.selectedSite());
    }
    setSitePanelCollapsed(m_model.sitePanelCollapsed());
    // The site change resets the columns; the view's own visibility is applied after that reset.
    for (int c = 0; c < MaterialColumnCount; ++c)
        m_model.setColumnVisible(c, layout.columnVisible[size_t(c)]);
    if (layout.summaryShown)
        m_model.setSummaryShown(true);
    btnZestawienie->setChecked(layout.summaryShown);
    Zestawienie1->setChecked(layout.summaryShown);
    m_views->setCurrentWidget(&shownGrid());
    // A reset, so the grid takes the columns the model now holds.
    showView(true);
    m_grid->SetTopRow(1);
    if (m_grid->RowCount() > 1)
        m_grid->FocusCell(m_grid->Col(), 1, true);
    if (isVisible())
        shownGrid().setFocus();
    // The message comes after the view is fully shown, so the table behind it already shows all
    // sites.
    if (!missingSite.isEmpty())
        PolMessageBox(QStringLiteral("Budowy „%1” z widoku „%2” nie ma w tej bazie materiałów.\r\n"
                                     "Widok pokazuje wszystkie budowy.")
                          .arg(missingSite, view.name),
            MessageKind::Information, MessageButtonSet::OK, 0);
}

void TFormWyborBudowy::restoreStandardLayout()
{
    const WindowLayout standard = WindowLayout::standard();
    applyColumnsAndOrder(standard);
    showFilterPanel(standard.filterPanelShown);
    showSummary(standard.summaryShown);
    if (groupSummaryShown())
        showGroupSummary(false);
    m_summaries->groups().setGrouping(standard.grouping);
    setGroupOrder(standard.groupOrder, standard.groupDescending);
    // The rules of a site change decide the rest of the columns, as at the first opening.
    m_model.RebuildView(true);
    showView(true);
    setSitePanelCollapsed(m_model.sitePanelCollapsed());
}

void TFormWyborBudowy::copySelection()
{
    const TSortGrid &g = shownGrid();
    const TGridRect selection = g.Selection();
    int left = selection.Left;
    int right = selection.Right;
    int top = selection.Top;
    int bottom = selection.Bottom;
    // A selection of a single cell copies the whole current row instead: with the cursor on row 5
    // and nothing selected, every column of row 5 is copied.
    if (left == right && top == bottom) {
        left = 0;
        right = g.ColCount() - 1;
        top = bottom = g.Row();
    }
    QStringList titles;
    for (int col = left; col <= right; ++col)
        titles << g.CellsVis(col, 0);
    QList<QList<CellValue>> rows;
    for (int row = top; row <= bottom; ++row) {
        QList<CellValue> cells;
        for (int col = left; col <= right; ++col)
            cells << m_summaries->shownCellValue(g.VisibleToAbs(col), row);
        rows << cells;
    }
    const ClipboardTable table = MakeClipboardTable(titles, rows, m_model.decimalPoint());
    auto mime = std::make_unique<QMimeData>();
    mime->setText(table.text);
    mime->setHtml(table.html);
    // The clipboard takes ownership of the mime data once it has been released from the unique
    // pointer.
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TFormWyborBudowy::loadEnded()
{
    // Nothing happens when the window has already dropped its loader, as done does, or when the
    // loader has not yet finished.
    if (!m_loader || !m_loader->wait(0))
        return;
    // Moving the loader out leaves m_loader empty during finishOpening, and the loader is
    // destroyed when this function returns, even after a throw.
    const std::unique_ptr<MaterialBaseLoader> loader = std::move(m_loader);
    setLoading(false);
    try {
        finishOpening(loader.get());
    } catch (...) {
        // As when the load ends before the window is shown: the opening ends there, and
        // whoever opened the window learns why.
        m_loadError = std::current_exception();
        done(QDialog::Rejected);
    }
}

void TFormWyborBudowy::done(int result)
{
    // Closing cancels a load still going: its threads stop within a part of a file, and
    // nothing of it reaches the elements.
    if (m_loader)
        m_loader->cancel();
    // A window of its own is not hidden with its parent.
    if (m_chartWindow)
        m_chartWindow->close();
    // Once the dialog is done, the cancelled loader is released and the loading panel hidden, so a
    // later opening starts clean.
    QDialog::done(result);
    if (m_loader) {
        m_loader.reset();
        setLoading(false);
    }
}

void TFormWyborBudowy::setLoading(bool loading)
{
    PanelWczytywanie->setVisible(loading);
    m_views->setVisible(!loading);
    // Everything that reads or changes the view is disabled while the load runs; only closing
    // stays possible.
    for (QWidget *control : std::initializer_list<QWidget *> { ListaKodow, btnFiltr, btnZestawienie,
             btnZestawienieWg, btnDrukuj, ToolbarButton971, btnWykres, btnSortowanie, btnWidoki })
        control->setEnabled(!loading);
    if (loading) {
        setWindowTitle(QStringLiteral("Baza materiałów PZ, RW, ZW"));
        lblRazem->clear(); // no total until there is something to add up
        showLoadProgress();
        m_progressTimer->start();
    } else {
        m_progressTimer->stop();
    }
}

void TFormWyborBudowy::showLoadProgress()
{
    if (m_loader)
        ProgressWczytywanie->setValue(m_loader->percent());
}

void TFormWyborBudowy::showEvent(QShowEvent *event)
{
    // The outer geometry is enforced only when one was given to the opening methods; the timer
    // limits how long the window waits for its frame.
    m_geometryPending = m_geometry.isValid();
    m_shownAt.start();
    applyOuterGeometry();
    QDialog::showEvent(event);
}

void TFormWyborBudowy::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    applyOuterGeometry();
}

void TFormWyborBudowy::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    applyOuterGeometry();
}

void TFormWyborBudowy::applyOuterGeometry()
{
    if (!m_geometryPending)
        return;
    // m_geometry is an outer rectangle. The frame size is the outer size minus the inner size, so
    // the inner size is m_geometry's size minus the frame: 713×371 with a 16×39 frame gives
    // 697×332.
    const QSize frame = frameGeometry().size() - size();
    if (frameGeometry().topLeft() != m_geometry.topLeft())
        move(m_geometry.topLeft());
    const QSize client = m_geometry.size() - frame;
    if (size() != client)
        resize(client);
    // Without a window manager no frame ever comes; stop waiting for one soon after
    // showing, so the user's own resizing is not undone.
    if (!frame.isEmpty() || m_shownAt.elapsed() > 1000)
        m_geometryPending = false;
}

bool TFormWyborBudowy::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The window's contents are painted on an update request: once the first rows are,
    // the ranks and texts for later sorts and filters are made on another core, which
    // would otherwise have been taken from them.
    if (event->type() == QEvent::UpdateRequest && m_opened && !isLoading())
        m_model.startPreparationIfPending();
    return handled;
}

bool TFormWyborBudowy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == ListaKodow->viewport())
        m_siteRowAtPress = ListaKodow->currentRow();
    return QDialog::eventFilter(watched, event);
}

void TFormWyborBudowy::ListaKodowClick()
{
    siteChosen(true);
}

void TFormWyborBudowy::siteChosen(bool focusGrid)
{
    // The panel is handed over first, so the rebuild for the new site uses the current filters.
    m_model.setFilterPanel(PanelFiltr->panel());
    m_model.ListaKodowClick(ListaKodow->currentRow());
    {
        const QSignalBlocker blocker(ListaKodow);
        ListaKodow->setCurrentRow(m_model.selectedSite());
    }
    setSitePanelCollapsed(m_model.sitePanelCollapsed());
    showView(true);
    // The view opens at its first data row, with the cursor on that row when there is one.
    m_grid->SetTopRow(1);
    if (m_grid->RowCount() > 1)
        m_grid->FocusCell(m_grid->Col(), 1, true);
    if (focusGrid && isVisible())
        m_grid->setFocus();
}

void TFormWyborBudowy::setSitePanelCollapsed(bool collapsed)
{
    // The total is at least one pixel more than the site panel width, so the main part never gets
    // a width of zero or less. With a 200 px splitter and a remembered width of 250, the total is
    // 251.
    const int total = qMax(dfsSplitter1->width(), m_sitePanelWidth + 1);
    if (collapsed)
        dfsSplitter1->setSizes({ 0, total });
    else if (dfsSplitter1->sizes().value(0) != m_sitePanelWidth)
        dfsSplitter1->setSizes({ m_sitePanelWidth, total - m_sitePanelWidth });
}

void TFormWyborBudowy::ZmianaFiltru()
{
    m_model.setFilterPanel(PanelFiltr->panel());
    m_model.ZmianaFiltru();
    showView(false);
}

void TFormWyborBudowy::btnFiltrClick()
{
    if (btnFiltr->isChecked()) {
        // The three lists are refilled every time the panel is shown, from the model's current
        // items.
        PanelFiltr->fillLists(m_model.supplierItems(), m_model.takerItems(), m_model.extDocItems());
        PanelFiltr->show();
    } else {
        PanelFiltr->hide();
    }
}

void TFormWyborBudowy::showGridColumns()
{
    TSortGrid &g = *m_grid;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        g.SetColVisible(c, m_model.isColumnVisible(c));
        g.ColumnProps(c).InColumnList = m_model.isInColumnList(c);
    }
}

void TFormWyborBudowy::showView(bool reset)
{
    TSortGrid &g = *m_grid;
    g.SetUpdateState(true);
    g.SetRowCountEx(m_model.rowCount());
    if (reset)
        showGridColumns();
    g.SetTopRow(1);
    // The current cell is kept on a data row; the arguments tell whether there are any shown rows
    // and where the totals row is.
    keepCurrentCellOnData(g, m_model.ShownRows().Count() > 0, m_model.totalsRow());
    g.SetUpdateState(false);
    g.InvalidateGrid();
    m_summaries->refresh();
    lblRazem->setText(m_model.razemText());
    // The caption comes from the first case that applies: the groups summary, then the material
    // summary, then the value filters' count, then the model's default text.
    if (groupSummaryShown()) {
        PanelNaklady->setText(m_summaries->groupsCaption());
    } else if (m_model.summaryShown()) {
        PanelNaklady->setText(QStringLiteral("Zestawienie materiałów: "));
    } else if (const QString counted = m_valueFiltering->countCaption(); !counted.isEmpty()) {
        PanelNaklady->setText(counted);
    } else {
        PanelNaklady->setText(MaterialBaseModel::titlePanelText());
    }
    btnFiltr->setText(m_valueFiltering->filterButtonCaption());
    if (m_chartWindow)
        m_chartWindow->viewChanged();
}

void TFormWyborBudowy::chooseSortOrder(SortOrder order)
{
    // One of the eight orders puts an end to a column's sort.
    m_columnSorting->clear();
    m_model.chooseSortOrder(order);
    btnSortowanie->setText(sortOrderCaption(order));
    showView(false);
}

void TFormWyborBudowy::PopupSortowaniePopup()
{
    const QList<QAction *> actions = PopupSortowanie->actions();
    // The i-th action is taken to stand for SortOrder(i), so the menu's order has to follow the
    // enum's; only the current order is checked.
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(SortOrder(i) == m_model.sortOrder());
}

void TFormWyborBudowy::Widocznekolumny1Click()
{
    ShowColumnDialog(shownGrid(), this);
    // While the material summary is shown, the dialog changed only the summary grid, and the model
    // keeps nothing.
    if (m_model.summaryShown())
        return;
    // The dialog changed the grid; the model keeps the user's choice for its resets. A
    // column the dialog did not offer was not the user's to hide.
    for (int c = 0; c < MaterialColumnCount; ++c) {
        if (m_grid->ColumnProps(c).InColumnList)
            m_model.setColumnVisible(c, m_grid->ColVisible(c));
    }
}

QString TFormWyborBudowy::suggestedFileName(const QString &extension) const
{
    QString name = windowTitle();
    // ':', '\\' and '/' cannot stand in a file name; each becomes '-'.
    ReplaceChar(name, QLatin1Char(':'), QLatin1Char('-'));
    ReplaceChar(name, QLatin1Char('\\'), QLatin1Char('-'));
    ReplaceChar(name, QLatin1Char('/'), QLatin1Char('-'));
    // The caption ends in a date ("…20.4.2024)"): without an extension of its own, a
    // file dialog would take ".2024)" for one and replace it.
    return name + extension;
}

QString TFormWyborBudowy::droppedColumnsNote(const QStringList &droppedTitles)
{
    QStringList quoted;
    for (const QString &title : droppedTitles)
        quoted << QStringLiteral("„%1”").arg(title);
    // One dropped title uses the singular sentence; two or more use the plural, with the titles
    // quoted and separated by commas.
    const QString which = droppedTitles.size() == 1
        ? QStringLiteral("Kolumna %1 nie mieści się na stronie i nie zostanie wydrukowana.")
        : QStringLiteral("Kolumny %1 nie mieszczą się na stronie i nie zostaną wydrukowane.");
    return which.arg(quoted.join(QStringLiteral(", ")))
        + QStringLiteral(" Aby zrobić dla nich miejsce, ukryj inne kolumny poleceniem „Widoczne kolumny...” "
                         "z menu tabeli (prawy przycisk myszy na tabeli) albo zaznacz „Dopasuj do szerokości "
                         "strony”.");
}

QStringList TFormWyborBudowy::shownTableDescription() const
{
    // The state starts as the positions view and is then narrowed to the summary actually shown.
    ShownTableState state = ShownTableStateOf(m_model, &m_valueFiltering->filters());
    if (m_summaries->groupsShown()) {
        const DimensionSummary &groups = m_summaries->groups();
        state.view = m_summaries->showsGroupPositions() ? ShownView::GroupPositions : ShownView::Groups;
        state.grouping = groups.grouping();
        state.groupOrder = groups.order();
        state.groupDescending = groups.descending();
        if (m_summaries->showsGroupPositions())
            state.groupRow = groups.rowDescription(m_summaries->openedGroupRow());
    } else if (m_model.summaryShown()) {
        state.view = ShownView::MaterialSummary;
    }
    // A sort by a column title takes the place of the drop-down's order on the paper; the
    // summaries keep their own orders.
    if (const ColumnSortState &sort = columnSort(); sort.active() && state.view == ShownView::Positions)
        state.columnSort = ShownTableState::ColumnSort { columnDef(sort.column).title, sort.descending };
    return DescribeShownTable(state);
}

bool TFormWyborBudowy::reportFitsToWidth() const
{
    // Settings, when openSettings is set and returns any, take precedence over the value kept in
    // the window.
    if (openSettings) {
        if (const std::unique_ptr<QSettings> settings = openSettings())
            return ReadReportFitToWidth(*settings);
    }
    return m_reportFitsToWidth;
}

void TFormWyborBudowy::setReportFitsToWidth(bool fit)
{
    m_reportFitsToWidth = fit;
    if (openSettings) {
        if (const std::unique_ptr<QSettings> settings = openSettings())
            WriteReportFitToWidth(*settings, fit);
    }
}

void TFormWyborBudowy::btnDrukujClick()
{
    const std::unique_ptr<TableSource> shown = m_summaries->tableShown();
    const TableSource &table = *shown;
    // With no site row current, the report has no title.
    const QString title = ListaKodow->currentRow() >= 0 ? windowTitle() : QString();
    ReportPreviewOptions options;
    options.pdfFileName = suggestedFileName(QStringLiteral(".pdf"));
    options.droppedColumnsNote = &TFormWyborBudowy::droppedColumnsNote;
    options.report.descriptionLines = shownTableDescription();
    options.report.fitToWidth = reportFitsToWidth();
    options.fitToWidthChanged = [this](bool fit) { setReportFitsToWidth(fit); };
    previewReport(table, title, options);
}

QStringList TFormWyborBudowy::exportNameFilters()
{
    return { QStringLiteral("pliki eksportowe (*.slk)"), QStringLiteral("skoroszyt Excel (*.xlsx)"),
        QStringLiteral("tekst CSV dla Excela (*.csv)"), QStringLiteral("wszystkie pliki (*.*)") };
}

void TFormWyborBudowy::Eksporttabeli1Click()
{
    const QString path = askExportFile(suggestedFileName(QStringLiteral(".slk")));
    if (path.isEmpty())
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor when the block ends, even when an export throws, and
        // before the file is opened.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const std::unique_ptr<TableSource> table = m_summaries->tableShown();
        // The file's extension says the format; anything but a workbook or CSV is SYLK.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("xlsx")) {
            // The sheet is named after the chosen site; the lines go on a sheet of their own.
            XlsxOptions options { m_model.shownSiteName(), windowTitle(), true, true };
            options.descriptionLines = shownTableDescription();
            ExportTableXlsx(*table, path, options);
        } else if (suffix == QLatin1String("csv")) {
            ExportTableCsv(*table, path, true, m_model.decimalPoint());
        } else {
            ExportGridTable(*table, path, 1, QStringLiteral("MiniBrevik"), QLatin1Char(';'), true);
        }
    }
    openExportedFile(path);
}

void TFormWyborBudowy::showGroupSummary(bool shown)
{
    // The material summary is switched off first, so only one summary is shown at a time.
    if (shown && m_model.summaryShown()) {
        m_model.setSummaryShown(false);
        btnZestawienie->setChecked(false);
        Zestawienie1->setChecked(false);
    }
    m_summaries->setGroupsShown(shown);
    m_views->setCurrentWidget(&shownGrid());
    showView(false);
    if (isVisible())
        shownGrid().setFocus();
}

void TFormWyborBudowy::setGrouping(const SummaryGrouping &grouping)
{
    m_summaries->setGrouping(grouping);
    // When the groups are already shown, the view only needs refreshing; otherwise choosing a
    // grouping also shows the groups.
    if (groupSummaryShown())
        showView(false);
    else
        showGroupSummary(true);
    m_summaries->showMenuChoices();
}

void TFormWyborBudowy::setGroupOrder(SummaryRowOrder order, bool descending)
{
    m_summaries->setOrder(order, descending);
    // While the groups are hidden, the order is only stored and takes effect when they are next
    // shown.
    if (groupSummaryShown())
        showView(false);
}

void TFormWyborBudowy::openGroupRow(int row)
{
    // The focus moves only when the row actually opened.
    if (m_summaries->openGroupRow(row) && isVisible())
        groupPositionsGrid().setFocus();
}

void TFormWyborBudowy::backToGroups()
{
    if (!showsGroupPositions())
        return;
    m_summaries->closeGroupPositions();
    showView(false);
    m_summaries->focusOpenedRow(isVisible());
}

void TFormWyborBudowy::btnWykresClick()
{
    // The chart window is created once; its callback builds fresh input every time it is called,
    // from the rows shown, the site, the common unit and, while the groups are shown, the pie's
    // dimension.
    if (!m_chartWindow) {
        // The pie groups as the summary by dimensions does while it is shown.
        m_chartWindow = new ChartWindow(
            m_elements,
            [this] {
                ChartInput input;
                input.shown = &m_model.ShownRows();
                input.site = m_model.shownSiteName();
                input.unit = cp1250::toUnicode(m_model.CommonUnit());
                if (groupSummaryShown())
                    input.pieDimension = groupSummary().grouping().first;
                return input;
            },
            this);
    }
    m_chartWindow->viewChanged();
    m_chartWindow->show();
    m_chartWindow->raise();
    m_chartWindow->activateWindow();
}
