#include "base_window/form_wybor_budowy.h"

#include "base_window/base_window_panels.h"
#include "base_window/column_dialog.h"
#include "base_window/column_value_list.h"
#include "base_window/column_width_scale.h"
#include "base_window/dimension_summary_table.h"
#include "base_window/exported_file_opener.h"
#include "base_window/filter_panel_widget.h"
#include "base_window/material_base_table.h"
#include "base_window/material_summary_table.h"
#include "base_window/view_grid_setup.h"
#include "data/date_utils.h"
#include "data/errors.h"
#include "data/text_utils.h"
#include "grid/grid_table_source.h"
#include "grid/sort_grid.h"
#include "output/clipboard_table.h"
#include "output/csv_export.h"
#include "output/grid_report.h"
#include "output/table_export.h"
#include "output/xlsx_export.h"
#include "widgets/command_guard.h"
#include "widgets/help_context.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The extension a file-dialog filter such as "pliki eksportowe (*.slk)" stands for;
// empty for one that takes every file.
QString filterSuffix(const QString &filter)
{
    const QString suffix = filter.section(QStringLiteral("(*."), 1).section(QLatin1Char(')'), 0, 0);
    return suffix == QLatin1String("*") ? QString() : suffix;
}

} // namespace

TFormWyborBudowy::TFormWyborBudowy(TElementy &elements, const QStringList &exportFiles, QWidget *parent)
    : QDialog(parent)
    , m_elements(elements)
    , m_exportFiles(exportFiles)
    , m_model(elements)
    , m_groups(elements)
    , m_valueFilters(elements, m_model)
{
    setObjectName(QStringLiteral("FormWyborBudowy"));
    SetHelpContext(this, base_window_help::kWindow);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setMinimumWidth(623);
    resize(713, 371);
    buildLayout();
    setUpGrid();

    askExportFile = [this](const QString &suggested) {
        QFileDialog dialog(this, QString(), suggested);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("slk"));
        dialog.setNameFilters(exportNameFilters());
        // Choosing a format gives the name its extension, and a name typed without one
        // takes the chosen format's.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            const QString suffix = filterSuffix(filter);
            if (suffix.isEmpty())
                return;
            dialog.setDefaultSuffix(suffix);
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            QString text = name->text();
            for (const QString &known : exportNameFilters()) {
                const QString ending = QLatin1Char('.') + filterSuffix(known);
                if (ending.size() > 1 && text.endsWith(ending, Qt::CaseInsensitive)) {
                    text.chop(ending.size());
                    break;
                }
            }
            if (!text.isEmpty())
                name->setText(text + QLatin1Char('.') + suffix);
        });
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    openExportedFile = [](const QString &path) { OpenExportedFile(path); };
    previewReport
        = [this](const TableSource &table, const QString &title, const ReportPreviewOptions &options) {
              PrintGridReport(&table, title, 20, 20, this, options);
          };

    showMenuChoices();
    m_model.setRowFilter([this](TIntArray &rows) { m_valueFilters.apply(rows); });
    m_valueList = new ColumnValueList(this);
    connect(m_valueList, &ColumnValueList::accepted, this, Guarded([this] { valueListAccepted(); }));
    m_grid->installEventFilter(this);
    // "Wyczyść filtry" clears the column value filters too.
    connect(PanelFiltr->btnWyczyscFiltry, &QPushButton::clicked, this, Guarded([this] {
        if (m_valueFilters.anyActive()) {
            m_valueFilters.clearAll();
            ZmianaFiltru();
        }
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
    m_groupFirstActions = strip.grouping.firstLevel;
    m_groupSecondActions = strip.grouping.secondLevel;
    m_groupOrderActions = strip.grouping.orders;
    m_groupDescending = strip.grouping.descending;
    connect(btnZestawienieWg, &QToolButton::clicked, this,
        Guarded([this] { showGroupSummary(btnZestawienieWg->isChecked()); }));
    connect(btnWrocDoZestawienia, &QToolButton::clicked, this, Guarded([this] { backToGroups(); }));
    const auto chooseLevels = [this] {
        SummaryGrouping grouping = m_groups.grouping();
        for (QAction *a : std::as_const(m_groupFirstActions)) {
            if (a->isChecked())
                grouping.first = SummaryDimension(a->data().toInt());
        }
        grouping.second.reset();
        for (QAction *a : std::as_const(m_groupSecondActions)) {
            if (a->isChecked() && a->data().toInt() >= 0
                && SummaryDimension(a->data().toInt()) != grouping.first)
                grouping.second = SummaryDimension(a->data().toInt());
        }
        setGrouping(grouping);
    };
    for (QAction *a : m_groupFirstActions + m_groupSecondActions)
        connect(a, &QAction::triggered, this, Guarded(chooseLevels));
    const auto chooseOrder = [this] {
        SummaryRowOrder order = SummaryRowOrder::ByKey;
        for (QAction *a : std::as_const(m_groupOrderActions)) {
            if (a->isChecked())
                order = SummaryRowOrder(a->data().toInt());
        }
        setGroupOrder(order, m_groupDescending->isChecked());
    };
    for (QAction *a : m_groupOrderActions + QList<QAction *> { m_groupDescending })
        connect(a, &QAction::triggered, this, Guarded(chooseOrder));
    connect(btnFiltr, &QToolButton::clicked, this, Guarded([this] { btnFiltrClick(); }));
    mainLayout->addWidget(strip.strip);

    const LoadingPanel loading = buildLoadingPanel(panelGlowny);
    PanelWczytywanie = loading.panel;
    lblWczytywanie = loading.lblWczytywanie;
    ProgressWczytywanie = loading.ProgressWczytywanie;
    mainLayout->addWidget(PanelWczytywanie, 1);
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
    m_summaryGrid = new TSortGrid(m_views);
    m_summaryGrid->setObjectName(QStringLiteral("GridZestawienie"));
    m_summaryGrid->setAccessibleName(QStringLiteral("Zestawienie materiałów"));
    SetHelpContext(m_summaryGrid, base_window_help::kTable);
    m_groupGrid = new TSortGrid(m_views);
    m_groupGrid->setObjectName(QStringLiteral("GridZestawienieWg"));
    m_groupGrid->setAccessibleName(QStringLiteral("Zestawienie wg"));
    SetHelpContext(m_groupGrid, base_window_help::kTable);
    m_drillGrid = new TSortGrid(m_views);
    m_drillGrid->setObjectName(QStringLiteral("GridPozycjeGrupy"));
    m_drillGrid->setAccessibleName(QStringLiteral("Pozycje grupy"));
    SetHelpContext(m_drillGrid, base_window_help::kTable);
    m_views->addWidget(m_grid);
    m_views->addWidget(m_summaryGrid);
    m_views->addWidget(m_groupGrid);
    m_views->addWidget(m_drillGrid);
    // Double click or Enter on a summary row opens its positions.
    m_groupGrid->installEventFilter(this);
    m_drillGrid->installEventFilter(this);
    m_groupGrid->viewport()->installEventFilter(this);
    mainLayout->addWidget(m_views, 1);

    const BottomBar bottom = buildBottomBar(this);
    btnDrukuj = bottom.btnDrukuj;
    ToolbarButton971 = bottom.ToolbarButton971;
    btnSortowanie = bottom.btnSortowanie;
    PopupSortowanie = bottom.PopupSortowanie;
    BitBtn2 = bottom.BitBtn2;
    connect(btnDrukuj, &QToolButton::clicked, this, Guarded([this] { btnDrukujClick(); }));
    connect(ToolbarButton971, &QToolButton::clicked, this, Guarded([this] { Eksporttabeli1Click(); }));
    for (QAction *action : PopupSortowanie->actions()) {
        const auto order = SortOrder(action->data().toInt());
        connect(action, &QAction::triggered, this, Guarded([this, order] { chooseSortOrder(order); }));
    }
    connect(PopupSortowanie, &QMenu::aboutToShow, this, Guarded([this] { PopupSortowaniePopup(); }));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    mainLayout->addLayout(bottom.layout);

    dfsSplitter1->addWidget(sites.panel);
    dfsSplitter1->addWidget(panelGlowny);
    dfsSplitter1->setStretchFactor(1, 1);
    dfsSplitter1->setSizes({ m_sitePanelWidth, 613 });
    // The user's width is the one the list opens to the next time.
    connect(dfsSplitter1, &QSplitter::splitterMoved, this, [this] {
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
    for (TSortGrid *g : { m_grid, m_summaryGrid, m_groupGrid, m_drillGrid })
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
    for (QWidget *w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if (PanelFiltr->isAncestorOf(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus))
            chain << w;
    }
    chain << m_grid << m_summaryGrid << m_groupGrid << m_drillGrid << btnDrukuj << ToolbarButton971
          << btnSortowanie << BitBtn2;
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFormWyborBudowy::setUpGrid()
{
    TSortGrid &g = *m_grid;
    m_widthScale = ColumnWidthScale::forFont(g.font());
    g.SetUpdateState(true);
    setUpViewGrid(g, MaterialColumnCount, 1, GridPopupMenu);
    for (int c = 0; c < MaterialColumnCount; ++c)
        setUpColumn(g, c, columnDef(c), m_widthScale);
    g.SetUpdateState(false);

    g.OnGetCellContent = [this](const TVisGrid &, int colAbs, int row, QString &content, bool &handled) {
        content = m_model.cellText(colAbs, row);
        handled = true;
    };
    g.OnGetCellType = [](const TSortGrid &sender, int col, int, int &type) {
        if (sender.VisibleToAbs(col) == ColNazwa)
            type = ctWrapped;
    };
    g.OnGetCellFormat = [this](TSortGrid &sender, int col, int row, TGridDrawState, int, TFormatOptions &f) {
        // A column with a value filter: its title underlined and slanted.
        if (row == 0 && m_valueFilters.isActive(sender.VisibleToAbs(col))) {
            f.Font->setUnderline(true);
            f.Font->setItalic(true);
        }
        if (m_model.hasBottomLine(row)) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
        if (m_model.isCellBold(sender.VisibleToAbs(col), row))
            f.Font->setBold(true);
    };
    g.OnCellGetHint = [this](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        if (row != 0)
            return;
        const QString &columnHint = columnDef(sender.VisibleToAbs(col)).hint;
        if (!columnHint.isEmpty())
            hint = columnHint;
        if (m_valueFilters.isActive(sender.VisibleToAbs(col)))
            hint += (hint.isEmpty() ? QString() : QStringLiteral("\n"))
                + QStringLiteral("Filtr wartości włączony (Alt+Strzałka w dół zmienia go)");
    };
    setUpSummaryGrid();
    setUpGroupGrids();
}

void TFormWyborBudowy::setUpSummaryGrid()
{
    TSortGrid &g = *m_summaryGrid;
    g.SetUpdateState(true);
    setUpViewGrid(g, SummaryColumnCount, 0, GridPopupMenu);
    for (int c = 0; c < SummaryColumnCount; ++c)
        setUpColumn(g, c, summaryColumnDef(c), m_widthScale);
    g.SetUpdateState(false);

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
    g.OnCellGetHint = [](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        if (row != 0)
            return;
        const QString &columnHint = summaryColumnDef(sender.VisibleToAbs(col)).hint;
        if (!columnHint.isEmpty())
            hint = columnHint;
    };
}

TSortGrid &TFormWyborBudowy::shownGrid() const
{
    if (m_groupsShown)
        return m_drillRows.empty() ? *m_groupGrid : *m_drillGrid;
    return m_model.summaryShown() ? *m_summaryGrid : *m_grid;
}

void TFormWyborBudowy::showSummary(bool shown)
{
    if (shown && m_groupsShown) {
        m_groupsShown = false;
        m_drillRows.clear();
        btnZestawienieWg->setChecked(false);
    }
    m_model.setSummaryShown(shown);
    btnZestawienie->setChecked(shown);
    Zestawienie1->setChecked(shown);
    m_views->setCurrentWidget(&shownGrid());
    showView(false);
    if (isVisible())
        shownGrid().setFocus();
}

std::unique_ptr<TableSource> TFormWyborBudowy::tableShown() const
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
        m_model, columnsAsShown(*m_grid, m_widthScale), fontOf(*m_grid));
}

CellValue TFormWyborBudowy::shownCellValue(int colAbs, int row) const
{
    if (m_groupsShown && m_drillRows.empty())
        return m_groups.cellValue(colAbs, row);
    if (m_groupsShown)
        return row > 0 && row <= int(m_drillRows.size())
            ? m_model.cellValue(colAbs, m_drillRows[size_t(row - 1)])
            : CellValue::ofText(m_drillGrid->CellsAbs(colAbs, row));
    return m_model.summaryShown() ? m_model.summary().cellValue(colAbs, row) : m_model.cellValue(colAbs, row);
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
    PanelFiltr->setDates(from.isValid() ? from : today, to.isValid() ? to : today);
    {
        const QSignalBlocker blocker(ListaKodow);
        ListaKodow->clear();
        ListaKodow->addItems(m_model.siteItems());
        m_model.selectInitialSite();
        ListaKodow->setCurrentRow(m_model.selectedSite());
    }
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
        m_groups.setGrouping(m_rememberedLayout->grouping);
        setGroupOrder(m_rememberedLayout->groupOrder, m_rememberedLayout->groupDescending);
        if (m_rememberedLayout->groupsShown)
            showGroupSummary(true);
    }
    m_opened = true;
}

void TFormWyborBudowy::applyColumnsAndOrder(const WindowLayout &layout)
{
    m_sitePanelWidth = layout.sitePanelWidth;
    TSortGrid &g = *m_grid;
    g.SetUpdateState(true);
    for (int c = 0; c < MaterialColumnCount; ++c) {
        g.SetColWidthsAbs(c, m_widthScale.shown(layout.columnWidths[size_t(c)]));
        m_model.setColumnVisible(c, layout.columnVisible[size_t(c)]);
    }
    g.SetUpdateState(false);
    TSortGrid &s = *m_summaryGrid;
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
}

void TFormWyborBudowy::showFilterPanel(bool shown)
{
    btnFiltr->setChecked(shown);
    btnFiltrClick();
}

WindowLayout TFormWyborBudowy::currentLayout() const
{
    WindowLayout layout;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        layout.columnWidths[size_t(c)] = m_widthScale.design(m_grid->ColWidthsAbs(c));
        // The user's choice: "Budowa" hidden while one site is chosen is not hidden by the user.
        layout.columnVisible[size_t(c)] = !m_model.isColumnHiddenByUser(c);
    }
    layout.sortOrder = m_model.sortOrder();
    layout.filterPanelShown = btnFiltr->isChecked();
    for (int c = 0; c < SummaryColumnCount; ++c) {
        layout.summaryColumnWidths[size_t(c)] = m_widthScale.design(m_summaryGrid->ColWidthsAbs(c));
        layout.summaryColumnVisible[size_t(c)] = m_summaryGrid->ColVisible(c);
    }
    layout.summaryShown = m_model.summaryShown();
    layout.groupsShown = m_groupsShown;
    layout.grouping = m_groups.grouping();
    layout.groupOrder = m_groups.order();
    layout.groupDescending = m_groups.descending();
    layout.sitePanelWidth = std::clamp(
        m_sitePanelWidth, WindowLayout::kMinimumSitePanelWidth, WindowLayout::kMaximumSitePanelWidth);
    return layout;
}

void TFormWyborBudowy::restoreStandardLayout()
{
    const WindowLayout standard = WindowLayout::standard();
    applyColumnsAndOrder(standard);
    showFilterPanel(standard.filterPanelShown);
    showSummary(standard.summaryShown);
    if (m_groupsShown)
        showGroupSummary(false);
    m_groups.setGrouping(standard.grouping);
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
            cells << shownCellValue(g.VisibleToAbs(col), row);
        rows << cells;
    }
    const ClipboardTable table = MakeClipboardTable(titles, rows, m_model.decimalPoint());
    auto mime = std::make_unique<QMimeData>();
    mime->setText(table.text);
    mime->setHtml(table.html);
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

void TFormWyborBudowy::loadEnded()
{
    if (!m_loader || !m_loader->wait(0))
        return;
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
    for (QWidget *control : std::initializer_list<QWidget *> { ListaKodow, btnFiltr, btnZestawienie,
             btnZestawienieWg, btnDrukuj, ToolbarButton971, btnSortowanie })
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

bool TFormWyborBudowy::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) {
            const int column = m_grid->VisibleToAbs(m_grid->Col());
            RunGuarded([this, column] { openValueList(column); });
            return true;
        }
    }
    // Backspace on the positions of a summary row goes back, as its button does.
    if (watched == m_drillGrid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace && !m_drillRows.empty()) {
        RunGuarded([this] { backToGroups(); });
        return true;
    }
    if (m_groupsShown && (watched == m_groupGrid || watched == m_groupGrid->viewport())) {
        const bool enter = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (enter || (event->type() == QEvent::MouseButtonDblClick && watched == m_groupGrid->viewport())) {
            const int row = m_groupGrid->Row();
            RunGuarded([this, row] { openGroupRow(row); });
            return true;
        }
    }
    if (watched == ListaKodow->viewport() && event->type() == QEvent::MouseButtonPress)
        m_siteRowAtPress = ListaKodow->currentRow();
    return QDialog::eventFilter(watched, event);
}

