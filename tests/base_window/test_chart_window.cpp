// "Wykres" from the base window: the chart window's series hold the chart data's
// figures, it is drawn (rendered offscreen to a PNG with the series' colours), it
// follows the base window's filters and site with one update per burst of changes, and
// it copies, saves and prints what it shows.

#include "base_window/chart_output.h"
#include "base_window/chart_window.h"
#include "base_window/filter_panel_widget.h"
#include "data/errors.h"
#include "tests/base_window/window_fixture.h"
#include <QLineEdit>

#include <QAccessible>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

// Returns the chart's series as a bar series only when there is exactly one and it is a bar
// series. A pie, no series or several series give null.
QAbstractBarSeries *barSeries(const ChartWindow &chart)
{
    const QList<QAbstractSeries *> series = chart.chart()->series();
    return series.size() == 1 ? qobject_cast<QAbstractBarSeries *>(series.front()) : nullptr;
}

// Per set (by its kind's name), its values month by month.
std::map<QString, std::vector<double>> barValues(const ChartWindow &chart)
{
    std::map<QString, std::vector<double>> out;
    // When barSeries finds nothing, for instance while a pie is shown, the map stays empty. A
    // comparison with expected bars then fails instead of dereferencing null.
    if (QAbstractBarSeries *series = barSeries(chart)) {
        for (const QBarSet *set : series->barSets()) {
            std::vector<double> &values = out[set->label()];
            for (int i = 0; i < set->count(); ++i)
                values.push_back(set->at(i));
        }
    }
    return out;
}

// The labels of the first horizontal bar-category axis are the month captions. If no such axis
// exists, the list is empty.
QStringList monthCategories(const ChartWindow &chart)
{
    for (QAbstractAxis *axis : chart.chart()->axes(Qt::Horizontal)) {
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
            return categories->categories();
    }
    return {};
}

// Takes the title of the first vertical axis of any axis type, because the loop returns on its
// first pass. The result is empty only when the chart has no vertical axis.
QString valueAxisTitle(const ChartWindow &chart)
{
    for (QAbstractAxis *axis : chart.chart()->axes(Qt::Vertical))
        return axis->titleText();
    return {};
}

// How many pixels of exactly this colour the image has inside the rectangle.
int pixelsOf(const QImage &image, const QColor &color, const QRect &area)
{
    // Converting to RGB32 lets rgb() compare only the colour, whatever format the image was saved
    // in. Anti-aliased edge pixels differ from the exact colour and are not counted.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    // Clipping keeps the loops inside the image when a scaled plot rectangle reaches past its
    // edge. QRect's right() and bottom() are inclusive, so the loops use <=.
    const QRect inside = area.intersected(rgb.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += rgb.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
    }
    return count;
}

// Samples every second pixel in each direction, a quarter of the image. That is enough to tell a
// drawn chart from a nearly blank image.
int distinctColours(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < rgb.height(); y += 2) {
        for (int x = 0; x < rgb.width(); x += 2)
            colours.insert(rgb.pixel(x, y));
    }
    return int(colours.size());
}

// Builds on WindowTest, whose open(), m_window and m_dir give the base window and a directory for
// files.
class ChartWindowTest : public WindowTest
{
protected:
    // Opens the base window on the lines and clicks "Wykres". It returns the chart window only
    // after it is exposed and has made its first update.
    ChartWindow &openChart(const QList<Line> &lines)
    {
        TFormWyborBudowy &w = open(lines);
        QTest::mouseClick(w.btnWykres, Qt::LeftButton);
        ChartWindow *chart = w.chartWindow();
        EXPECT_NE(chart, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chart));
        waitForUpdates(*chart, 1);
        return *chart;
    }

    // Polls for up to 2000 ms until the update count reaches count. It uses >= so an extra update
    // does not stall the wait, and the tests check exact counts themselves.
    static void waitForUpdates(const ChartWindow &chart, int count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return chart.updateCount() >= count; }, 2000));
        // Anything else queued in the same turn has run too.
        QCoreApplication::processEvents();
    }

    // The chart drawn offscreen as the clipboard and a PNG get it, and its plot area
    // in the image's pixels.
    static QImage render(ChartWindow &chart, QRect *plot = nullptr)
    {
        // With a scale of 2 the image is twice the viewport in each direction, which the size
        // checks rely on.
        const int scale = 2;
        const QImage image = chartImage(*chart.chartView(), scale);
        if (plot) {
            // plotArea is in chart coordinates, so it is multiplied by the same scale to fit the
            // image. A plot area starting at x 40 starts at pixel 80.
            const QRectF area = chart.chart()->plotArea();
            *plot = QRect(int(area.left() * scale), int(area.top() * scale), int(area.width() * scale),
                int(area.height() * scale));
        }
        return image;
    }
};

} // namespace

