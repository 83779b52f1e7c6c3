// Value filters on the position view's columns: the values a column offers among the rows
// the other filters leave, with their counts; filters combined with AND and with the
// filter panel; ranges of numbers and dates; the view's totals follow them.

#include "base_window/column_value_filters.h"
#include "base_window/material_base_model.h"
#include "common/qt_print.h"
#include "element_fixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using VC = ColumnValueFilters::ValueCount;

// Six positions are listed in the view with a decimal comma. Every view rebuild passes the rows
// through the column filters.
class ValueFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The price is derived as value / quantity. Row 2's unit "t " ends in a blank, row 5 is
        // undated, and row 6 is "cegła" in lower case.
        const struct
        {
            const char *site;
            const char *kind;
            const char *name;
            const char *unit;
            const char *supplier;
            QDate date;
            double quantity;
            double value;
        } positions[] = {
            { "Most", "PZ", "Cement", "t", "Skład", QDate(2003, 3, 1), 10, 4000 },
            { "Most", "RW", "Cement", "t ", "", QDate(2003, 3, 5), 2, 800 },
            { "Droga", "RW", "Cegła", "szt", "Łódź", QDate(2003, 4, 1), 100, 120 },
            { "Droga", "ZW", "Cement", "t", "Skład", QDate(2003, 4, 2), 1, 400 },
            { "Szkoła", "PZ", "Żwir", "t", "Baza", {}, 5, 250 },
            { "Most", "RW", "cegła", "szt", "Łódź", QDate(2003, 3, 20), 100, 120 },
        };
        for (const auto &p : positions)
            addElement(m_elements,
                { .budowa = p.site,
                    .dokument = p.kind,
                    .nazwa = p.name,
                    .jm = p.unit,
                    .dostawca = p.supplier,
                    .dataDok = p.date,
                    .cena = p.value / p.quantity,
                    .ilosc = p.quantity,
                    .wartosc = p.value });
        m_model.setDecimalPoint(QLatin1Char(','));
        m_model.setPreparesInBackground(false);
        m_model.load({});
        m_model.selectInitialSite();
        // Every RebuildView now runs the column filters on the rows the panel left.
        m_model.setRowFilter([this](TIntArray &rows) { m_filters.apply(rows); });
    }

    // The positions the view shows.
    std::vector<int32_t> shown() const { return { m_model.ShownRows().begin(), m_model.ShownRows().end() }; }
    // What a column's list offers: the rows the panel and the other columns' filters leave.
    std::vector<VC> offered(int column)
    {
        // A column's list must not be narrowed by its own filter. So the column filters are taken
        // off the view, and apply(rows, column) then runs every filter except that column's. The
        // filter is restored and the view rebuilt before returning, so later checks see the
        // filtered view.
        m_model.setRowFilter({});
        m_model.RebuildView(false);
        TIntArray rows { 100, 100, 1 };
        rows.AddValues(m_model.ShownRows().begin(), m_model.ShownRows().Count());
        m_filters.apply(rows, column);
        m_model.setRowFilter([this](TIntArray &r) { m_filters.apply(r); });
        m_model.RebuildView(false);
        return m_filters.distinctValues(column, rows);
    }
    // Each value is shown as "text=count", joined by blanks, so a whole list compares as one
    // string.
    QString listed(int column)
    {
        QStringList out;
        for (const VC &v : offered(column))
            out << QStringLiteral("%1=%2").arg(v.text).arg(v.count);
        return out.join(QLatin1Char(' '));
    }

    // Members are built in declaration order, and each needs the one above it, so this order must
    // stay.
    TElementy m_elements;
    MaterialBaseModel m_model { m_elements };
    ColumnValueFilters m_filters { m_elements, m_model };
};

} // namespace