void TFormWyborBudowy::ListaKodowClick()
{
    siteChosen(true);
}

void TFormWyborBudowy::siteChosen(bool focusGrid)
{
    m_model.setFilterPanel(PanelFiltr->panel());
    m_model.ListaKodowClick(ListaKodow->currentRow());
    {
        const QSignalBlocker blocker(ListaKodow);
        ListaKodow->setCurrentRow(m_model.selectedSite());
    }
    setSitePanelCollapsed(m_model.sitePanelCollapsed());
    showView(true);
    m_grid->SetTopRow(1);
    if (m_grid->RowCount() > 1)
        m_grid->FocusCell(m_grid->Col(), 1, true);
    if (focusGrid && isVisible())
        m_grid->setFocus();
}

void TFormWyborBudowy::setSitePanelCollapsed(bool collapsed)
{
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
    keepCurrentCellOnData(g, m_model.ShownRows().Count() > 0, m_model.totalsRow());
    g.SetUpdateState(false);
    g.InvalidateGrid();
    if (m_groupsShown)
        rebuildGroups();
    if (m_model.summaryShown()) {
        TSortGrid &s = *m_summaryGrid;
        const MaterialSummary &summary = m_model.summary();
        s.SetUpdateState(true);
        s.SetRowCountEx(summary.rowCount());
        s.SetTopRow(1);
        keepCurrentCellOnData(s, summary.materialCount() > 0, summary.totalsRow());
        s.SetUpdateState(false);
        s.InvalidateGrid();
    }
    lblRazem->setText(m_model.razemText());
    if (m_groupsShown) {
        const SummaryGrouping &grouping = m_groups.grouping();
        QString levels = summaryDimensionCaption(grouping.first);
        if (grouping.second)
            levels += QStringLiteral(", ") + summaryDimensionCaption(*grouping.second);
        PanelNaklady->setText(QStringLiteral("Zestawienie wg: %1").arg(levels));
    } else if (m_model.summaryShown()) {
        PanelNaklady->setText(QStringLiteral("Zestawienie materiałów: "));
    } else if (m_valueFilters.anyActive()) {
        // How many of the positions the site and the panel leave the column filters show.
        TIntArray all { 1000, 1000, 1 };
        m_elements.Filtruj(m_model.shownFilterArgs(), all);
        PanelNaklady->setText(MaterialBaseModel::titlePanelText()
            + QStringLiteral("%1 z %2 pozycji").arg(m_model.ShownRows().Count()).arg(all.Count()));
    } else {
        PanelNaklady->setText(MaterialBaseModel::titlePanelText());
    }
    btnFiltr->setText(m_model.filterButtonCaption());
}

