// "Zestawienie" by one or two dimensions against the position view: every row holds the
// sums of the positions behind it, every subtotal the sums of its group, the totals the
// position view's; quantities only within one unit; stock and opening stock.

#include "base_window/dimension_summary.h"
#include "base_window/material_base_model.h"
#include "common/qt_print.h"
#include "element_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Checks the grouped summary of the model's shown positions against the position view. A fixture
// builds a MaterialBaseModel over the shared element list, then a DimensionSummary over the same
// list. Each test adds elements, calls open(), may filter, and then groups. Grouping rebuilds the
// summary from the model's shown rows, adding the opening positions when OpeningPositions reports
// a date bound. Helpers flatten rows to '|'-joined cell texts, with row 0 being the column titles,
// and find columns by title. Cases cover grouping names, the two-level layout, key order per
// dimension, row order, opening and closing stock, and sums on generated data under filters.
QString rowText(const DimensionSummary &s, int row)
{
    QStringList cells;
    for (int c = 0; c < s.columnCount(); ++c)
        cells << s.cellText(c, row);
    return cells.join(QLatin1Char('|'));
}

QStringList allRows(const DimensionSummary &s)
{
    // Starts at row 0, so the first string is the header and the last is the totals row.
    QStringList rows;
    for (int row = 0; row < s.rowCount(); ++row)
        rows << rowText(s, row);
    return rows;
}

int columnTitled(const DimensionSummary &s, const QString &title)
{
    // Titles must match exactly; -1 comes back when none does, and callers pass the result
    // straight on.
    for (int c = 0; c < s.columnCount(); ++c) {
        if (s.columnTitle(c) == title)
            return c;
    }
    return -1;
}

class DimensionSummaryTest : public ::testing::Test
{
protected:
    // Call only after the elements are added, because the model and the summary are built over
    // m_elements as it is then; calling it again replaces both.
    MaterialBaseModel &open()
    {
        m_model = std::make_unique<MaterialBaseModel>(m_elements);
        // The comma decimal point and the fixed today keep the expected texts repeatable.
        // Background preparation is off so the tests can read the shown rows right after load and
        // selectInitialSite.
        m_model->setDecimalPoint(QLatin1Char(','));
        m_model->setToday(QDate(2003, 6, 1));
        m_model->setPreparesInBackground(false);
        m_model->load({});
        m_model->selectInitialSite();
        m_summary = std::make_unique<DimensionSummary>(m_elements);
        // The summary keeps its own decimal point, so it is set here too; cells such as "5 200,00"
        // depend on it.
        m_summary->setDecimalPoint(QLatin1Char(','));
        return *m_model;
    }

    // Groups what the model shows, with the opening stock when "od daty" is on.
    DimensionSummary &group(const SummaryGrouping &grouping)
    {
        m_summary->setGrouping(grouping);
        rebuild();
        return *m_summary;
    }
    // The opening positions are passed only when OpeningPositions returns true for the shown
    // filter; otherwise nullptr is passed and the summary has no opening columns. Tests also call
    // this directly after setOrder to rebuild with the grouping already set.
    void rebuild()
    {
        TIntArray opening { 1000, 1000, 1 };
        const bool withOpening = OpeningPositions(m_elements, m_model->shownFilterArgs(), opening);
        m_summary->rebuild(m_model->ShownRows(), withOpening ? &opening : nullptr);
    }

    void filter(const FilterPanel &panel)
    {
        // The panel is stored first and then applied by ZmianaFiltru; tests read ShownRows right
        // after.
        m_model->setFilterPanel(panel);
        m_model->ZmianaFiltru();
    }

    // Filled by addElement before open(). The model, the fixture's summary and any extra summary
    // built in a test all read this one list.
    TElementy m_elements;
    std::unique_ptr<MaterialBaseModel> m_model;
    std::unique_ptr<DimensionSummary> m_summary;
};

} // namespace

