#include "base_window/form_wybor_budowy.h"

#include "base_window/column_dialog.h"
#include "base_window/material_base_table.h"
#include "data/date_utils.h"
#include "data/errors.h"
#include "data/text_utils.h"
#include "grid/sort_grid.h"
#include "output/grid_report.h"
#include "output/table_export.h"
#include "widgets/pol_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kSitePanelWidth = 100;
constexpr int kFilterPanelHeight = 113;
const QColor kTitleBlue(0, 0, 128);

QLabel *blueBoldLabel(const QString &text, QWidget *parent, int pointSize = 0)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    if (pointSize > 0)
        f.setPointSize(pointSize);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kTitleBlue);
    label->setPalette(p);
    return label;
}

// A check box whose text stands on the left of the box, as on the filter panel.
QCheckBox *leftTextCheck(const QString &text, const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

QComboBox *typingCombo(const QString &name, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    combo->setMinimumWidth(160);
    return combo;
}

QDateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    return edit;
}

TAlignment gridAlignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return taRightJustify;
    if (a & Qt::AlignHCenter)
        return taCenter;
    return taLeftJustify;
}

// The table for the export and the report: the model's rows in the grid's visible
// columns, their order and widths, and the grid's font.
MaterialBaseTable tableAsShown(const MaterialBaseModel &model, const TSortGrid &grid)
{
    QList<MaterialTableColumn> columns;
    for (int col = 0; col < grid.ColCount(); ++col) {
        const int colAbs = grid.VisibleToAbs(col);
        columns.append({ colAbs, grid.ColWidthsAbs(colAbs) });
    }
    const QFont &font = grid.font();
    return MaterialBaseTable(
        model, columns, { font.family(), font.pointSize() > 0 ? font.pointSize() : 8, font.bold() });
}