TEST_F(ChartWindowTest, theBarsHoldTheValuePerMonthAndKindOfTheShownPositions)
{
    ChartWindow &chart = openChart(kFivePositions);
    // With no site chosen in the base window, the title names all sites.
    EXPECT_EQ(chart.windowTitle(), QStringLiteral("Wykres – Wszystkie budowy"));
    EXPECT_FALSE(chart.isModal());
    // Opening makes exactly one update, not one per setting applied.
    EXPECT_EQ(chart.updateCount(), 1);

    EXPECT_EQ(monthCategories(chart), (QStringList { QStringLiteral("03.2003"), QStringLiteral("04.2003") }));
    EXPECT_TRUE(qobject_cast<QStackedBarSeries *>(barSeries(chart))) << "stacked at first";
    const auto values = barValues(chart);
    EXPECT_EQ(values,
        (std::map<QString, std::vector<double>> { { QStringLiteral("PZ"), { 120, 0 } },
            { QStringLiteral("RW"), { 800, 1000 } }, { QStringLiteral("ZW"), { 0, -12 } } }))
        << "returns below zero; no \"Inne\" without odd kinds";
    // The same as the model's, month by month.
    const std::vector<ChartMonth> &months = chart.data().months();
    ASSERT_EQ(months.size(), 2u);
    for (size_t i = 0; i < months.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(values.at(chartKindName(ChartKind(k)))[i], months[i].value[size_t(k)]);
    }
    EXPECT_EQ(valueAxisTitle(chart), QStringLiteral("Wartość netto"));
    // Round steps from below the returns to the top, grouped as the window groups.
    auto *axis = qobject_cast<QCategoryAxis *>(chart.chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->categoriesLabels(),
        (QStringList { QStringLiteral("-200"), QStringLiteral("0"), QStringLiteral("200"),
            QStringLiteral("400"), QStringLiteral("600"), QStringLiteral("800"), QStringLiteral("1 000") }));

    // Side by side, and the months by name.
    chart.cmbSlupki->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit chart.cmbSlupki->activated(1);
    EXPECT_FALSE(qobject_cast<QStackedBarSeries *>(barSeries(chart)));
    // Switching to side by side changes only the series type, not the values.
    EXPECT_EQ(barValues(chart), values);
    // Polish month names replace the "MM.yyyy" captions: "03.2003" becomes "mar 2003".
    chart.setMonthNames(MonthNames::Polish);
    EXPECT_EQ(
        monthCategories(chart), (QStringList { QStringLiteral("mar 2003"), QStringLiteral("kwi 2003") }));
}

TEST_F(ChartWindowTest, quantityIsOfferedOnlyForOneUnitAndTheWindowSaysWhy)
{
    ChartWindow &chart = openChart(kFivePositions);
    // Item 1 of the measure combo is the quantity entry. Its enabled flag shows whether the shown
    // positions share one unit.
    auto *items = qobject_cast<QStandardItemModel *>(chart.cmbWielkosc->model());
    ASSERT_NE(items, nullptr);
    EXPECT_FALSE(items->item(1)->isEnabled()) << "\"szt\" and \"t\" cannot be added up";
    EXPECT_TRUE(chart.lblUwaga->isVisibleTo(&chart));
    EXPECT_TRUE(chart.lblUwaga->text().contains(QStringLiteral("różne jednostki miary")));
    // Asking for quantity while it is disabled records the choice but keeps showing value, and the
    // note says so.
    chart.setMeasure(ChartMeasure::Quantity);
    EXPECT_EQ(chart.shownMeasure(), ChartMeasure::Value);
    EXPECT_TRUE(chart.lblUwaga->text().contains(QStringLiteral("Pokazano wartość.")));

    // Only "Droga": cement in tonnes.
    TFormWyborBudowy &w = *m_window;
    const QList<QListWidgetItem *> droga = w.ListaKodow->findItems(QStringLiteral("Droga"), Qt::MatchExactly);
    ASSERT_EQ(droga.size(), 1);
    // Choosing the site in the base window's list changes the chart's positions. The chart follows
    // with its second update.
    w.ListaKodow->setCurrentItem(droga.front());
    waitForUpdates(chart, 2);
    EXPECT_EQ(chart.windowTitle(), QStringLiteral("Wykres – Droga"));
    EXPECT_TRUE(items->item(1)->isEnabled());
    // Now that one unit remains, the earlier request for quantity takes effect without being asked
    // again.
    EXPECT_EQ(chart.shownMeasure(), ChartMeasure::Quantity) << "the choice kept while it could not be shown";
    EXPECT_EQ(barValues(chart),
        (std::map<QString, std::vector<double>> { { QStringLiteral("PZ"), { 0, 0 } },
            { QStringLiteral("RW"), { 2, 1.5 } }, { QStringLiteral("ZW"), { 0, 0 } } }));
    // The value axis title carries the common unit in brackets.
    EXPECT_EQ(valueAxisTitle(chart), QStringLiteral("Ilość netto [t]"));
    EXPECT_FALSE(chart.lblUwaga->isVisibleTo(&chart));
}