TEST(SummaryGroupingNames, parseOneOrTwoKnownDistinctLevels)
{
    const struct
    {
        const char *text;
        std::optional<SummaryGrouping> expected;
    } cases[] = {
        { "material", SummaryGrouping { SummaryDimension::Material, std::nullopt } },
        { "site,material", SummaryGrouping { SummaryDimension::Site, SummaryDimension::Material } },
        { "ext-month,kind", SummaryGrouping { SummaryDimension::ExtMonth, SummaryDimension::Kind } },
        { "document", SummaryGrouping { SummaryDimension::Document, std::nullopt } },
        { "taker,supplier", SummaryGrouping { SummaryDimension::Taker, SummaryDimension::Supplier } },
        { "site,site", std::nullopt },
        { "site,material,month", std::nullopt },
        { "budowa", std::nullopt },
        { "", std::nullopt },
        { "site,", std::nullopt },
    };
    // Every accepted text must also come back unchanged from summaryGroupingName. The rejected
    // ones are a repeated level, three levels, an unknown name, empty text and a trailing comma.
    for (const auto &c : cases) {
        EXPECT_EQ(parseSummaryGrouping(QString::fromUtf8(c.text)), c.expected) << c.text;
        if (c.expected) {
            EXPECT_EQ(summaryGroupingName(*c.expected), QString::fromUtf8(c.text));
        }
    }
}

TEST_F(DimensionSummaryTest, twoLevelsGiveDetailRowsThenABoldSubtotalPerFirstGroupThenTheTotals)
{
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "PZ",
            .nazwa = "Cement",
            .jm = "t",
            .ilosc = 10,
            .wartosc = 4000,
            .indeks = "C" });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "RW",
            .nazwa = "Cement",
            .jm = "t",
            .ilosc = 4,
            .wartosc = 1600,
            .indeks = "C" });
    // The unit "t " with a trailing space still lands in Most's single Cement row, shown as "t".
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "ZW",
            .nazwa = "Cement",
            .jm = "t ",
            .ilosc = 1,
            .wartosc = 400,
            .indeks = "C" });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "RW",
            .nazwa = "Cegła",
            .jm = "szt",
            .ilosc = 100,
            .wartosc = 120,
            .indeks = "B" });
    addElement(m_elements,
        { .budowa = "Droga",
            .dokument = "PZ",
            .nazwa = "Cement",
            .jm = "T",
            .ilosc = 2,
            .wartosc = 800,
            .indeks = "C" });
    open();

    const DimensionSummary &s = group({ SummaryDimension::Site, SummaryDimension::Material });
    // In these rows ZW counts against Ilość and for Stan. Most's Cement is 10 + 4 - 1 = 13,000 and
    // 10 - 4 + 1 = 7,000, worth 4000 + 1600 - 400 = 5 200,00. Most's subtotal mixes t and szt, so
    // its quantity cells are empty, while its value is 5 200 + 120 = 5 320,00 over 4 positions.
    EXPECT_EQ(allRows(s),
        (QStringList {
            QStringLiteral("Budowa|Indeks|Nazwa|Jm|Ilość|Wartość|Pozycji|Ilość PZ|Ilość RW|Ilość ZW|Stan"),
            QStringLiteral("Droga|C|Cement|T|2,000|800,00|1|2,000|||2,000"),
            QStringLiteral("Droga||Razem:||2,000|800,00|1|2,000|||2,000"),
            QStringLiteral("Most|B|Cegła|szt|100,000|120,00|1||100,000||-100,000"),
            QStringLiteral("Most|C|Cement|t|13,000|5 200,00|3|10,000|4,000|-1,000|7,000"),
            QStringLiteral("Most||Razem:|||5 320,00|4||||"),
            QStringLiteral("RAZEM:|||||6 120,00|5||||"),
        }))
        << "a subtotal over two units has no quantities";
    // Row 0 is the header, rows 1, 3 and 4 are details, rows 2 and 5 are subtotals, and row 6 is
    // the totals.
    EXPECT_FALSE(s.isBoldRow(1));
    EXPECT_TRUE(s.isSubtotalRow(2));
    EXPECT_TRUE(s.isBoldRow(2));
    EXPECT_TRUE(s.isBoldRow(5));
    EXPECT_TRUE(s.isBoldRow(s.totalsRow()));
    // The line above the totals falls on the last subtotal, row 5.
    EXPECT_TRUE(s.hasBottomLine(s.totalsRow() - 1));
    // Column 5 is Wartość; the totals' text must equal the model's own razemText.
    EXPECT_EQ(s.cellText(5, s.totalsRow()), m_model->razemText());

    // Typed cells for the spreadsheets.
    const CellValue value = s.cellValue(5, 4);
    // Column 5 of row 4 is Most's Cement value. It comes back as the number 5200 rather than its
    // text, marked grouped since it is shown with a thousands space.
    EXPECT_EQ(value.kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(value.number, 5200);
    EXPECT_TRUE(value.grouped);

    // The positions behind a row, and a row in words.
    EXPECT_EQ(s.positionsOf(4, m_model->ShownRows()), (std::vector<int32_t> { 1, 2, 3 }));
    // The first three elements added, Most's Cement, come back as 1, 2 and 3. The Most subtotal
    // adds Cegła, the fourth element, and the totals hold all five.
    EXPECT_EQ(s.positionsOf(5, m_model->ShownRows()), (std::vector<int32_t> { 1, 2, 3, 4 }));
    EXPECT_EQ(s.positionsOf(s.totalsRow(), m_model->ShownRows()).size(), 5u);
    // A detail row names both levels; a subtotal names only the first.
    EXPECT_EQ(s.rowDescription(4), QStringLiteral("Budowa: Most, Materiał: C Cement t"));
    EXPECT_EQ(s.rowDescription(5), QStringLiteral("Budowa: Most"));
}