// The combo's list is refilled while its typed text stays.
void refill(QComboBox *combo, const QStringList &items)
{
    const QSignalBlocker blocker(combo);
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

TFormWyborBudowy::TFormWyborBudowy(TElementy &elements, const QStringList &exportFiles, QWidget *parent)
    : QDialog(parent)
    , m_elements(elements)
    , m_exportFiles(exportFiles)
    , m_model(elements)
{
    setObjectName(QStringLiteral("FormWyborBudowy"));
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
        dialog.setNameFilters(
            { QStringLiteral("pliki eksportowe (*.slk)"), QStringLiteral("wszystkie pliki (*.*)") });
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    openExportedFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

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

    auto *panelLewy = new QWidget(dfsSplitter1);
    panelLewy->setObjectName(QStringLiteral("PanelLewy"));
    auto *leftLayout = new QVBoxLayout(panelLewy);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    QLabel *panelBudowy = blueBoldLabel(QStringLiteral("Budowy"), panelLewy);
    panelBudowy->setObjectName(QStringLiteral("PanelBudowy"));
    panelBudowy->setAlignment(Qt::AlignCenter);
    panelBudowy->setFrameShape(QFrame::Panel);
    panelBudowy->setFrameShadow(QFrame::Raised);
    panelBudowy->setMinimumHeight(22);
    ListaKodow = new QListWidget(panelLewy);
    ListaKodow->setObjectName(QStringLiteral("ListaKodow"));
    leftLayout->addWidget(panelBudowy);
    leftLayout->addWidget(ListaKodow, 1);
    connect(ListaKodow, &QListWidget::itemClicked, this, [this] { ListaKodowClick(); });

    auto *panelGlowny = new QWidget(dfsSplitter1);
    panelGlowny->setObjectName(QStringLiteral("PanelGlowny"));
    auto *mainLayout = new QVBoxLayout(panelGlowny);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(2);

    // Title strip: what the table holds, the filter toggle and the net total.
    auto *strip = new QFrame(panelGlowny);
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Raised);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 2, 6, 2);
    PanelNaklady = blueBoldLabel(QString(), strip);
    PanelNaklady->setObjectName(QStringLiteral("PanelNaklady"));
    btnFiltr = new QToolButton(strip);
    btnFiltr->setObjectName(QStringLiteral("btnFiltr"));
    btnFiltr->setCheckable(true);
    btnFiltr->setText(QStringLiteral("Filtr: NIE"));
    QFont bold = btnFiltr->font();
    bold.setBold(true);
    btnFiltr->setFont(bold);
    btnFiltr->setMinimumWidth(90);
    connect(btnFiltr, &QToolButton::clicked, this, [this] { btnFiltrClick(); });
    auto *panel2 = new QWidget(strip);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *razemLayout = new QHBoxLayout(panel2);
    razemLayout->setContentsMargins(0, 0, 0, 0);
    auto *label1 = new QLabel(QStringLiteral("RAZEM:"), panel2);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont razemFont = label1->font();
    razemFont.setBold(true);
    razemFont.setPointSize(10);
    label1->setFont(razemFont);
    lblRazem = blueBoldLabel(QStringLiteral("0,00"), panel2, 10);
    lblRazem->setObjectName(QStringLiteral("lblRazem"));
    lblRazem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRazem->setMinimumWidth(110);
    razemLayout->addWidget(label1);
    razemLayout->addWidget(lblRazem);
    stripLayout->addWidget(PanelNaklady, 1);
    stripLayout->addWidget(btnFiltr);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(panel2);
    mainLayout->addWidget(strip);

    buildFilterPanel();
    mainLayout->addWidget(PanelFiltr);

    m_grid = new TSortGrid(panelGlowny);
    m_grid->setObjectName(QStringLiteral("Grid"));
    mainLayout->addWidget(m_grid, 1);

    // Bottom bar: print, export, sort order, close.
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 2, 4, 4);
    btnDrukuj = new QToolButton(this);
    btnDrukuj->setObjectName(QStringLiteral("btnDrukuj"));
    btnDrukuj->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnDrukuj->setToolTip(QStringLiteral("Drukuje tabelę"));
    btnDrukuj->setAutoRaise(true);
    connect(btnDrukuj, &QToolButton::clicked, this, [this] { btnDrukujClick(); });
    ToolbarButton971 = new QToolButton(this);
    ToolbarButton971->setObjectName(QStringLiteral("ToolbarButton971"));
    ToolbarButton971->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolbarButton971->setToolTip(QStringLiteral("Eksportuje tabelę"));
    ToolbarButton971->setAutoRaise(true);
    connect(ToolbarButton971, &QToolButton::clicked, this, [this] { Eksporttabeli1Click(); });

    auto *panelSortowanie = new QFrame(this);
    panelSortowanie->setObjectName(QStringLiteral("panelSortowanie"));
    panelSortowanie->setToolTip(QStringLiteral("Wybór sposobu posortowania tabeli"));
    auto *sortLayout = new QHBoxLayout(panelSortowanie);
    sortLayout->setContentsMargins(8, 0, 0, 0);
    auto *lblSortowanie = new QLabel(QStringLiteral("Sortowanie:"), panelSortowanie);
    lblSortowanie->setObjectName(QStringLiteral("lblSortowanie"));
    lblSortowanie->setFont(bold);
    btnSortowanie = new QToolButton(panelSortowanie);
    btnSortowanie->setObjectName(QStringLiteral("btnSortowanie"));
    btnSortowanie->setToolTip(QStringLiteral("Wybór sposobu posortowania tabeli"));
    btnSortowanie->setPopupMode(QToolButton::InstantPopup);
    btnSortowanie->setMinimumWidth(140);
    PopupSortowanie = new QMenu(btnSortowanie);
    PopupSortowanie->setObjectName(QStringLiteral("PopupSortowanie"));
    const std::pair<const char *, SortOrder> items[] = {
        { "menuwgSWW", SortOrder::WgIndeksu },
        { "menuwgNazwy", SortOrder::WgNazwy },
        { "menuwgLp", SortOrder::WgLp },
        { "menuWgDokumentu", SortOrder::WgDokumentu },
        { "menuWgDaty", SortOrder::WgDaty },
        { "menuWgFaktury", SortOrder::WgFaktury },
        { "menuWgDatyFaktury", SortOrder::WgDatyFaktury },
        { "menuWgCeny", SortOrder::WgCeny },
    };
    for (const auto &[name, order] : items) {
        QAction *action = PopupSortowanie->addAction(sortOrderCaption(order));
        action->setObjectName(QLatin1String(name));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, order = order] { chooseSortOrder(order); });
    }
    connect(PopupSortowanie, &QMenu::aboutToShow, this, [this] { PopupSortowaniePopup(); });
    btnSortowanie->setMenu(PopupSortowanie);
    sortLayout->addWidget(lblSortowanie);
    sortLayout->addWidget(btnSortowanie);

    BitBtn2 = new QPushButton(QStringLiteral("&Zamknij"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

    bottom->addWidget(btnDrukuj);
    bottom->addWidget(ToolbarButton971);
    bottom->addWidget(panelSortowanie);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);
    mainLayout->addLayout(bottom);

    dfsSplitter1->addWidget(panelLewy);
    dfsSplitter1->addWidget(panelGlowny);
    dfsSplitter1->setStretchFactor(1, 1);
    dfsSplitter1->setSizes({ kSitePanelWidth, 613 });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dfsSplitter1);

    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    GridPopupMenu->addAction(QStringLiteral("Widoczne kolumny..."), this, [this] { Widocznekolumny1Click(); })
        ->setObjectName(QStringLiteral("Widocznekolumny1"));
    GridPopupMenu->addAction(QStringLiteral("Eksportuj tabelę..."), this, [this] { Eksporttabeli1Click(); })
        ->setObjectName(QStringLiteral("Eksporttabeli1"));
    GridPopupMenu->addSeparator();
    GridPopupMenu->addAction(QStringLiteral("Drukuj tabelę"), this, [this] { btnDrukujClick(); })
        ->setObjectName(QStringLiteral("menuDrukujTabele"));
}