void TFormWyborBudowy::chooseSortOrder(SortOrder order)
{
    m_model.chooseSortOrder(order);
    btnSortowanie->setText(sortOrderCaption(order));
    showView(false);
}

void TFormWyborBudowy::PopupSortowaniePopup()
{
    const QList<QAction *> actions = PopupSortowanie->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(SortOrder(i) == m_model.sortOrder());
}

void TFormWyborBudowy::Widocznekolumny1Click()
{
    ShowColumnDialog(shownGrid(), this);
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
    const QString which = droppedTitles.size() == 1
        ? QStringLiteral("Kolumna %1 nie mieści się na stronie i nie zostanie wydrukowana.")
        : QStringLiteral("Kolumny %1 nie mieszczą się na stronie i nie zostaną wydrukowane.");
    return which.arg(quoted.join(QStringLiteral(", ")))
        + QStringLiteral(" Aby zrobić dla nich miejsce, ukryj inne kolumny poleceniem „Widoczne kolumny...” "
                         "z menu tabeli (prawy przycisk myszy na tabeli).");
}

void TFormWyborBudowy::btnDrukujClick()
{
    const std::unique_ptr<TableSource> shown = tableShown();
    const TableSource &table = *shown;
    const QString title = ListaKodow->currentRow() >= 0 ? windowTitle() : QString();
    ReportPreviewOptions options;
    options.pdfFileName = suggestedFileName(QStringLiteral(".pdf"));
    options.droppedColumnsNote = &TFormWyborBudowy::droppedColumnsNote;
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
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        const std::unique_ptr<TableSource> table = tableShown();
        // The file's extension says the format; anything but a workbook or CSV is SYLK.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("xlsx")) {
            // The sheet is named after the chosen site.
            ExportTableXlsx(*table, path, { m_model.shownSiteName(), windowTitle(), true, true });
        } else if (suffix == QLatin1String("csv")) {
            ExportTableCsv(*table, path, true, m_model.decimalPoint());
        } else {
            ExportGridTable(*table, path, 1, QStringLiteral("MiniBrevik"), QLatin1Char(';'), true);
        }
    }
    openExportedFile(path);
}

