// The views over a base read from files take their texts and numbers from the element
// list's columns: the summaries by dimension, the column value filters, the opening stock,
// every sort (the column-title sort too), the chart and the cells make no element object however many rows
// they pass over, and they give what they give over a list whose every column was made at once.

#include "base_window/chart_data.h"
#include "base_window/column_sort.h"
#include "base_window/column_value_filters.h"
#include "base_window/dimension_summary.h"
#include "base_window/material_base_model.h"
#include "base_window/saved_view.h"
#include "common/qt_print.h"
#include "data/errors.h"
#include "element_fixture.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// kLines is the row count of the generated file; the tests check the list's Count against it and
// sample cells at positions 1, kLines / 2 and kLines.
constexpr int kLines = 3000;

// Sites, kinds, units that differ in letter case and trailing blanks, months over two
// years, undated rows, rows without a supplier: every grouping has several groups.
QByteArray exportFile()
{
    // Each array is indexed by lp modulo its own size, so the cycles of 4 and 5 mix into many
    // combinations; lp = 5 gives site "Droga" (5 % 4 = 1), kind "RW", name "Cement" (5 % 5 = 0)
    // and unit "t".
    const char *sites[] = { "Most", "Droga", "Szkoła", "" };
    const char *kinds[] = { "PZ", "RW", " zw", "rw " };
    const char *names[] = { "Cement", "Cegła", "cegła", "Żwir", "Piasek" };
    const char *units[] = { "t", "t ", "szt", "SZT", "kg" };
    const char *suppliers[] = { "Skład", "Łódź", "", "Baza " };
    // One header line comes before the rows, and every line ends in CRLF.
    QByteArray content = "Zestawienie\r\n";
    for (int lp = 1; lp <= kLines; ++lp) {
        // month runs from 0 to 13, so month / 12 puts 12 and 13 in the second year: lp = 13 gives
        // 2003, calendar month 2. The day lp % 28 + 1 stays within 1..28, which is valid in every
        // month.
        const int month = lp % 14;
        // Every 17th row gets an empty date, which gives the undated rows.
        const QByteArray date = lp % 17 == 0
            ? QByteArray()
            : QDate(2002 + month / 12, month % 12 + 1, lp % 28 + 1).toString(Qt::ISODate).toLatin1();
        // The decimal fields use a dot: lp = 1 gives "2.25", "1.5" and "6.10". Every 13th row
        // leaves the later date empty, and the remaining fields cycle with lp modulo 7, 23, 3 and
        // 4.
        const QList<QByteArray> f
            = { QByteArray::number(lp), cp("cel"), kinds[lp % 4], QByteArray::number(lp % 37),
                  QByteArray::number(lp % 5), date, "x", "y", "IDX " + QByteArray::number(lp % 7),
                  cp(names[lp % 5]), units[lp % 5], QByteArray::number(lp % 9 + 1) + ".25",
                  QByteArray::number(lp % 11) + ".5", QByteArray::number((lp % 9 + 1) * 3) + ".10",
                  cp(suppliers[lp % 4]), "FV " + QByteArray::number(lp % 23),
                  lp % 13 == 0 ? QByteArray() : QDate(2003, 1, lp % 28 + 1).toString(Qt::ISODate).toLatin1(),
                  cp(lp % 3 ? "Ewa" : "Jan"), cp(sites[lp % 4]) };
        content += f.join('\t') + "\r\n";
    }
    return content;
}

// A list read from the file with the model, summary and value filters over it.
struct View
{
    // Members are built in declaration order, so elements and model already exist when filters and
    // summary take them here.
    explicit View(const QString &file, bool everyColumnFirst)
        : filters(elements, model)
        , summary(elements)
    {
        elements.WczytajPlik(file);
        // With everyColumnFirst, every text column is built right after reading. This gives the
        // reference list that the lazily built one is compared against.
        if (everyColumnFirst)
            elements.makeAllTextColumns();
        model.setDecimalPoint(QLatin1Char(','));
        model.setToday(QDate(2004, 6, 1));
        model.setPreparesInBackground(false);
        // Loading with an empty argument and picking the initial site come before the row hooks
        // are set, so the hooks act only on later ZmianaFiltru calls.
        model.load({});
        model.selectInitialSite();
        // Both hook pairs capture this, so the model calls this View's filters and columnSort;
        // copying or moving a View would leave the model pointing at the old one. The second
        // lambda of each pair appends the text fields its hook reads.
        model.setRowFilter([this](TIntArray &rows) { filters.apply(rows); },
            [this](std::vector<TextField> &fields) { filters.addTextFieldsRead(fields); });
        model.setRowOrder([this](TIntArray &rows) { return columnSort.sort(rows); },
            [this](std::vector<TextField> &fields) { columnSort.addTextFieldsRead(fields); });
        summary.setDecimalPoint(QLatin1Char(','));
    }