void TFormWyborBudowy::buildFilterPanel()
{
    PanelFiltr = new QFrame(this);
    PanelFiltr->setObjectName(QStringLiteral("PanelFiltr"));
    PanelFiltr->setFrameShape(QFrame::Panel);
    PanelFiltr->setFrameShadow(QFrame::Raised);
    PanelFiltr->setFixedHeight(kFilterPanelHeight);
    auto *g = new QGridLayout(PanelFiltr);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(0);
    g->setHorizontalSpacing(8);

    checkFiltrNieDlaDostawcy
        = leftTextCheck(QStringLiteral("bez"), QStringLiteral("checkFiltrNieDlaDostawcy"), PanelFiltr);
    checkFiltrDlaDostawcy = leftTextCheck(
        QStringLiteral("dostaw./odbior."), QStringLiteral("checkFiltrDlaDostawcy"), PanelFiltr);
    editFiltrDlaDostawcy = typingCombo(QStringLiteral("editFiltrDlaDostawcy"), PanelFiltr);
    checkFiltrNieDlaOdbiorcy
        = leftTextCheck(QStringLiteral("bez"), QStringLiteral("checkFiltrNieDlaOdbiorcy"), PanelFiltr);
    checkFiltrDlaOdbiorcy = leftTextCheck(
        QStringLiteral("pobrał/zwrócił"), QStringLiteral("checkFiltrDlaOdbiorcy"), PanelFiltr);
    EditFiltrDlaOdbiorcy = typingCombo(QStringLiteral("EditFiltrDlaOdbiorcy"), PanelFiltr);
    checkFiltrNieOdDoDaty
        = leftTextCheck(QStringLiteral("nie"), QStringLiteral("checkFiltrNieOdDoDaty"), PanelFiltr);
    checkFiltrOdDaty
        = leftTextCheck(QStringLiteral("od daty:"), QStringLiteral("checkFiltrOdDaty"), PanelFiltr);
    editFiltrOdDaty = dateEdit(QStringLiteral("editFiltrOdDaty"), PanelFiltr);
    checkFiltrDoDaty
        = leftTextCheck(QStringLiteral("do daty:"), QStringLiteral("checkFiltrDoDaty"), PanelFiltr);
    editFiltrDoDaty = dateEdit(QStringLiteral("editFiltrDoDaty"), PanelFiltr);
    radioDataFaktury = new QRadioButton(QStringLiteral("data dok.zewn."), PanelFiltr);
    radioDataFaktury->setObjectName(QStringLiteral("radioDataFaktury"));
    radioDataDokumentu = new QRadioButton(QStringLiteral("data dokumentu"), PanelFiltr);
    radioDataDokumentu->setObjectName(QStringLiteral("radioDataDokumentu"));
    radioDataDokumentu->setChecked(true);
    checkFiltrNieDlaSlowa
        = leftTextCheck(QStringLiteral("nie"), QStringLiteral("checkFiltrNieDlaSlowa"), PanelFiltr);
    checkFiltrDlaSlowa
        = leftTextCheck(QStringLiteral("ze słowem:"), QStringLiteral("checkFiltrDlaSlowa"), PanelFiltr);
    editFiltrDlaSlowa = new QLineEdit(PanelFiltr);
    editFiltrDlaSlowa->setObjectName(QStringLiteral("editFiltrDlaSlowa"));
    checkFiltrNieDlaNrFaktury
        = leftTextCheck(QStringLiteral("bez"), QStringLiteral("checkFiltrNieDlaNrFaktury"), PanelFiltr);
    checkFiltrDlaNrFaktury = leftTextCheck(
        QStringLiteral("nr dok.zewn.:"), QStringLiteral("checkFiltrDlaNrFaktury"), PanelFiltr);
    editFiltrDlaNrFaktury = typingCombo(QStringLiteral("editFiltrDlaNrFaktury"), PanelFiltr);

    auto *dates = new QHBoxLayout;
    dates->addWidget(editFiltrOdDaty);
    dates->addWidget(checkFiltrDoDaty);
    dates->addWidget(editFiltrDoDaty);
    dates->addSpacing(10);
    dates->addWidget(radioDataFaktury);
    dates->addWidget(radioDataDokumentu);
    dates->addStretch(1);

    g->addWidget(checkFiltrNieDlaDostawcy, 0, 0);
    g->addWidget(checkFiltrDlaDostawcy, 0, 1);
    g->addWidget(editFiltrDlaDostawcy, 0, 2);
    g->addWidget(checkFiltrNieDlaOdbiorcy, 1, 0);
    g->addWidget(checkFiltrDlaOdbiorcy, 1, 1);
    g->addWidget(EditFiltrDlaOdbiorcy, 1, 2);
    g->addWidget(checkFiltrNieOdDoDaty, 2, 0);
    g->addWidget(checkFiltrOdDaty, 2, 1);
    g->addLayout(dates, 2, 2, 1, 2);
    g->addWidget(checkFiltrNieDlaSlowa, 3, 0);
    g->addWidget(checkFiltrDlaSlowa, 3, 1);
    g->addWidget(editFiltrDlaSlowa, 3, 2);
    g->addWidget(checkFiltrNieDlaNrFaktury, 4, 0);
    g->addWidget(checkFiltrDlaNrFaktury, 4, 1);
    g->addWidget(editFiltrDlaNrFaktury, 4, 2);
    g->setColumnStretch(3, 1);

    for (QCheckBox *box : { checkFiltrNieDlaDostawcy, checkFiltrDlaDostawcy, checkFiltrNieDlaOdbiorcy,
             checkFiltrDlaOdbiorcy, checkFiltrNieOdDoDaty, checkFiltrOdDaty, checkFiltrDoDaty,
             checkFiltrNieDlaSlowa, checkFiltrDlaSlowa, checkFiltrNieDlaNrFaktury, checkFiltrDlaNrFaktury })
        connect(box, &QCheckBox::clicked, this, [this] { ZmianaFiltru(); });
    for (QRadioButton *radio : { radioDataFaktury, radioDataDokumentu })
        connect(radio, &QRadioButton::clicked, this, [this] { ZmianaFiltru(); });
    connect(editFiltrDlaDostawcy, &QComboBox::editTextChanged, this,
        [this](const QString &t) { filterTextChanged(checkFiltrDlaDostawcy, t); });
    connect(EditFiltrDlaOdbiorcy, &QComboBox::editTextChanged, this,
        [this](const QString &t) { filterTextChanged(checkFiltrDlaOdbiorcy, t); });
    connect(editFiltrDlaSlowa, &QLineEdit::textChanged, this,
        [this](const QString &t) { filterTextChanged(checkFiltrDlaSlowa, t); });
    connect(editFiltrDlaNrFaktury, &QComboBox::editTextChanged, this,
        [this](const QString &t) { filterTextChanged(checkFiltrDlaNrFaktury, t); });
    connect(editFiltrOdDaty, &QDateEdit::dateChanged, this, [this] { filterDateChanged(checkFiltrOdDaty); });
    connect(editFiltrDoDaty, &QDateEdit::dateChanged, this, [this] { filterDateChanged(checkFiltrDoDaty); });

    PanelFiltr->hide();
}