TEST_F(ChartWindowTest, renderedOffscreenTheChartShowsEachSeriesInItsColour)
{
    // Values of one order, so that every bar is many pixels high.
    const QList<Line> lines = {
        { "Most", "PZ", "Cegła", "Skład", "2003-03-01", "", "1.00", "100", "900.00" },
        { "Most", "RW", "Cegła", "Skład", "2003-03-05", "", "1.00", "50", "500.00" },
        { "Most", "ZW", "Cegła", "Skład", "2003-04-05", "", "1.00", "30", "300.00" },
        { "Droga", "RW", "Cegła", "Skład", "2003-05-05", "", "1.00", "70", "700.00" },
    };
    ChartWindow &chart = openChart(lines);
    QRect plot;
    const QImage bars = render(chart, &plot);
    const QString path = m_dir.filePath(QStringLiteral("slupki.png"));
    // The image is saved and read back, so the checks look at the PNG as written, not at the image
    // in memory.
    ASSERT_TRUE(bars.save(path, "PNG"));
    const QImage png(path);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), chart.chartView()->viewport()->size() * 2);
    EXPECT_GT(distinctColours(png), 20) << "not blank";
    // Each kind must fill over 400 pixels of exactly its colour inside the plot area.
    for (const ChartKind kind : { ChartKind::PZ, ChartKind::RW, ChartKind::ZW })
        EXPECT_GT(pixelsOf(png, ChartWindow::kindColor(kind), plot), 400) << qPrintable(chartKindName(kind));
    // With no odd kinds there is no "Inne" set, so its colour never appears.
    EXPECT_EQ(pixelsOf(png, ChartWindow::kindColor(ChartKind::Other), plot), 0);

    chart.setShape(ChartShape::Pie);
    const auto *pie = qobject_cast<QPieSeries *>(chart.chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    const std::vector<ChartSlice> &slices = chart.data().slices();
    // The pie has one slice per data slice, with equal values in the same order.
    ASSERT_EQ(pie->count(), int(slices.size()));
    for (int i = 0; i < pie->count(); ++i)
        EXPECT_DOUBLE_EQ(pie->slices()[i]->value(), slices[size_t(i)].value);
    const QImage pieImage = render(chart, &plot);
    for (int i = 0; i < pie->count(); ++i)
        EXPECT_GT(pixelsOf(pieImage, ChartWindow::sliceColor(i, false), pieImage.rect()), 400) << i;
    // Stacking means nothing for a pie, so the bar-layout choice is disabled.
    EXPECT_FALSE(chart.cmbSlupki->isEnabled());
}