TEST_F(DimensionSummaryTest, eachDimensionGroupsByItsOwnKeyInItsOwnOrder)
{
    addElement(m_elements,
        { .budowa = "Żerań",
            .dokument = "rw ",
            .nazwa = "A",
            .dostawca = "Skład",
            .pobral = "Jan",
            .dataDok = QDate(2003, 3, 31),
            .dataZewn = QDate(2003, 2, 1),
            .ilosc = 1,
            .wartosc = 1,
            .nrDok = "12" });
    addElement(m_elements,
        { .budowa = "Bemowo",
            .dokument = "PZ",
            .nazwa = "A",
            .dostawca = "Baza",
            .pobral = "Ewa",
            .dataDok = QDate(2003, 3, 1),
            .ilosc = 2,
            .wartosc = 2,
            .nrDok = "12" });
    addElement(m_elements,
        { .budowa = "Ochota",
            .dokument = "RW",
            .nazwa = "A",
            .dostawca = "Skład",
            .pobral = "Jan",
            .dataDok = QDate(2002, 12, 5),
            .dataZewn = QDate(2002, 12, 1),
            .ilosc = 4,
            .wartosc = 4,
            .nrDok = "7" });
    open();
    const struct
    {
        SummaryDimension dimension;
        const char *keys; // first key column of the rows, top to bottom
    } cases[] = {
        { SummaryDimension::Site, "Bemowo Ochota Żerań" },
        { SummaryDimension::Supplier, "Baza Skład" },
        { SummaryDimension::Taker, "Ewa Jan" },
        { SummaryDimension::Kind, "PZ RW" },
        { SummaryDimension::Document, "PZ_12 RW_12 RW_7" },
        { SummaryDimension::Month, "12.2002 03.2003" },
        { SummaryDimension::ExtMonth, "(bez_daty) 12.2002 02.2003" },
    };
    // Document keys sort as text, so "RW 12" comes before "RW 7". Months sort by time rather than
    // text. ExtMonth puts Bemowo's position, which has no external date, first as "(bez daty)".
    for (const auto &c : cases) {
        const DimensionSummary &s = group({ c.dimension, std::nullopt });
        QStringList keys;
        // Spaces become '_' so that a key such as "PZ 12" stays one word of the joined string.
        for (int row = 1; row < s.totalsRow(); ++row)
            keys << s.cellText(0, row).replace(QLatin1Char(' '), QLatin1Char('_'));
        EXPECT_EQ(keys.join(QLatin1Char(' ')), QString::fromUtf8(c.keys))
            << qPrintable(summaryDimensionName(c.dimension));
        EXPECT_EQ(s.columnTitle(0), summaryDimensionCaption(c.dimension));
        EXPECT_EQ(s.cellText(0, s.totalsRow()), QStringLiteral("RAZEM:"));
    }
    // "rw " and "RW" are one kind.
    const DimensionSummary &kinds = group({ SummaryDimension::Kind, std::nullopt });
    // Row 1 is PZ, so row 2 is the RW group, holding both the "rw " and the "RW" position.
    EXPECT_EQ(kinds.cellText(columnTitled(kinds, QStringLiteral("Pozycji")), 2), QStringLiteral("2"));
}