    // Every row of the summary by `grouping` over what the model shows, with the
    // opening stock when "od daty" is on.
    QStringList grouped(const SummaryGrouping &grouping)
    {
        summary.setGrouping(grouping);
        TIntArray opening { 1000, 1000, 1 };
        // OpeningPositions fills opening and returns whether opening stock applies; rebuild gets a
        // null pointer otherwise.
        const bool withOpening = OpeningPositions(elements, model.shownFilterArgs(), opening);
        summary.rebuild(model.ShownRows(), withOpening ? &opening : nullptr);
        QStringList rows;
        for (int row = 0; row < summary.rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < summary.columnCount(); ++c)
                cells << summary.cellText(c, row);
            // Joining a row's cells with '|' turns each summary row into one string, so two views
            // compare with a single list equality.
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The values each column offers among the rows the panel leaves, a choice of some
    // of them applied, and the shown table's text.
    QStringList filtered()
    {
        QStringList out;
        TIntArray rows { 1000, 1000, 1 };
        // Filtruj over the model's shown filter arguments gives the rows the filter panel leaves,
        // before any value filter applies.
        elements.Filtruj(model.shownFilterArgs(), rows);
        for (int column = 0; column < MaterialColumnCount; ++column) {
            out << QStringLiteral("column %1 more than 300: %2")
                       .arg(column)
                       .arg(filters.hasMoreValuesThan(column, rows, ColumnValueFilters::kListLimit));
            QStringList chosen;
            int k = 0;
            for (const ColumnValueFilters::ValueCount &v : filters.distinctValues(column, rows)) {
                out << v.text + QLatin1Char('=') + QString::number(v.count);
                // k++ % 2 == 0 picks the 1st, 3rd, 5th… value; with values a, b, c, d the choice
                // is a and c.
                if (k++ % 2 == 0)
                    chosen << v.text;
            }
            filters.setValues(column, chosen);
            // ZmianaFiltru makes the model apply the new choice before the table is read.
            model.ZmianaFiltru();
            out << shownTable();
            // Clearing the column before the next one keeps each column's choice applied alone.
            filters.clear(column);
        }
        // Finally two range filters apply together: value between 10 and 20, and document date
        // from 1 May 2002 with no upper end.
        filters.setRange(ColWartosc, 10, 20);
        filters.setRange(ColDataDokumentu, day(2002, 5, 1), std::nullopt);
        model.ZmianaFiltru();
        out << shownTable();
        // clearAll leaves no value filter, so the test's later steps start unfiltered.
        filters.clearAll();
        return out;
    }

    QString shownTable() const
    {
        // Cells are appended into one UTF-8 std::string and converted to QString once, with '|'
        // after every cell and '\n' after every row.
        std::string text;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < MaterialColumnCount; ++column) {
                model.appendCellUtf8(column, row, text);
                text += '|';
            }
            text += '\n';
        }
        return QString::fromStdString(text);
    }

    // elements is declared first because model, filters, summary and columnSort take it in their
    // initializers.
    TElementy elements;
    MaterialBaseModel model { elements };
    ColumnValueFilters filters;
    DimensionSummary summary;
    ColumnSort columnSort { elements };
};

// Positions are joined with spaces, so two orders compare as one byte string.
QByteArray shownPositions(const MaterialBaseModel &model)
{
    QByteArray out;
    for (const int32_t position : model.ShownRows())
        out += QByteArray::number(position) + ' ';
    return out;
}