void TFormWyborBudowy::setUpGrid()
{
    TSortGrid &g = *m_grid;
    g.SetUpdateState(true);
    g.SetAbsColCount(MaterialColumnCount);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetRowCountEx(2);
    g.SetDefaultRowHeight(20);
    g.SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goDrawFocusSelected
        | goColSizing | goThumbTracking | goDrawFocusRectangle);
    g.SetAlignmentVert(taTopJustify);
    g.SetBevelStyle(cbNone);
    g.SetProportionalScrollBars(true);
    for (int c = 0; c < MaterialColumnCount; ++c) {
        const ColumnDef &def = columnDef(c);
        TColumnProperties &p = g.ColumnProps(c);
        p.ContentByEvents = true;
        p.Alignment = gridAlignment(def.alignment);
        if (def.background == ColumnBackground::Lime)
            p.Color = QColor(0, 255, 0);
        g.SetColWidthsAbs(c, def.width);
    }
    g.SetDefaultPopupMenu(GridPopupMenu);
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
        if (m_model.hasBottomLine(row)) {
            f.BottomLine = true;
            f.BottomLineColor = Qt::black;
        }
        if (m_model.isCellBold(sender.VisibleToAbs(col), row))
            f.Font->setBold(true);
    };
    g.OnCellGetHint = [](TSortGrid &sender, int col, int row, QString &hint, QRect &) {
        if (row != 0)
            return;
        const QString &columnHint = columnDef(sender.VisibleToAbs(col)).hint;
        if (!columnHint.isEmpty())
            hint = columnHint;
    };
}