TEST_F(ChartWindowTest, thePieGroupsByTheSummarysFirstLevelWhileItIsShownAndNamesWhatItLeavesOut)
{
    ChartWindow &chart = openChart(kFivePositions);
    chart.setShape(ChartShape::Pie);
    EXPECT_EQ(chart.data().pieDimension(), SummaryDimension::Material);
    EXPECT_TRUE(chart.chart()->title().startsWith(QStringLiteral("Wartość netto wg: Materiał")));

    // With the summary grouped by site first, the pie follows that first level. The change costs
    // one update.
    m_window->setGrouping({ SummaryDimension::Site, SummaryDimension::Material });
    waitForUpdates(chart, 2);
    EXPECT_EQ(chart.data().pieDimension(), SummaryDimension::Site);
    QStringList labels;
    for (const ChartSlice &s : chart.data().slices())
        labels << s.label;
    EXPECT_EQ(labels, (QStringList { QStringLiteral("Droga"), QStringLiteral("Most") }));
    // The shape combo's pie entry names the dimension it groups by.
    EXPECT_EQ(chart.cmbRodzaj->itemText(1), QStringLiteral("kołowy: wartość wg: Budowa"));

    // Without the group summary the pie goes back to grouping by material, with a third update.
    m_window->showGroupSummary(false);
    waitForUpdates(chart, 3);
    EXPECT_EQ(chart.data().pieDimension(), SummaryDimension::Material) << "positions shown: by material";
}

TEST_F(ChartWindowTest, itFollowsTheFiltersWithOneUpdatePerBurstAndNoneWhileHidden)
{
    ChartWindow &chart = openChart(kFivePositions);
    TFormWyborBudowy &w = *m_window;
    const int before = chart.updateCount();

    // Six keystrokes into the word filter, each a new view, in one turn of the event
    // loop: one update, with the last view.
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("cement"));
    EXPECT_EQ(chart.updateCount(), before) << "nothing made before the loop turns";
    waitForUpdates(chart, before + 1);
    // After waiting 50 ms more the count is still before + 1, so no late second update came.
    QTest::qWait(50);
    EXPECT_EQ(chart.updateCount(), before + 1);
    // The word "cement" leaves three positions, all RW. That is why only the RW bars keep values.
    EXPECT_EQ(chart.data().positionCount(), 3);
    EXPECT_EQ(barValues(chart),
        (std::map<QString, std::vector<double>> { { QStringLiteral("PZ"), { 0, 0 } },
            { QStringLiteral("RW"), { 800, 1000 } }, { QStringLiteral("ZW"), { 0, 0 } } }));
    EXPECT_TRUE(chart.data().quantityOffered()) << "only cement, in tonnes";

    // Closed, it does nothing; shown again, it catches up.
    chart.btnZamknij->click();
    EXPECT_FALSE(chart.isVisible());
    // Clearing the filter while the chart is hidden must not update it.
    w.PanelFiltr->editFiltrDlaSlowa->clear();
    QTest::qWait(50);
    EXPECT_EQ(chart.updateCount(), before + 1);
    // Reopening shows the same window, which makes one update to catch up with the cleared filter.
    QTest::mouseClick(w.btnWykres, Qt::LeftButton);
    EXPECT_EQ(w.chartWindow(), &chart) << "one chart window, shown again";
    waitForUpdates(chart, before + 2);
    EXPECT_EQ(chart.data().positionCount(), 5);

    // Closing the base window closes the chart with it.
    w.BitBtn2->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(chart.isVisible());
}