// The chart's months and slices as text, every number in full.
QStringList chartText(const ChartData &chart)
{
    QStringList out;
    for (const ChartMonth &m : chart.months()) {
        QString line = QStringLiteral("%1-%2").arg(m.year).arg(m.month);
        // Each kind prints quantity and value with 17 significant digits, so any difference
        // between two doubles shows in the text.
        for (int k = 0; k < kChartKindCount; ++k)
            line += QStringLiteral(" %1/%2")
                        .arg(m.quantity[size_t(k)], 0, 'g', 17)
                        .arg(m.value[size_t(k)], 0, 'g', 17);
        out << line;
    }
    // Each slice prints its label, value, group count, and ", rest" when its rest flag is set.
    for (const ChartSlice &slice : chart.slices())
        out << QStringLiteral("%1=%2 (%3%4)")
                   .arg(slice.label)
                   .arg(slice.value, 0, 'g', 17)
                   .arg(slice.groups)
                   .arg(slice.rest ? QStringLiteral(", rest") : QString());
    out << chart.quantityUnavailableReason() << chart.pieNote();
    return out;
}

// The export file the tests read, in a folder of its own.
class ViewsReadColumns : public ::testing::Test
{
protected:
    // Each test gets a fresh file in its own temporary folder; a failed open stops the test before
    // anything is read.
    void SetUp() override
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exportFile());
    }

    // dir is declared before file so that file's initializer uses a folder that already exists.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("baza.rw"));
};

} // namespace

TEST_F(ViewsReadColumns, noElementObjectAndTheSameResultsAsWithEveryColumnMade)
{
    // lazy builds columns only as views ask for them; made builds them all at load.
    View lazy(file, false);
    View made(file, true);
    ASSERT_EQ(lazy.elements.Count(), kLines);
    // Right after loading, the lazy list has no Nazwa text ids. This shows that loading itself did
    // not build that column.
    EXPECT_FALSE(lazy.elements.hasTextIds(TextField::Nazwa)) << "the columns come as the views need them";

    std::vector<SummaryGrouping> groupings;
    // Each dimension is tried alone and paired with the dimension three further on, wrapping
    // around; with five dimensions, dimension 3 pairs with 1.
    for (int first = 0; first < kSummaryDimensionCount; ++first) {
        groupings.push_back({ SummaryDimension(first), std::nullopt });
        groupings.push_back(
            { SummaryDimension(first), SummaryDimension((first + 3) % kSummaryDimensionCount) });
    }
    FilterPanel from;
    from.pickDate(true, QDate(2002, 9, 1));
    FilterPanel word;
    word.typeText(FilterText::Word, QStringLiteral("ceg"));
    struct Step
    {
        const char *name;
        FilterPanel panel;
        SortOrder order;
    };
    // Each step sets the same panel and sort order on both views before everything is compared.
    const Step steps[] = {
        { "no filter, wg Lp", FilterPanel {}, SortOrder::WgLp },
        { "od daty (the opening stock), wg Nazwy", from, SortOrder::WgNazwy },
        { "a word, wg dokumentu", word, SortOrder::WgDokumentu },
    };
    for (const Step &step : steps) {
        for (View *v : { &lazy, &made }) {
            v->model.setFilterPanel(step.panel);
            v->model.chooseSortOrder(step.order);
        }
        TIntArray opening { 1000, 1000, 1 };
        // The check runs only when the "od daty" panel makes opening stock apply.
        if (OpeningPositions(lazy.elements, lazy.model.shownFilterArgs(), opening)) {
            EXPECT_GT(opening.Count(), 0) << step.name << ": positions before the date";
        }
        for (const SummaryGrouping &g : groupings)
            ASSERT_EQ(lazy.grouped(g), made.grouped(g))
                << step.name << ": " << qPrintable(summaryGroupingName(g));
        ASSERT_EQ(lazy.filtered(), made.filtered()) << step.name;
        for (int column = 0; column < MaterialColumnCount; ++column) {
            // Cells are sampled at the first, middle and last position of every column.
            for (const int32_t position : { 1, kLines / 2, kLines }) {
                ASSERT_EQ(lazy.model.elementCellText(column, position),
                    made.model.elementCellText(column, position))
                    << step.name << " column " << column << " position " << position;
            }
        }
    }
    lazy.model.setSummaryShown(true);
    EXPECT_GT(lazy.model.ShownRows().Count(), 0);
    // The element object count covers the whole test, across every step above and the shown
    // summary.
    EXPECT_EQ(lazy.elements.elementObjectCount(), 0) << "a pass over the positions made element objects";
}

