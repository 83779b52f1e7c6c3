/*
 * A top-level window that shows ChartData as bars of the months by kind or as a pie by one
 * dimension, with four combo boxes for the choices and buttons to copy, save and print. Data is
 * pulled, not pushed: viewChanged marks the chart stale and starts a zero-interval single-shot
 * timer only while the window is visible, showEvent catches up, and updateNow asks the input
 * callback for the site, unit, pie dimension and shown positions and rebuilds the sums. The
 * choices only redraw from the sums already built. Every draw syncs the combos and the note to the
 * state, empties the chart and builds its series and axes afresh. Saving and printing ask through
 * the askSaveFile and askPrinter functions set in the constructor.
 */
#include "base_window/chart_window.h"

#include "base_window/base_window_panels.h"
#include "base_window/chart_output.h"
#include "data/number_format.h"
#include "widgets/command_guard.h"
#include "widgets/help_context.h"
#include "widgets/save_file_dialog.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Items of the choices, in combo order.
enum ShapeItem
{
    // The values are item indexes and must match the order in which buildLayout adds each combo's
    // items.
    kBarsItem,
    kPieItem
};
enum MeasureItem
{
    kValueItem,
    kQuantityItem
};
enum BarsItem
{
    kStackedItem,
    kSideBySideItem
};
enum MonthItem
{
    kNumberMonthsItem,
    kPolishMonthsItem
};

QComboBox *choice(const QString &name, const QString &spoken, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(spoken);
    combo->addItems(items);
    return combo;
}

QLabel *buddyLabel(const QString &text, QComboBox *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// "1 grupa", "3 grupy", "5 grup", "22 grupy".
QString groupsText(int count)
{
    // 12 has tens 12 and gives "12 grup"; 21 has ones 1 and gives "21 grup"; only exactly 1 gives
    // "grupa".
    const int tens = count % 100;
    const int ones = count % 10;
    if (count == 1)
        return QStringLiteral("1 grupa");
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return QStringLiteral("%1 grupy").arg(count);
    return QStringLiteral("%1 grup").arg(count);
}

// Figures written as the base window writes them: money grouped with two decimals,
// quantities with three.
QString moneyText(double value)
{
    return FormatNumber(0x21, -1, value);
}
QString quantityText(double value)
{
    return FormatNumber(0, 3, value);
}

// A long group name cut, so that the legend stays readable beside the pie.
QString legendName(const QString &name)
{
    constexpr int kLongest = 34;
    // A longer name keeps its first 33 characters, trailing spaces trimmed, and gets an ellipsis,
    // so it stays at most 34 long.
    return name.size() <= kLongest ? name : name.left(kLongest - 1).trimmed() + QChar(0x2026);
}

// The value axis from the lowest to the highest bar (stacks summed on each side of
// zero), its ticks labelled as the base window writes numbers ("2 000 000"): Qt's own
// labels follow the locale's rule of leaving a four-digit leading group unsplit, which
// gives "2000 000 000". Whole numbers once the steps are whole.
QCategoryAxis *valueAxis(double low, double high, int decimals)
{
    const ChartAxisTicks ticks = chartAxisTicks(low, high);
    int shown = 0;
    // Counts the decimals the step needs, at most `decimals`: a step of 2.5 gives 1, a step of 200
    // gives 0, a step of 0.02 with 2 allowed gives 2.
    for (double step = ticks.step; shown < decimals && std::abs(step - std::round(step)) > 1e-9; step *= 10)
        ++shown;
    auto *axis = new QCategoryAxis;
    // Each tick is a category whose label sits on its end value, so the labels are this function's
    // own text rather than the axis's number format.
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(ticks.min, ticks.max);
    axis->setStartValue(ticks.min);
    for (int tick = 0; tick <= ticks.steps(); ++tick) {
        // -0 is written as 0.
        const double value = std::abs(ticks.at(tick)) < ticks.step / 2 ? 0.0 : ticks.at(tick);
        axis->append(FormatNumber(kGroupThousands, shown, value), value);
    }
    return axis;
}

} // namespace