TEST_F(DimensionSummaryTest, groupsFollowTheChosenFigureEitherWayWithTheKeyBreakingTies)
{
    const struct
    {
        const char *site;
        double value;
        const char *unit;
    } positions[] = { { "A", 30, "t" }, { "B", 10, "t" }, { "C", 20, "t" }, { "C", 20, "t" },
        { "D", 10, "kg" }, { "D", 5, "t" } };
    // Totals per site: A 30; B 10; C 20 + 20 = 40 over two positions; D 10 kg + 5 t = 15 over two
    // positions in two units.
    for (const auto &p : positions)
        addElement(m_elements, { .budowa = p.site, .jm = p.unit, .ilosc = p.value, .wartosc = p.value });
    open();
    // The grouping is set once; each case changes only the order and rebuilds.
    m_summary->setGrouping({ SummaryDimension::Site, std::nullopt });
    const struct
    {
        SummaryRowOrder order;
        bool descending;
        const char *sites;
    } cases[] = {
        { SummaryRowOrder::ByKey, false, "ABCD" },
        { SummaryRowOrder::ByKey, true, "DCBA" },
        { SummaryRowOrder::ByValue, false, "BDAC" },
        { SummaryRowOrder::ByValue, true, "CADB" },
        { SummaryRowOrder::ByPositions, true, "CDAB" },
        { SummaryRowOrder::ByQuantity, false, "BACD" }, // D has two units: last
        { SummaryRowOrder::ByQuantity, true, "CABD" },
    };
    // ByValue ascending gives B 10, D 15, A 30, C 40. ByPositions descending ties C with D and A
    // with B, and the key breaks each tie ascending, which gives CDAB. ByQuantity leaves D without
    // a quantity, and D stays last in both directions.
    for (const auto &c : cases) {
        m_summary->setOrder(c.order, c.descending);
        rebuild();
        QString sites;
        for (int row = 1; row < m_summary->totalsRow(); ++row)
            sites += m_summary->cellText(0, row);
        EXPECT_EQ(sites, QString::fromLatin1(c.sites)) << int(c.order) << (c.descending ? " desc" : "");
    }
}