TEST_F(ViewsReadColumns, aGroupingReadsNoTextFieldBeyondThoseItNames)
{
    // The columns a grouping names are made while loading, so that it reads its files
    // once: it must need no other.
    for (int first = 0; first < kSummaryDimensionCount; ++first) {
        // second = -1 stands for a grouping with one dimension; the same dimension is never paired
        // with itself.
        for (int second = -1; second < kSummaryDimensionCount; ++second) {
            if (second == first)
                continue;
            SummaryGrouping grouping { SummaryDimension(first), std::nullopt };
            if (second >= 0)
                grouping.second = SummaryDimension(second);
            const std::vector<TextField> named = DimensionSummary::textFieldsOf(grouping);
            // A fresh list per grouping keeps fields read by an earlier grouping from counting
            // against this one.
            TElementy elements;
            elements.WczytajPlik(file);
            DimensionSummary summary(elements);
            summary.setGrouping(grouping);
            TIntArray all { 1000, 1000, 1 };
            elements.Filtruj(FiltrujArgs {}, all);
            summary.rebuild(all, nullptr);
            // The cell texts are discarded: the calls exist only so the summary reads whatever
            // rendering its cells needs.
            for (int row = 0; row < summary.rowCount(); ++row) {
                for (int c = 0; c < summary.columnCount(); ++c)
                    summary.cellText(c, row);
            }
            for (int f = 0; f < kTextFieldCount; ++f) {
                const bool isNamed = std::find(named.begin(), named.end(), TextField(f)) != named.end();
                // Any text field that has text ids must be one the grouping names.
                EXPECT_TRUE(isNamed || !elements.hasTextIds(TextField(f)))
                    << qPrintable(summaryGroupingName(grouping)) << ": field " << f << " read but not named";
            }
        }
    }
}

TEST_F(ViewsReadColumns, columnSortChartAndASavedViewsValueFiltersMakeNoElementObject)
{
    View lazy(file, false);
    View made(file, true);

    // The value filters as a saved view keeps them, read back from its items.
    SavedView saved;
    saved.name = QStringLiteral("Cegły i tony");
    saved.columnValues
        << ColumnValueChoice { .column = ColNazwa,
               .values = { QStringLiteral("Cegła"), QStringLiteral("cegła"), QStringLiteral("Piasek") } }
        << ColumnValueChoice { .column = ColJm, .values = { QStringLiteral("t"), QStringLiteral("szt") } }
        << ColumnValueChoice { .column = ColWartosc, .range = true, .from = 6.0, .to = std::nullopt };
    QString damage;
    // The choices go through savedViewItems and back; damage receives the reason if reading the
    // items fails.
    const std::optional<SavedView> restored = savedViewFromItems(savedViewItems(saved), damage);
    ASSERT_TRUE(restored) << qPrintable(damage);
    ASSERT_EQ(restored->columnValues, saved.columnValues);

    // The unfiltered order is taken before any filter, to prove the restored filters change what
    // is shown.
    const QByteArray unfiltered = shownPositions(lazy.model);
    for (View *v : { &lazy, &made }) {
        // Range choices go to setRange, and the others to setValues with their listed texts.
        for (const ColumnValueChoice &choice : restored->columnValues) {
            if (choice.range)
                v->filters.setRange(choice.column, choice.from, choice.to);
            else
                v->filters.setValues(choice.column, choice.values);
        }
        v->model.ZmianaFiltru();
    }
    const QByteArray filtered = shownPositions(lazy.model);
    EXPECT_EQ(filtered, shownPositions(made.model));
    EXPECT_FALSE(filtered.isEmpty());
    EXPECT_NE(filtered, unfiltered) << "the restored value filters leave some rows out";
    EXPECT_EQ(lazy.shownTable(), made.shownTable());

    // The sort and chart checks run twice, first with the restored value filters and then after
    // they are cleared.
    for (const bool withValueFilters : { true, false }) {
        if (!withValueFilters) {
            for (View *v : { &lazy, &made }) {
                v->filters.clearAll();
                v->model.ZmianaFiltru();
            }
        }
        for (int column = 0; column < MaterialColumnCount; ++column) {
            // ascending holds the order from the ascending pass, to compare it with the descending
            // one.
            QByteArray ascending;
            for (const bool descending : { false, true }) {
                for (View *v : { &lazy, &made }) {
                    v->columnSort.setState({ column, descending });
                    v->model.ZmianaFiltru();
                }
                const QByteArray rows = shownPositions(lazy.model);
                ASSERT_EQ(rows, shownPositions(made.model))
                    << "column " << column << (descending ? " descending" : " ascending")
                    << (withValueFilters ? ", value filters on" : "");
                // Both directions give one order where the cells are equal but for letter case.
                QSet<QString> cells;
                for (const ColumnValueFilters::ValueCount &v :
                    lazy.filters.distinctValues(column, lazy.model.ShownRows()))
                    cells.insert(v.text.toCaseFolded());
                // If every shown cell folds to one value, such as a column holding only "Cegła"
                // and "cegła", both directions may give one order. Then the check is skipped.
                const bool varies = cells.size() > 1;
                if (descending && varies) {
                    EXPECT_NE(rows, ascending) << "column " << column << ": both directions give one order";
                }
                ascending = rows;
            }
        }
        // The column sort is cleared before the charts, so they rebuild over rows in the model's
        // own order.
        for (View *v : { &lazy, &made }) {
            v->columnSort.clear();
            v->model.ZmianaFiltru();
        }

        for (int d = 0; d < kSummaryDimensionCount; ++d) {
            ChartData lazyChart(lazy.elements);
            ChartData madeChart(made.elements);
            lazyChart.setPieDimension(SummaryDimension(d));
            madeChart.setPieDimension(SummaryDimension(d));
            lazyChart.rebuild(lazy.model.ShownRows());
            madeChart.rebuild(made.model.ShownRows());
            // Most rows are dated, so the chart must have at least one month.
            EXPECT_FALSE(lazyChart.months().empty());
            ASSERT_EQ(chartText(lazyChart), chartText(madeChart))
                << qPrintable(summaryDimensionName(SummaryDimension(d)));
        }
    }
    // The count covers every sort, filter and chart built in this test.
    EXPECT_EQ(lazy.elements.elementObjectCount(), 0) << "a sort or the chart made element objects";
}