ChartWindow::ChartWindow(const TElementy &elements, std::function<ChartInput()> input, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_input(std::move(input))
    , m_data(elements)
{
    setObjectName(QStringLiteral("OknoWykresu"));
    SetHelpContext(this, base_window_help::kChart);
    setWindowTitle(QStringLiteral("Wykres"));
    resize(820, 560);
    buildLayout();

    // Several viewChanged calls in one pass of the event loop start the timer once, so they cost
    // one rebuild.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(0);
    connect(m_updateTimer, &QTimer::timeout, this, Guarded([this] { updateNow(); }));

    // An empty result means the dialog was cancelled; saveAs returns on it.
    askSaveFile = [this](const QString &suggested) {
        return askSaveFileName(this, QStringLiteral("Zapisz wykres"), suggested,
            { QStringLiteral("obraz PNG (*.png)"), QStringLiteral("rysunek SVG (*.svg)"),
                QStringLiteral("dokument PDF (*.pdf)") });
    };
    // True only when the dialog is accepted; print returns otherwise.
    askPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Drukuj wykres"));
        return dialog.exec() == QDialog::Accepted;
    };
}

void ChartWindow::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto *choices = new QHBoxLayout;
    cmbRodzaj = choice(QStringLiteral("cmbRodzaj"), QStringLiteral("Rodzaj wykresu"),
        { QStringLiteral("słupkowy wg miesięcy"), QStringLiteral("kołowy: wartość wg: Materiał") }, this);
    cmbWielkosc = choice(QStringLiteral("cmbWielkosc"), QStringLiteral("Pokazywana wielkość"),
        { QStringLiteral("wartość"), QStringLiteral("ilość") }, this);
    cmbSlupki = choice(QStringLiteral("cmbSlupki"), QStringLiteral("Układ słupków"),
        { QStringLiteral("PZ, RW, ZW jeden na drugim"), QStringLiteral("PZ, RW, ZW obok siebie") }, this);
    cmbMiesiace = choice(QStringLiteral("cmbMiesiace"), QStringLiteral("Opis miesięcy"),
        { QStringLiteral("01.2003"), QStringLiteral("sty 2003") }, this);
    choices->addWidget(buddyLabel(QStringLiteral("&Wykres:"), cmbRodzaj, this));
    choices->addWidget(cmbRodzaj);
    choices->addSpacing(8);
    choices->addWidget(buddyLabel(QStringLiteral("&Pokaż:"), cmbWielkosc, this));
    choices->addWidget(cmbWielkosc);
    choices->addSpacing(8);
    choices->addWidget(buddyLabel(QStringLiteral("&Słupki:"), cmbSlupki, this));
    choices->addWidget(cmbSlupki);
    choices->addSpacing(8);
    choices->addWidget(buddyLabel(QStringLiteral("&Miesiące:"), cmbMiesiace, this));
    choices->addWidget(cmbMiesiace);
    choices->addStretch(1);
    layout->addLayout(choices);

    // activated comes only from the user, so showChoices setting the current items does not call
    // back into the setters.
    connect(cmbRodzaj, &QComboBox::activated, this, [this](int item) {
        RunGuarded([this, item] { setShape(item == kPieItem ? ChartShape::Pie : ChartShape::Bars); });
    });
    connect(cmbWielkosc, &QComboBox::activated, this, [this](int item) {
        RunGuarded([this, item] {
            setMeasure(item == kQuantityItem ? ChartMeasure::Quantity : ChartMeasure::Value);
        });
    });
    connect(cmbSlupki, &QComboBox::activated, this,
        [this](int item) { RunGuarded([this, item] { setStacked(item == kStackedItem); }); });
    connect(cmbMiesiace, &QComboBox::activated, this, [this](int item) {
        RunGuarded([this, item] {
            setMonthNames(item == kPolishMonthsItem ? MonthNames::Polish : MonthNames::Numbers);
        });
    });

    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("Wykres"));
    // Axis labels in the user's way of writing numbers: "1 234,5".
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(QLocale());
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("WidokWykresu"));
    m_view->setAccessibleName(QStringLiteral("Wykres"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumSize(400, 280);
    layout->addWidget(m_view, 1);

    lblUwaga = new QLabel(this);
    lblUwaga->setObjectName(QStringLiteral("lblUwaga"));
    lblUwaga->setWordWrap(true);
    lblUwaga->hide();
    layout->addWidget(lblUwaga);

    auto *buttons = new QHBoxLayout;
    const auto button = [this](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    btnKopiuj = button(QStringLiteral("btnKopiuj"), QStringLiteral("&Kopiuj"),
        QStringLiteral("Kopiuje wykres do schowka jako obraz"));
    btnZapisz = button(QStringLiteral("btnZapisz"), QStringLiteral("&Zapisz..."),
        QStringLiteral("Zapisuje wykres w pliku PNG, SVG lub PDF"));
    btnDrukuj
        = button(QStringLiteral("btnDrukuj"), QStringLiteral("&Drukuj..."), QStringLiteral("Drukuje wykres"));
    btnZamknij = button(
        QStringLiteral("btnZamknij"), QStringLiteral("Zamknij"), QStringLiteral("Zamyka okno wykresu"));
    btnZamknij->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    buttons->addWidget(btnKopiuj);
    buttons->addWidget(btnZapisz);
    buttons->addWidget(btnDrukuj);
    buttons->addStretch(1);
    buttons->addWidget(btnZamknij);
    layout->addLayout(buttons);
    connect(btnKopiuj, &QPushButton::clicked, this, Guarded([this] { copyImage(); }));
    connect(btnZapisz, &QPushButton::clicked, this, Guarded([this] { saveAs(); }));
    connect(btnDrukuj, &QPushButton::clicked, this, Guarded([this] { print(); }));
    connect(btnZamknij, &QPushButton::clicked, this, &QWidget::close);

    // The view takes no focus, so Tab moves only through the combos and buttons in the order set
    // below.
    for (QWidget *w : std::initializer_list<QWidget *> {
             cmbRodzaj, cmbWielkosc, cmbSlupki, cmbMiesiace, m_view, btnKopiuj, btnZapisz, btnDrukuj })
        w->setFocusPolicy(w == m_view ? Qt::NoFocus : Qt::StrongFocus);
    setTabOrder(cmbRodzaj, cmbWielkosc);
    setTabOrder(cmbWielkosc, cmbSlupki);
    setTabOrder(cmbSlupki, cmbMiesiace);
    setTabOrder(cmbMiesiace, btnKopiuj);
    setTabOrder(btnKopiuj, btnZapisz);
    setTabOrder(btnZapisz, btnDrukuj);
    setTabOrder(btnDrukuj, btnZamknij);
}

void ChartWindow::viewChanged()
{
    m_stale = true;
    // A hidden window is brought up to date when it is shown again.
    if (isVisible() && !m_updateTimer->isActive())
        m_updateTimer->start();
}

void ChartWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on changes made while the window was hidden, as viewChanged did not start the
    // timer then.
    if (m_stale && !m_updateTimer->isActive())
        m_updateTimer->start();
}

void ChartWindow::updateNow()
{
    // Stopped in case a timeout is still pending when this is called directly, so the same update
    // does not run twice.
    m_updateTimer->stop();
    const ChartInput input = m_input();
    m_site = input.site;
    m_unit = input.unit;
    setWindowTitle(QStringLiteral("Wykres – %1").arg(input.site));
    // Set before rebuilding, since the pie dimension takes effect only in the rebuild.
    m_data.setPieDimension(input.pieDimension);
    // Without shown positions the sums from the last rebuild are kept and only the site, unit and
    // title change.
    if (input.shown)
        m_data.rebuild(*input.shown);
    m_stale = false;
    ++m_updates;
    draw();
}

void ChartWindow::setShape(ChartShape shape)
{
    // The setters change a display choice and redraw from the sums already built, without asking
    // the input again.
    m_shape = shape;
    draw();
}

void ChartWindow::setMeasure(ChartMeasure measure)
{
    m_measure = measure;
    draw();
}

void ChartWindow::setStacked(bool stacked)
{
    m_stacked = stacked;
    draw();
}

void ChartWindow::setMonthNames(MonthNames names)
{
    m_monthNames = names;
    draw();
}

ChartMeasure ChartWindow::shownMeasure() const
{
    // A chosen quantity falls back to value while quantities cannot be summed; m_measure is kept,
    // so the chart returns to quantity once the units allow it.
    return m_measure == ChartMeasure::Quantity && m_data.quantityOffered() ? ChartMeasure::Quantity
                                                                           : ChartMeasure::Value;
}

QColor ChartWindow::kindColor(ChartKind kind)
{
    switch (kind) {
    case ChartKind::PZ:
        return QColor(0x1f, 0x5f, 0xbf); // receipts: blue
    case ChartKind::RW:
        return QColor(0xe6, 0x7e, 0x12); // issues: orange
    case ChartKind::ZW:
        return QColor(0x2e, 0x9e, 0x3a); // returns: green
    case ChartKind::Other:
        return QColor(0x8c, 0x8c, 0x8c);
    }
    return Qt::black;
}

QColor ChartWindow::sliceColor(int slice, bool rest)
{
    static const QRgb palette[]
        = { 0x1f5fbf, 0xe67e12, 0x2e9e3a, 0xc0392b, 0x8e44ad, 0x16a0a8, 0xd4ac0d, 0xd35f9f, 0x6d4c41 };
    if (rest)
        return QColor(0xb0, 0xb0, 0xb0);
    // At most kLargestSlices + 1 = 9 own slices come first, so the 9 colours never repeat within a
    // pie; the rest slice is always grey.
    return QColor(palette[size_t(slice) % std::size(palette)]);
}

void ChartWindow::showChoices()
{
    // Called on every draw, so the combos follow the state even where it changed other than
    // through them, and a disabled quantity item is never left current.
    const bool bars = m_shape == ChartShape::Bars;
    cmbRodzaj->setCurrentIndex(bars ? kBarsItem : kPieItem);
    cmbRodzaj->setItemText(kPieItem,
        QStringLiteral("kołowy: wartość wg: %1").arg(summaryDimensionCaption(m_data.pieDimension())));
    cmbWielkosc->setEnabled(bars);
    cmbSlupki->setEnabled(bars);
    cmbMiesiace->setEnabled(bars);
    // Quantity is offered only when it can be summed.
    if (auto *items = qobject_cast<QStandardItemModel *>(cmbWielkosc->model())) {
        if (QStandardItem *quantity = items->item(kQuantityItem))
            quantity->setEnabled(m_data.quantityOffered());
    }
    cmbWielkosc->setCurrentIndex(shownMeasure() == ChartMeasure::Quantity ? kQuantityItem : kValueItem);
    cmbSlupki->setCurrentIndex(m_stacked ? kStackedItem : kSideBySideItem);
    cmbMiesiace->setCurrentIndex(m_monthNames == MonthNames::Polish ? kPolishMonthsItem : kNumberMonthsItem);

    QStringList notes;
    if (m_data.positionCount() == 0) {
        notes << QStringLiteral(
            "Brak pozycji do pokazania: zmień budowę lub filtry w oknie bazy materiałów.");
    } else if (bars && !m_data.quantityOffered()) {
        QString note = m_data.quantityUnavailableReason();
        if (m_measure == ChartMeasure::Quantity)
            note += QStringLiteral(" Pokazano wartość.");
        notes << note;
    } else if (!bars) {
        notes << m_data.pieNote();
    }
    // The pie note is empty when nothing was left out; removing empty notes keeps the label hidden
    // then.
    notes.removeAll(QString());
    lblUwaga->setText(notes.join(QLatin1Char(' ')));
    lblUwaga->setVisible(!notes.isEmpty());
}

void ChartWindow::clearChart()
{
    m_chart->removeAllSeries();
    // The axes are removed and deleted one by one, since removing an axis hands it back to the
    // caller.
    for (QAbstractAxis *axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
}

void ChartWindow::draw()
{
    showChoices();
    // Emptied first, so each draw adds series and axes to a chart that has none.
    clearChart();
    if (m_shape == ChartShape::Bars)
        drawBars();
    else
        drawPie();
}

void ChartWindow::drawBars()
{
    const bool quantity = shownMeasure() == ChartMeasure::Quantity;
    const QString what = quantity ? QStringLiteral("Ilość netto") : QStringLiteral("Wartość netto");
    m_chart->setTitle(QStringLiteral("%1 wg miesięcy daty dokumentu – %2").arg(what, m_site));

    QAbstractBarSeries *series = m_stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries)
                                           : static_cast<QAbstractBarSeries *>(new QBarSeries);
    const std::vector<ChartMonth> &months = m_data.months();
    QStringList categories;
    for (const ChartMonth &m : months)
        categories << chartMonthLabel(m, m_monthNames);
    // The lowest and highest bar, or stack of bars.
    std::vector<double> up(months.size());
    std::vector<double> down(months.size());
    double low = 0;
    double high = 0;
    for (int k = 0; k < kChartKindCount; ++k) {
        const auto kind = ChartKind(k);
        // The Inne series is left out when no position has another kind, but PZ, RW and ZW are
        // always drawn.
        if (kind == ChartKind::Other && !m_data.hasKind(kind))
            continue;
        auto *set = new QBarSet(chartKindName(kind));
        set->setColor(kindColor(kind));
        set->setBorderColor(kindColor(kind).darker(130));
        for (size_t i = 0; i < months.size(); ++i) {
            const double v = quantity ? months[i].quantity[size_t(k)] : months[i].value[size_t(k)];
            set->append(v);
            (v >= 0 ? up : down)[i] += v;
            low = std::min(low, m_stacked ? down[i] : v);
            high = std::max(high, m_stacked ? up[i] : v);
        }
        const QString kindName = chartKindName(kind);
        connect(set, &QBarSet::hovered, this, [this, set, kindName, quantity](bool on, int index) {
            if (!on) {
                QToolTip::hideText();
                return;
            }
            // The bar's index is the month's position in months(), the same order the categories
            // were made in.
            const ChartMonth &m = m_data.months().at(size_t(index));
            QToolTip::showText(QCursor::pos(),
                QStringLiteral("%1, %2: %3")
                    .arg(kindName, chartMonthLabel(m, m_monthNames),
                        quantity ? quantityText(set->at(index)) : moneyText(set->at(index))));
        });
        series->append(set);
    }
    m_chart->addSeries(series);

    auto *monthAxis = new QBarCategoryAxis;
    monthAxis->setTitleText(QStringLiteral("Miesiąc"));
    monthAxis->append(categories);
    // More than 12 months are labelled upright so that the labels do not overlap.
    monthAxis->setLabelsAngle(categories.size() > 12 ? -90 : 0);
    m_chart->addAxis(monthAxis, Qt::AlignBottom);
    series->attachAxis(monthAxis);

    // Quantities are written with up to 3 decimals and values with up to 2, as in the tooltips.
    auto *values = valueAxis(low, high, quantity ? 3 : 2);
    values->setTitleText(quantity && !m_unit.isEmpty() ? QStringLiteral("%1 [%2]").arg(what, m_unit) : what);
    m_chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
}

void ChartWindow::drawPie()
{
    m_chart->setTitle(QStringLiteral("Wartość netto wg: %1 – %2")
                          .arg(summaryDimensionCaption(m_data.pieDimension()), m_site));
    auto *series = new QPieSeries;
    const std::vector<ChartSlice> &slices = m_data.slices();
    // Shares are taken of the slices' own sum, so the percentages of the drawn pie add up to 100
    // even when groups are left out.
    double total = 0;
    for (const ChartSlice &s : slices)
        total += s.value;
    for (size_t i = 0; i < slices.size(); ++i) {
        const ChartSlice &s = slices[i];
        const double share = total > 0 ? 100 * s.value / total : 0;
        QPieSlice *slice
            = series->append(QStringLiteral("%1%").arg(QLocale().toString(share, 'f', 1)), s.value);
        slice->setColor(sliceColor(int(i), s.rest));
        slice->setBorderColor(Qt::white);
        // Slices under 3 percent get no label, so that small slices do not crowd their neighbours.
        slice->setLabelVisible(share >= 3);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        // The whole name, which the legend may cut, and the value on the slice itself.
        const QString tip = QStringLiteral("%1: %2 (%3%)")
                                .arg(s.label, moneyText(s.value), QLocale().toString(share, 'f', 1));
        connect(slice, &QPieSlice::hovered, this, [tip](bool on) {
            if (on)
                QToolTip::showText(QCursor::pos(), tip);
            else
                QToolTip::hideText();
        });
    }
    series->setPieSize(0.7);
    m_chart->addSeries(series);
    // The legend gives each slice its value, then its name (cut first when the room is
    // short) and, for the rest, how many groups it holds.
    const QList<QLegendMarker *> markers = m_chart->legend()->markers(series);
    // The markers follow the slices' order of appending; the bound on both sizes keeps either list
    // from being read past its end.
    for (qsizetype i = 0; i < markers.size() && size_t(i) < slices.size(); ++i) {
        const ChartSlice &s = slices[size_t(i)];
        QString name = legendName(s.label);
        if (s.rest)
            name += QStringLiteral(" (%1)").arg(groupsText(s.groups));
        markers[i]->setLabel(QStringLiteral("%1 – %2").arg(moneyText(s.value), name));
    }
    m_chart->legend()->setVisible(true);
    m_chart->legend()->setAlignment(Qt::AlignRight);
}

QString ChartWindow::suggestedFileName(const QString &extension) const
{
    QString name = windowTitle();
    // The title "Wykres – site" has its colons and slashes turned into dashes, so a site name
    // cannot add folders or an invalid character to the file name.
    for (const QChar bad : { QLatin1Char(':'), QLatin1Char('/'), QLatin1Char('\\') })
        name.replace(bad, QLatin1Char('-'));
    return name + extension;
}

void ChartWindow::copyImage()
{
    // At the default scale of 2, for a sharper image than the screen shows.
    QGuiApplication::clipboard()->setImage(chartImage(*m_view));
}

void ChartWindow::saveAs()
{
    const QString path = askSaveFile(suggestedFileName(QStringLiteral(".png")));
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored when this returns, and also when saveChartFile throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    saveChartFile(*m_view, path, m_chart->title());
}

void ChartWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Landscape is only the default; the print dialog can change it before anything is drawn.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(suggestedFileName(QStringLiteral(".pdf")));
    if (!askPrinter(printer))
        return;
    printChart(*m_view, printer);
}