TEST_F(ChartWindowTest, copySaveAndPrintWriteWhatIsShown)
{
    ChartWindow &chart = openChart(kFivePositions);

    chart.btnKopiuj->click();
    // The clipboard gets the same twice-size rendering as render().
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), chart.chartView()->viewport()->size() * 2);
    EXPECT_GT(distinctColours(copied), 20);

    // Each extension is paired with the first bytes its format starts with. The upper-case ".PDF"
    // checks that the extension is matched regardless of letter case.
    const struct
    {
        const char *name;
        QByteArray start;
    } files[] = {
        { "wykres.png", QByteArray("\x89PNG") },
        { "wykres.svg", QByteArray("<?xml") },
        { "wykres.PDF", QByteArray("%PDF") },
    };
    QString asked;
    for (const auto &f : files) {
        const QString path = m_dir.filePath(QString::fromLatin1(f.name));
        // The hook stands in for the save dialog. It records the suggested name and returns this
        // round's path while the click runs.
        chart.askSaveFile = [&](const QString &suggested) {
            asked = suggested;
            return path;
        };
        chart.btnZapisz->click();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.name;
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith(f.start)) << f.name;
        // Over 1000 bytes means a chart was written, not an empty file.
        EXPECT_GT(bytes.size(), 1000) << f.name;
    }
    // The suggested name is the window title with ".png".
    EXPECT_EQ(asked, QStringLiteral("Wykres – Wszystkie budowy.png"));
    QFile svg(m_dir.filePath(QStringLiteral("wykres.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString svgText = QString::fromUtf8(svg.readAll());
    // A text of the chart found in the SVG shows the labels were written as text.
    EXPECT_TRUE(svgText.contains(QStringLiteral("Wartość netto wg miesięcy"))) << "text, not pixels";
    // No file name in the directory may contain "tmp" after the saves.
    EXPECT_FALSE(
        QDir(m_dir.path()).entryList(QDir::Files).join(QLatin1Char(' ')).contains(QStringLiteral("tmp")))
        << "no temporary file left";

    // An extension that names no format: nothing written, a message that says what to choose.
    const QString jpeg = m_dir.filePath(QStringLiteral("wykres.jpg"));
    // ".jpg" is none of the three formats, so saveAs must throw a UserError and must not return.
    chart.askSaveFile = [&](const QString &) { return jpeg; };
    try {
        chart.saveAs();
        ADD_FAILURE() << "saved a .jpg";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral(".png, .svg lub .pdf"))) << qPrintable(e.message());
    }
    EXPECT_FALSE(QFile::exists(jpeg));

    // Printing: the dialog's printer gets one page.
    const QString printed = m_dir.filePath(QStringLiteral("wydruk.pdf"));
    bool dialogShown = false;
    // The hook stands in for the print dialog. It checks that the printer comes landscape,
    // redirects it to a PDF file and returns true as an accepted dialog.
    chart.askPrinter = [&](QPrinter &printer) {
        dialogShown = true;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    chart.btnDrukuj->click();
    EXPECT_TRUE(dialogShown);
    QFile pdf(printed);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // A cancelled dialog prints nothing.
    QFile::remove(printed);
    // Returning false acts as a cancelled dialog, so no file may appear.
    chart.askPrinter = [](QPrinter &) { return false; };
    chart.btnDrukuj->click();
    EXPECT_FALSE(QFile::exists(printed));
}

TEST_F(ChartWindowTest, tabWalksTheChoicesThenTheButtonsAndEachHasAName)
{
    ChartWindow &chart = openChart(kFivePositions);
    chart.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
    chart.cmbRodzaj->setFocus();
    QStringList chain;
    // Tabs through at most 20 widgets and stops when focus comes back to the first. A chain that
    // never closes would stop after 20 steps and fail the comparison.
    for (int step = 0; step < 20; ++step) {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        if (!chain.isEmpty() && w->objectName() == chain.front())
            break;
        chain << w->objectName();
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(w);
        // The accessible name must be non-empty after removing the "&" mnemonic marks and blanks.
        EXPECT_FALSE(spoken && spoken->text(QAccessible::Name).remove(QLatin1Char('&')).trimmed().isEmpty())
            << qPrintable(w->objectName()) << " has no name";
        QTest::keyClick(w, Qt::Key_Tab);
    }
    EXPECT_EQ(chain,
        (QStringList { QStringLiteral("cmbRodzaj"), QStringLiteral("cmbWielkosc"),
            QStringLiteral("cmbSlupki"), QStringLiteral("cmbMiesiace"), QStringLiteral("btnKopiuj"),
            QStringLiteral("btnZapisz"), QStringLiteral("btnDrukuj"), QStringLiteral("btnZamknij") }));
}

TEST_F(ChartWindowTest, theSaveDialogOffersPngSvgAndPdfAndAChosenTypeRenamesTheFile)
{
    ChartWindow &chart = openChart(kFivePositions);
    // seen is filled while saveAs runs. It then holds the offered filters, the suggested name and
    // the name after picking the next type.
    SaveDialogSeen seen;
    seeSaveDialogSoon(seen);
    chart.saveAs();
    EXPECT_EQ(seen.filters,
        (QStringList { QStringLiteral("obraz PNG (*.png)"), QStringLiteral("rysunek SVG (*.svg)"),
            QStringLiteral("dokument PDF (*.pdf)") }));
    EXPECT_EQ(seen.name, QStringLiteral("Wykres – Wszystkie budowy.png"));
    // Choosing the next type swaps the extension: ".png" becomes ".svg".
    EXPECT_EQ(seen.nameAfterNextType, QStringLiteral("Wykres – Wszystkie budowy.svg"));
}