void TFormWyborBudowy::setUpGroupGrids()
{
    TSortGrid &g = *m_groupGrid;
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
    g.OnCellGetHint = [this](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        if (row == 0)
            hint = m_groups.columnHint(sender.VisibleToAbs(col));
        else if (row < m_groups.totalsRow())
            hint = QStringLiteral("Dwuklik lub Enter: pozycje tego wiersza");
    };
    showGroupColumns();

    // The positions behind one summary row, with the position view's columns.
    TSortGrid &d = *m_drillGrid;
    d.SetUpdateState(true);
    setUpViewGrid(d, MaterialColumnCount, 1, GridPopupMenu);
    for (int c = 0; c < MaterialColumnCount; ++c)
        setUpColumn(d, c, columnDef(c), m_widthScale);
    d.SetUpdateState(false);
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
        if (row == int(m_drillRows.size())) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
        if (const int modelRow = drilledModelRow(row);
            modelRow > 0 && m_model.isCellBold(sender.VisibleToAbs(col), modelRow))
            f.Font->setBold(true);
    };
}

int TFormWyborBudowy::drilledModelRow(int row) const
{
    return row >= 1 && row <= int(m_drillRows.size()) ? m_drillRows[size_t(row - 1)] : 0;
}

void TFormWyborBudowy::showGroupColumns()
{
    TSortGrid &g = *m_groupGrid;
    g.SetUpdateState(true);
    const int columns = m_groups.columnCount();
    setUpViewGrid(g, columns, 0, GridPopupMenu);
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

void TFormWyborBudowy::rebuildGroups()
{
    const int columnsBefore = m_groups.columnCount();
    m_groups.setDecimalPoint(m_model.decimalPoint());
    TIntArray opening { 1000, 1000, 1 };
    const bool withOpening = OpeningPositions(m_elements, m_model.shownFilterArgs(), opening);
    m_groups.rebuild(m_model.ShownRows(), withOpening ? &opening : nullptr);
    if (m_groups.columnCount() != columnsBefore)
        showGroupColumns();
    // A new view of the positions: the rows of one group no longer stand for it.
    if (!m_drillRows.empty()) {
        m_drillRows.clear();
        btnWrocDoZestawienia->hide();
        m_views->setCurrentWidget(m_groupGrid);
    }
    TSortGrid &g = *m_groupGrid;
    g.SetUpdateState(true);
    g.SetRowCountEx(m_groups.rowCount());
    g.SetTopRow(1);
    keepCurrentCellOnData(g, m_groups.dataRowCount() > 0, m_groups.totalsRow());
    g.SetUpdateState(false);
    g.InvalidateGrid();
}

void TFormWyborBudowy::showGroupSummary(bool shown)
{
    if (shown && m_model.summaryShown()) {
        m_model.setSummaryShown(false);
        btnZestawienie->setChecked(false);
        Zestawienie1->setChecked(false);
    }
    m_groupsShown = shown;
    m_drillRows.clear();
    btnWrocDoZestawienia->hide();
    btnZestawienieWg->setChecked(shown);
    showMenuChoices();
    if (shown)
        showGroupColumns();
    m_views->setCurrentWidget(&shownGrid());
    showView(false);
    if (isVisible())
        shownGrid().setFocus();
}

void TFormWyborBudowy::setGrouping(const SummaryGrouping &grouping)
{
    m_groups.setGrouping(grouping);
    showGroupColumns();
    if (m_groupsShown)
        showView(false);
    else
        showGroupSummary(true);
    showMenuChoices();
}

void TFormWyborBudowy::setGroupOrder(SummaryRowOrder order, bool descending)
{
    m_groups.setOrder(order, descending);
    showMenuChoices();
    if (m_groupsShown)
        showView(false);
}

void TFormWyborBudowy::showMenuChoices()
{
    const SummaryGrouping &g = m_groups.grouping();
    for (QAction *a : std::as_const(m_groupFirstActions))
        a->setChecked(a->data().toInt() == int(g.first));
    for (QAction *a : std::as_const(m_groupSecondActions))
        a->setChecked(a->data().toInt() == (g.second ? int(*g.second) : -1));
    for (QAction *a : std::as_const(m_groupOrderActions))
        a->setChecked(a->data().toInt() == int(m_groups.order()));
    m_groupDescending->setChecked(m_groups.descending());
}

void TFormWyborBudowy::openGroupRow(int row)
{
    if (!m_groupsShown || row < 1 || row >= m_groups.rowCount())
        return;
    std::vector<int32_t> positions = m_groups.positionsOf(row, m_model.ShownRows());
    std::sort(positions.begin(), positions.end());
    std::vector<int> rows;
    const TIntArray &shown = m_model.ShownRows();
    for (int32_t i = 0; i < shown.Count(); ++i) {
        if (std::binary_search(positions.begin(), positions.end(), shown.begin()[i]))
            rows.push_back(i + 1);
    }
    if (rows.empty())
        return; // a group of opening stock only: no position in the view
    m_drillRows = std::move(rows);
    m_drillGroupRow = row;
    // The positions' columns as the user arranged them in the position view.
    TSortGrid &d = *m_drillGrid;
    d.SetUpdateState(true);
    for (int c = 0; c < MaterialColumnCount; ++c) {
        d.SetColWidthsAbs(c, m_grid->ColWidthsAbs(c));
        d.SetColVisible(c, true);
    }
    for (int c = 0; c < MaterialColumnCount; ++c)
        d.SetColVisible(c, m_grid->ColVisible(c));
    d.SetRowCountEx(int(m_drillRows.size()) + 2);
    d.SetTopRow(1);
    d.FocusCell(d.Col(), 1, true);
    d.SetUpdateState(false);
    d.InvalidateGrid();
    m_views->setCurrentWidget(&d);
    PanelNaklady->setText(QStringLiteral("Pozycje: %1").arg(m_groups.rowDescription(row)));
    PanelNaklady->setToolTip(PanelNaklady->text());
    btnWrocDoZestawienia->show();
    if (isVisible())
        d.setFocus();
}

void TFormWyborBudowy::backToGroups()
{
    if (m_drillRows.empty())
        return;
    m_drillRows.clear();
    btnWrocDoZestawienia->hide();
    m_views->setCurrentWidget(m_groupGrid);
    showView(false);
    m_groupGrid->FocusCell(m_groupGrid->Col(), std::min(m_drillGroupRow, m_groups.rowCount() - 1), true);
    if (isVisible())
        m_groupGrid->setFocus();
}

void TFormWyborBudowy::openValueList(int column)
{
    if (column < 0 || column >= MaterialColumnCount || &shownGrid() != m_grid)
        return;
    m_valueListColumn = column;
    TIntArray rows { 1000, 1000, 1 };
    m_elements.Filtruj(m_model.shownFilterArgs(), rows);
    m_valueFilters.apply(rows, column);
    const QString title = columnDef(column).title;
    if (m_valueFilters.hasMoreValuesThan(column, rows, ColumnValueFilters::kListLimit))
        m_valueList->showRange(title, QString(), QString());
    else
        m_valueList->showValues(title, m_valueFilters.distinctValues(column, rows), {});
    const int visible = m_grid->AbsToVisible(column);
    const QRect cell = m_grid->CellRect(qMax(0, visible), 0);
    m_valueList->adjustSize();
    m_valueList->move(m_grid->viewport()->mapToGlobal(cell.bottomLeft()));
    m_valueList->show();
    if (m_valueList->isRange())
        m_valueList->editOd->setFocus();
    else
        m_valueList->search->setFocus();
}

void TFormWyborBudowy::valueListAccepted()
{
    const int column = m_valueListColumn;
    if (column < 0)
        return;
    if (m_valueList->isRange()) {
        const bool isDate = column == ColDataDokumentu || column == ColDataDokZewn;
        const auto bound = [isDate](const QString &text) -> std::optional<double> {
            if (text.isEmpty())
                return std::nullopt;
            if (isDate) {
                const QDate d = QDate::fromString(text, u"d.M.yyyy");
                if (!d.isValid())
                    throw UserError(QStringLiteral("„%1” nie jest datą (dd.mm.rrrr).").arg(text));
                return DateFromQDate(d);
            }
            bool ok = false;
            const double n = QString(text)
                                 .remove(QLatin1Char(' '))
                                 .replace(QLatin1Char(','), QLatin1Char('.'))
                                 .toDouble(&ok);
            if (!ok)
                throw UserError(QStringLiteral("„%1” nie jest liczbą.").arg(text));
            return n;
        };
        const std::optional<double> from = bound(m_valueList->fromText());
        const std::optional<double> to = bound(m_valueList->toText());
        if (from || to)
            m_valueFilters.setRange(column, from, to);
        else
            m_valueFilters.clear(column);
    } else if (m_valueList->allChecked()) {
        m_valueFilters.clear(column);
    } else {
        m_valueFilters.setValues(column, m_valueList->checkedTexts());
    }
    ZmianaFiltru();
}