void TFormWyborBudowy::open(const QRect &geometry)
{
    m_geometry = geometry;
    move(geometry.topLeft());
    resize(geometry.size());
    m_model.load(m_exportFiles);
    setWindowTitle(m_model.caption());
    {
        // The window sets the dates itself: nothing is ticked, nothing rebuilt.
        const QScopedValueRollback<bool> guard(m_filling, true);
        const QDate today = QDate::currentDate();
        const QDate from = QDateFromDate(m_model.dataMin());
        const QDate to = QDateFromDate(m_model.dataMaks());
        editFiltrOdDaty->setDate(from.isValid() ? from : today);
        editFiltrDoDaty->setDate(to.isValid() ? to : today);
    }
    ListaKodow->clear();
    ListaKodow->addItems(m_model.siteItems());
    m_model.selectInitialSite();
    ListaKodow->setCurrentRow(m_model.selectedSite());
    ListaKodowClick();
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

void TFormWyborBudowy::ListaKodowClick()
{
    m_model.setFilterPanel(panelFromControls());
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
    if (isVisible())
        m_grid->setFocus();
}

void TFormWyborBudowy::setSitePanelCollapsed(bool collapsed)
{
    const int total = qMax(dfsSplitter1->width(), kSitePanelWidth + 1);
    if (collapsed)
        dfsSplitter1->setSizes({ 0, total });
    else if (dfsSplitter1->sizes().value(0) == 0)
        dfsSplitter1->setSizes({ kSitePanelWidth, total - kSitePanelWidth });
}

FilterPanel TFormWyborBudowy::panelFromControls() const
{
    FilterPanel p;
    p.supplierChecked = checkFiltrDlaDostawcy->isChecked();
    p.supplierText = editFiltrDlaDostawcy->currentText();
    p.notSupplier = checkFiltrNieDlaDostawcy->isChecked();
    p.takerChecked = checkFiltrDlaOdbiorcy->isChecked();
    p.takerText = EditFiltrDlaOdbiorcy->currentText();
    p.notTaker = checkFiltrNieDlaOdbiorcy->isChecked();
    p.dateFromChecked = checkFiltrOdDaty->isChecked();
    p.dateFrom = editFiltrOdDaty->date();
    p.dateToChecked = checkFiltrDoDaty->isChecked();
    p.dateTo = editFiltrDoDaty->date();
    p.notDates = checkFiltrNieOdDoDaty->isChecked();
    p.byExtDocDate = radioDataFaktury->isChecked();
    p.wordChecked = checkFiltrDlaSlowa->isChecked();
    p.wordText = editFiltrDlaSlowa->text();
    p.notWord = checkFiltrNieDlaSlowa->isChecked();
    p.extDocChecked = checkFiltrDlaNrFaktury->isChecked();
    p.extDocText = editFiltrDlaNrFaktury->currentText();
    p.notExtDoc = checkFiltrNieDlaNrFaktury->isChecked();
    return p;
}

void TFormWyborBudowy::ZmianaFiltru()
{
    if (m_filling)
        return;
    m_model.setFilterPanel(panelFromControls());
    m_model.ZmianaFiltru();
    showView(false);
}

void TFormWyborBudowy::filterTextChanged(QCheckBox *box, const QString &text)
{
    if (m_filling || !isVisible())
        return;
    box->setChecked(!text.isEmpty());
    ZmianaFiltru();
}

void TFormWyborBudowy::filterDateChanged(QCheckBox *box)
{
    if (m_filling || !isVisible())
        return;
    box->setChecked(true);
    ZmianaFiltru();
}

void TFormWyborBudowy::btnFiltrClick()
{
    if (btnFiltr->isChecked()) {
        refill(editFiltrDlaDostawcy, m_model.supplierItems());
        refill(EditFiltrDlaOdbiorcy, m_model.takerItems());
        refill(editFiltrDlaNrFaktury, m_model.extDocItems());
        PanelFiltr->show();
    } else {
        PanelFiltr->hide();
    }
}

void TFormWyborBudowy::showView(bool reset)
{
    TSortGrid &g = *m_grid;
    g.SetUpdateState(true);
    g.SetRowCountEx(m_model.rowCount());
    if (reset) {
        for (int c = 0; c < MaterialColumnCount; ++c) {
            g.SetColVisible(c, m_model.isColumnVisible(c));
            g.ColumnProps(c).InColumnList = m_model.isInColumnList(c);
        }
    }
    g.SetTopRow(1);
    g.SetUpdateState(false);
    g.InvalidateGrid();
    lblRazem->setText(m_model.razemText());
    PanelNaklady->setText(MaterialBaseModel::titlePanelText());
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
    ShowColumnDialog(*m_grid, this);
    // The dialog changed the grid; the model keeps the same visibility for its resets.
    for (int c = 0; c < MaterialColumnCount; ++c)
        m_model.setColumnVisible(c, m_grid->ColVisible(c));
}

void TFormWyborBudowy::btnDrukujClick()
{
    const MaterialBaseTable table = tableAsShown(m_model, *m_grid);
    const QString title = ListaKodow->currentRow() >= 0 ? windowTitle() : QString();
    PrintGridReport(&table, title, 20, 20, this);
}

void TFormWyborBudowy::Eksporttabeli1Click()
{
    QString suggested = windowTitle();
    ReplaceChar(suggested, QLatin1Char(':'), QLatin1Char('-'));
    ReplaceChar(suggested, QLatin1Char('\\'), QLatin1Char('-'));
    ReplaceChar(suggested, QLatin1Char('/'), QLatin1Char('-'));
    const QString path = askExportFile(suggested);
    if (path.isEmpty())
        return;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        try {
            ExportGridTable(tableAsShown(m_model, *m_grid), path, 1, QStringLiteral("MiniBrevik"),
                QLatin1Char(';'), true);
        } catch (const UserError &error) {
            PolMessageBox(error.message(), MessageKind::Error, MessageButtonSet::OK, 0);
            return;
        }
    }
    openExportedFile(path);
}