TEST_F(ValueFilterTest, aColumnOffersItsShownTextsWithCountsEmptyFirstThenInPolishOrder)
{
    const struct
    {
        int column;
        const char *values;
    } cases[] = {
        { ColBudowa, "Droga=2 Most=3 Szkoła=1" },
        { ColDostawca, "(puste)=1 Baza=1 Łódź=2 Skład=2" },
        { ColJm, "szt=2 t=4" }, // "t " shows as "t"
        { ColNazwa, "Cegła=1 cegła=1 Cement=3 Żwir=1" },
        { ColIlosc, "-1,000=1 2,000=1 5,000=1 10,000=1 100,000=2" },
        { ColDataDokumentu, "(puste)=1 1.3.2003=1 5.3.2003=1 20.3.2003=1 1.4.2003=1 2.4.2003=1" },
        { ColMinusWartosc, "(puste)=5 400,00=1" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(listed(c.column), QString::fromUtf8(c.values)) << columnDef(c.column).title.toStdString();
}

TEST_F(ValueFilterTest, filtersCombineWithAndAcrossColumnsAndWithThePanelAndTheTotalsFollow)
{
    EXPECT_FALSE(m_filters.anyActive());
    m_filters.setValues(ColBudowa, { QStringLiteral("Most"), QStringLiteral("Droga") });
    m_model.RebuildView(false);
    // Choosing Most and Droga drops only row 5, the Szkoła position.
    EXPECT_EQ(shown(), (std::vector<int32_t> { 1, 2, 3, 4, 6 }));
    // Another column's list counts only the rows the first one leaves; its own list
    // still offers every site.
    EXPECT_EQ(offered(ColBudowa).size(), 3u);
    // Among rows 1, 2, 3, 4 and 6: row 1 is PZ, rows 2, 3 and 6 are RW, and row 4 is ZW.
    EXPECT_EQ(listed(ColDokument), QStringLiteral("PZ=1 RW=3 ZW=1"));

    m_filters.setValues(ColDokument, { QStringLiteral("RW") });
    m_model.RebuildView(false);
    EXPECT_EQ(shown(), (std::vector<int32_t> { 2, 3, 6 }));
    // Rows 2, 3 and 6 give 800 + 120 + 120 = 1 040.
    EXPECT_EQ(m_model.razemText(), QStringLiteral("1 040,00")) << "the totals are those of the rows shown";

    // With the panel: the word filter narrows further.
    FilterPanel panel;
    panel.typeText(FilterText::Word, QStringLiteral("cegła"));
    m_model.setFilterPanel(panel);
    m_model.ZmianaFiltru();
    // The word "cegła" matches "Cegła" and "cegła" regardless of case, leaving rows 3 and 6.
    EXPECT_EQ(shown(), (std::vector<int32_t> { 3, 6 }));

    // "(puste)" keeps the empty cells; clearing one column keeps the other.
    m_model.setFilterPanel(FilterPanel {});
    m_filters.setValues(ColDostawca, { QStringLiteral("(puste)") });
    m_model.RebuildView(false);
    // Of rows 2, 3 and 6, only row 2 has an empty supplier.
    EXPECT_EQ(shown(), (std::vector<int32_t> { 2 }));
    m_filters.clear(ColDostawca);
    m_model.RebuildView(false);
    EXPECT_EQ(shown(), (std::vector<int32_t> { 2, 3, 6 }));
    m_filters.clearAll();
    m_model.RebuildView(false);
    EXPECT_EQ(shown().size(), 6u);
}

TEST_F(ValueFilterTest, numbersAndDatesTakeARangeThatLeavesEmptyCellsOut)
{
    TIntArray all { 10, 10, 1 };
    for (int32_t p = 1; p <= 6; ++p)
        all.AddValue(p);
    // Five distinct quantities (100 twice), five dates (one undated).
    EXPECT_TRUE(m_filters.hasMoreValuesThan(ColIlosc, all, 4));
    // The quantities 10, 2, 100, -1 and 5 are five distinct values. So "more than 4" holds and
    // "more than 5" does not.
    EXPECT_FALSE(m_filters.hasMoreValuesThan(ColIlosc, all, 5));
    // There are five distinct dates plus one undated row, yet not more than 5. The empty cell is
    // not counted.
    EXPECT_FALSE(m_filters.hasMoreValuesThan(ColDataDokumentu, all, 5));
    EXPECT_FALSE(m_filters.hasMoreValuesThan(ColNazwa, all, 1)) << "text columns always list";

    EXPECT_TRUE(ColumnValueFilters::isRangeColumn(ColIlosc));
    EXPECT_TRUE(ColumnValueFilters::isRangeColumn(ColDataDokumentu));
    EXPECT_FALSE(ColumnValueFilters::isRangeColumn(ColNazwa));
    const struct
    {
        int column;
        std::optional<double> from;
        std::optional<double> to;
        std::vector<int32_t> rows;
    } cases[] = {
        { ColIlosc, 2, 10, { 1, 2, 5 } },
        { ColIlosc, std::nullopt, 1.5, { 4 } }, // the return is -1 in the view, as its cell shows
        { ColIlosc, 100, std::nullopt, { 3, 6 } },
        { ColDataDokumentu, day(2003, 3, 1), day(2003, 3, 31), { 1, 2, 6 } },
        { ColDataDokumentu, day(2003, 4, 1), std::nullopt, { 3, 4 } }, // the undated stays out
        { ColWartosc, 200, 500, { 5 } }, // a return's value is in "-Wartość"
    };
    for (const auto &c : cases) {
        // Each case starts from no filters, so ranges never stack.
        m_filters.clearAll();
        m_filters.setRange(c.column, c.from, c.to);
        m_model.RebuildView(false);
        EXPECT_EQ(shown(), c.rows) << columnDef(c.column).title.toStdString();
    }
}

// Generated positions and random choices: the rows kept are exactly those whose cells
// show one of the chosen texts in every filtered column.
TEST_F(ValueFilterTest, keptRowsAreThoseWhoseCellsShowAChosenTextOnGeneratedData)
{
    TElementy elements;
    MaterialBaseModel model(elements);
    ColumnValueFilters filters(elements, model);
    // The empty site gives rows with empty cells for "(puste)" to pick.
    const char *sites[] = { "Most", "Droga", "Szkoła", "" };
    const char *names[] = { "Cement", "Cegła", "Piasek", "Żwir" };
    std::mt19937 rng(3);
    for (int i = 0; i < 1500; ++i) {
        const double quantity = double(rng() % 20) / 4.0;
        addElement(elements,
            { .budowa = sites[rng() % 4],
                .dokument = rng() % 3 ? "RW" : "ZW",
                .nazwa = names[rng() % 4],
                .dataDok = rng() % 10 ? QDate(2003, 1, 1).addDays(int(rng() % 60)) : QDate(),
                .cena = double(rng() % 3),
                .ilosc = quantity,
                .wartosc = quantity * 3 });
    }
    model.setDecimalPoint(QLatin1Char(','));
    model.setPreparesInBackground(false);
    model.load({});
    model.selectInitialSite();
    const int columns[] = { ColBudowa, ColNazwa, ColIlosc, ColDataDokumentu, ColMinusWartosc, ColDokument };
    // Each round filters each column with a chance of one in two. Each offered value is picked
    // with a chance of one in two. An empty pick is still set and expects no row to be kept.
    for (int round = 0; round < 20; ++round) {
        filters.clearAll();
        std::vector<std::pair<int, QSet<QString>>> chosen;
        for (const int column : columns) {
            if (rng() % 2)
                continue;
            // The values are offered from every position, not narrowed by the other columns'
            // filters.
            TIntArray all { 100, 100, 1 };
            for (int32_t p = 1; p <= elements.Count(); ++p)
                all.AddValue(p);
            QSet<QString> pick;
            for (const VC &v : filters.distinctValues(column, all)) {
                if (rng() % 2)
                    pick << v.text;
            }
            filters.setValues(column, QStringList(pick.begin(), pick.end()));
            chosen.push_back({ column, pick });
        }
        TIntArray rows { 100, 100, 1 };
        for (int32_t p = 1; p <= elements.Count(); ++p)
            rows.AddValue(p);
        filters.apply(rows);
        std::vector<int32_t> expected;
        for (int32_t p = 1; p <= elements.Count(); ++p) {
            bool keep = true;
            for (const auto &[column, pick] : chosen) {
                QString text = model.elementCellText(column, p);
                // An empty cell is matched through emptyText(), the text under which the list
                // offers empty cells.
                keep = keep && pick.contains(text.isEmpty() ? ColumnValueFilters::emptyText() : text);
            }
            if (keep)
                expected.push_back(p);
        }
        EXPECT_EQ(std::vector<int32_t>(rows.begin(), rows.end()), expected) << "round " << round;
    }
}