TEST_F(DimensionSummaryTest, fromADateTheStockOpensWithThePositionsBeforeItAndClosesWithTheMovement)
{
    const struct
    {
        const char *kind;
        QDate date;
        double quantity;
    } positions[] = {
        { "PZ", QDate(2003, 1, 10), 100 }, // before: in
        { "RW", QDate(2003, 1, 20), 30 }, // before: out
        { "ZW", QDate(2003, 1, 25), 5 }, // before: back in
        { "RW", QDate(2003, 2, 1), 20 }, // on the bound: shown
        { "PZ", QDate(2003, 2, 15), 50 }, { "NW", QDate(2003, 2, 20), 2 },
        { "RW", {}, 1 }, // undated: shown whatever the dates, never before them
    };
    for (const auto &p : positions)
        addElement(m_elements,
            { .budowa = "Most",
                .dokument = p.kind,
                .nazwa = "Cement",
                .jm = "t",
                .dataDok = p.date,
                .ilosc = p.quantity,
                .wartosc = p.quantity,
                .indeks = "C" });
    open();
    // Without a date filter all seven positions are shown, so Stan is their signed sum.
    DimensionSummary &plain = group({ SummaryDimension::Material, std::nullopt });
    EXPECT_FALSE(plain.hasOpeningColumns()) << "no date bound: no opening stock";
    EXPECT_EQ(plain.cellText(columnTitled(plain, QStringLiteral("Stan")), 1), QStringLiteral("106,000"))
        << "100 - 30 + 5 - 20 + 50 + 2 - 1";

    FilterPanel panel;
    panel.pickDate(true, QDate(2003, 2, 1));
    filter(panel);
    // From the bound on, four positions show: the RW dated on the bound, the later PZ and NW, and
    // the undated RW.
    ASSERT_EQ(m_model->ShownRows().Count(), 4);
    const DimensionSummary &s = group({ SummaryDimension::Material, std::nullopt });
    ASSERT_TRUE(s.hasOpeningColumns());
    const int stan = columnTitled(s, QStringLiteral("Stan"));
    const int opening = columnTitled(s, QStringLiteral("Stan na początek"));
    const int closing = columnTitled(s, QStringLiteral("Stan na koniec"));
    // The opening stock is 100 - 30 + 5 = 75, from the three positions dated before the bound; the
    // undated one is not among them. The closing stock is the opening stock plus Stan: 75 + 31 =
    // 106.
    EXPECT_EQ(s.cellText(opening, 1), QStringLiteral("75,000"));
    EXPECT_EQ(s.cellText(stan, 1), QStringLiteral("31,000")) << "-20 + 50 + 2 - 1";
    EXPECT_EQ(s.cellText(closing, 1), QStringLiteral("106,000")) << "the stock without any date bound";
    EXPECT_EQ(s.cellText(closing, s.totalsRow()), QStringLiteral("106,000"));

    // Negated dates: no "before".
    panel.notDates = true;
    filter(panel);
    EXPECT_FALSE(group({ SummaryDimension::Material, std::nullopt }).hasOpeningColumns());

    // A material with only earlier positions still has its stock.
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "PZ",
            .nazwa = "Piasek",
            .jm = "t",
            .dataDok = QDate(2003, 1, 2),
            .ilosc = 7,
            .wartosc = 70,
            .indeks = "P" });
    // open() rebuilds the model and the summary over the grown list, and a fresh panel is applied,
    // so Piasek's only position, dated before the bound, is not shown.
    open();
    FilterPanel from;
    from.pickDate(true, QDate(2003, 2, 1));
    filter(from);
    const DimensionSummary &withOld = group({ SummaryDimension::Material, std::nullopt });
    // Piasek still gets row 2, with zero movement and 7,000 as its opening stock. Its first six
    // cells are Indeks, Nazwa, Jm, Ilość, Wartość and Pozycji.
    ASSERT_EQ(withOld.dataRowCount(), 2);
    EXPECT_EQ(rowText(withOld, 2).section(QLatin1Char('|'), 0, 5), QStringLiteral("P|Piasek|t|0,000|0,00|0"));
    EXPECT_EQ(withOld.cellText(columnTitled(withOld, QStringLiteral("Stan na początek")), 2),
        QStringLiteral("7,000"));
}