// A value filter or a column sort on a text column not made yet: the rebuild makes that
// column before it touches the shown rows, so a file changed meanwhile is an error that
// leaves the view whole.
TEST_F(ViewsReadColumns, aTextColumnAFilterOrSortReadsIsMadeBeforeTheShownRowsChange)
{
    struct Case
    {
        const char *name;
        TextField field;
        std::function<void(View &)> turnOn;
    };
    const Case cases[] = {
        { "value filter on Dostawca", TextField::DostawcaOdbiorca,
            [](View &v) { v.filters.setValues(ColDostawca, { QStringLiteral("Skład") }); } },
        { "column sort on Pobrał", TextField::PobralZwrocil,
            [](View &v) {
                v.columnSort.setState({ ColPobral, true });
            } },
    };
    for (const Case &c : cases) {
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(exportFile());
        }
        // Each case uses a new lazy view, so the field under test has not been built yet.
        View v(file, false);
        v.model.chooseSortOrder(SortOrder::WgDaty);
        ASSERT_FALSE(v.elements.hasTextIds(c.field)) << c.name;
        const QByteArray before = shownPositions(v.model);

        // The same size, other bytes and another time stamp.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            QByteArray changed = exportFile();
            changed.replace(cp("Skład"), cp("Sklep"));
            QFile f(file);
            // ReadWrite does not truncate, so the changed bytes overwrite the file in place.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << c.name;
            f.write(changed);
        }
        c.turnOn(v);
        // Turning the filter or sort on makes ZmianaFiltru build the missing column from the
        // changed file, which must throw EFileError.
        EXPECT_THROW(v.model.ZmianaFiltru(), EFileError) << c.name;
        // The error must come before the shown rows change, so they still match the order taken
        // before the change.
        EXPECT_EQ(shownPositions(v.model), before) << c.name << ": the shown rows were changed";
        // A failed build leaves the column unbuilt.
        EXPECT_FALSE(v.elements.hasTextIds(c.field)) << c.name;
    }
}