// Generated positions under several groupings, sites and filters: every detail row holds
// the sums of the positions behind it (whose keys are the row's), every subtotal the
// sums of its detail rows, the totals the position view's.
TEST_F(DimensionSummaryTest, everyRowAndSubtotalIsTheSumOfItsPositionsUnderFiltersOnGeneratedData)
{
    const char *sites[] = { "Most", "Droga", "Szkoła" };
    const char *kinds[] = { "PZ", "RW", "RW", "ZW", "NW" };
    const char *names[] = { "Cement", "Cegła pełna", "Piasek", "Żwir płukany", "Stal fi 12" };
    const char *units[] = { "t", "szt", "kg", "t " };
    const char *suppliers[] = { "Skład", "Hurtownia Łódź", "Baza" };
    const char *takers[] = { "Jan", "Ewa", "" };
    // The fixed seed makes the 2000 generated positions the same on every run.
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        const int material = int(rng() % 5);
        const double quantity = double(rng() % 100000) / 1000.0;
        const double price = double(rng() % 50000) / 100.0;
        // About one position in 20 has no document date.
        const QDate date = rng() % 20 == 0 ? QDate() : QDate(2002, 1, 1).addDays(int(rng() % 700));
        // Each material takes one of two neighbouring units: Żwir płukany (3) gets "t " or "t",
        // and Stal fi 12 (4) wraps round to "t" or "szt". Only Stal can get the second index.
        addElement(m_elements,
            { .budowa = sites[rng() % 3],
                .dokument = kinds[rng() % 5],
                .nazwa = names[material],
                .jm = units[(material + rng() % 2) % 4],
                .dostawca = suppliers[rng() % 3],
                .pobral = takers[rng() % 3],
                .dataDok = date,
                .dataZewn = rng() % 3 == 0 ? QDate() : date.addDays(-int(rng() % 40)),
                .cena = price,
                .ilosc = quantity,
                .wartosc = quantity * price,
                .indeks = material == 4 && rng() % 2 ? "STL-12B" : "IX",
                .nrDok = rng() % 2 ? "1" : "2" });
    }
    MaterialBaseModel &m = open();

    // Sums the signed quantity and value of the given positions and compares them with the row's
    // cells. Quantity is compared only when the cell has text, since a row over mixed units leaves
    // it empty.
    const auto sumsMatch = [&](const DimensionSummary &s, int row, const std::vector<int32_t> &positions) {
        double quantity = 0;
        double value = 0;
        for (const int32_t p : positions) {
            quantity += m_elements.at(p).IloscZeZnakiem();
            value += m_elements.at(p).WartoscZeZnakiem();
        }
        const int ilosc = columnTitled(s, QStringLiteral("Ilość"));
        const int wartosc = columnTitled(s, QStringLiteral("Wartość"));
        const int pozycji = columnTitled(s, QStringLiteral("Pozycji"));
        EXPECT_NEAR(s.cellValue(wartosc, row).number, value, 1e-5) << row;
        EXPECT_EQ(s.cellText(pozycji, row), QString::number(positions.size())) << row;
        if (!s.cellText(ilosc, row).isEmpty()) {
            EXPECT_NEAR(s.cellValue(ilosc, row).number, quantity, 1e-5) << row;
        }
    };

    // Runs every grouping against whatever the model shows at the time of the call.
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const SummaryGrouping groupings[] = {
            { SummaryDimension::Material, std::nullopt },
            { SummaryDimension::Site, SummaryDimension::Material },
            { SummaryDimension::Supplier, SummaryDimension::Kind },
            { SummaryDimension::Month, SummaryDimension::Taker },
            { SummaryDimension::Document, SummaryDimension::ExtMonth },
            { SummaryDimension::Kind, std::nullopt },
        };
        for (const SummaryGrouping &g : groupings) {
            SCOPED_TRACE(qPrintable(summaryGroupingName(g)));
            const DimensionSummary &s = group(g);
            const TIntArray &shown = m.ShownRows();
            // The columns before Ilość are the grouping's key columns.
            const int keyColumns = columnTitled(s, QStringLiteral("Ilość"));
            size_t detailPositions = 0;
            double subtotalValues = 0;
            std::vector<int32_t> sinceSubtotal;
            // Row 0 is the header and totalsRow is the last row, so this loop visits the details
            // and subtotals only.
            for (int row = 1; row < s.totalsRow(); ++row) {
                std::vector<int32_t> positions = s.positionsOf(row, shown);
                std::sort(positions.begin(), positions.end());
                sumsMatch(s, row, positions);
                // A subtotal's positions must be exactly those of the detail rows since the
                // previous subtotal, so both lists are sorted before comparing.
                if (s.isSubtotalRow(row)) {
                    std::sort(sinceSubtotal.begin(), sinceSubtotal.end());
                    EXPECT_EQ(positions, sinceSubtotal) << "a subtotal is its detail rows together";
                    sinceSubtotal.clear();
                    subtotalValues += s.cellValue(columnTitled(s, QStringLiteral("Wartość")), row).number;
                    continue;
                }
                // Detail positions are counted so that, at the end, they can be checked against
                // the number of shown rows.
                detailPositions += positions.size();
                sinceSubtotal.insert(sinceSubtotal.end(), positions.begin(), positions.end());
                // Every position behind a detail row has the row's keys: a summary of
                // just those positions shows one row with the same key cells.
                if (!positions.empty() && row % 7 == 1) {
                    // Only rows 1, 8, 15 and so on are rechecked. A fresh summary over just their
                    // positions must have one data row, or one detail row and its subtotal with
                    // two levels, with the same key cells.
                    TIntArray only { 100, 100, 1 };
                    for (const int32_t p : positions)
                        only.AddValue(p);
                    DimensionSummary alone(m_elements);
                    alone.setGrouping(g);
                    alone.rebuild(only, nullptr);
                    ASSERT_EQ(alone.dataRowCount(), g.second ? 2 : 1);
                    for (int c = 0; c < keyColumns; ++c)
                        EXPECT_EQ(alone.cellText(c, 1), s.cellText(c, row)) << row << " " << c;
                }
            }
            // With two levels every run of detail rows is closed by a subtotal, which empties the
            // list.
            EXPECT_TRUE(sinceSubtotal.empty() || !g.second) << "the last group has its subtotal";
            EXPECT_EQ(detailPositions, size_t(shown.Count()));
            // Subtotal rows exist only with two levels, and their values must then add up to the
            // model's net total.
            if (g.second) {
                EXPECT_NEAR(subtotalValues, m.NetValueTotal(), 1e-4);
            }
            sumsMatch(s, s.totalsRow(), s.positionsOf(s.totalsRow(), shown));
            EXPECT_EQ(s.cellText(columnTitled(s, QStringLiteral("Wartość")), s.totalsRow()), m.razemText());
            // One unit in the position view: the totals' quantity is its quantity total.
            const QString quantityTotal = s.cellText(columnTitled(s, QStringLiteral("Ilość")), s.totalsRow());
            // The totals show a quantity exactly when the model reports a common unit.
            EXPECT_EQ(quantityTotal.isEmpty(), m.CommonUnit().isEmpty());
        }
    };

    // The checks repeat under narrowing filters: one site chosen by its index in siteItems, then a
    // supplier text, then that supplier negated with a from-date, then all sites again (index 0)
    // with a word added. The panel is reused, so each filter keeps the earlier settings.
    check("all sites");
    m.ListaKodowClick(int(m.siteItems().indexOf(QStringLiteral("Droga"))));
    check("one site");
    FilterPanel panel;
    panel.typeText(FilterText::Supplier, QStringLiteral("łódź"));
    filter(panel);
    check("one site and a supplier");
    panel.notSupplier = true;
    panel.pickDate(true, QDate(2002, 9, 1));
    filter(panel);
    check("one site, not the supplier, from a date");
    m.ListaKodowClick(0);
    panel.typeText(FilterText::Word, QStringLiteral("cement"));
    filter(panel);
    check("all sites, cement only: one unit");
}
