// "Zestawienie materiałów" against the position view: the sums of a material are the
// sums of its rows, and the totals are the position view's.

#include "base_window/material_base_model.h"
#include "base_window/material_summary.h"
#include "common/qt_print.h"
#include "element_fixture.h"

#include <QHash>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>

namespace {

// Joins every column of one summary row with '|', so a whole row is compared as one string. An
// empty cell shows as nothing between two bars, as in the totals row "|RAZEM:|||…".
QString rowText(const MaterialSummary &s, int row)
{
    QStringList cells;
    for (int c = 0; c < SummaryColumnCount; ++c)
        cells << s.cellText(c, row);
    return cells.join(QLatin1Char('|'));
}

// Each test fills m_elements first and then calls open, which builds the model over those
// positions. m_model keeps the model alive for the references the tests take from it.
class SummaryTest : public ::testing::Test
{
protected:
    MaterialBaseModel &open()
    {
        m_model = std::make_unique<MaterialBaseModel>(m_elements);
        // The comma decimal point gives texts such as "2,500" and "390,00" in the expectations.
        // Today is fixed so that no result depends on the day the test runs.
        m_model->setDecimalPoint(QLatin1Char(','));
        m_model->setToday(QDate(2003, 6, 1));
        m_model->setPreparesInBackground(false);
        m_model->load({});
        m_model->selectInitialSite();
        m_model->setSummaryShown(true);
        return *m_model;
    }

    TElementy m_elements;
    std::unique_ptr<MaterialBaseModel> m_model;
};

} // namespace

TEST_F(SummaryTest, oneRowPerMaterialWithNetSumsKindsAndTheTotalsRow)
{
    // Cement in PZ, RW and a return; the unit once with a trailing blank.
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "PZ",
            .nazwa = "Cement",
            .jm = "t",
            .ilosc = 10,
            .wartosc = 4000,
            .indeks = "CEM" });
    // The unit "t " with a trailing blank joins the "t" row of the same index and name, so this RW
    // counts toward CEM/Cement/t.
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "RW",
            .nazwa = "Cement",
            .jm = "t ",
            .ilosc = 2.5,
            .wartosc = 1000.5,
            .indeks = "CEM" });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "ZW",
            .nazwa = "Cement",
            .jm = "t",
            .ilosc = 1,
            .wartosc = 400,
            .indeks = "CEM" });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "NW",
            .nazwa = "Cement",
            .jm = "t",
            .ilosc = 0.5,
            .wartosc = 200,
            .indeks = "CEM" });
    // The same name under another index, and another unit, are other materials.
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "RW",
            .nazwa = "Cement",
            .jm = "t",
            .ilosc = 1,
            .wartosc = 390,
            .indeks = "CEM-2" });
    // Same index and name but unit kg: a third material, which later keeps the totals from adding
    // quantities.
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "RW",
            .nazwa = "Cement",
            .jm = "kg",
            .ilosc = 50,
            .wartosc = 25,
            .indeks = "CEM" });
    MaterialBaseModel &m = open();
    const MaterialSummary &s = m.summary();

    // Row 0 is the header and the last row the totals, so three materials make five rows: CEM/t,
    // CEM-2/t and CEM/kg.
    ASSERT_EQ(s.rowCount(), 3 + 2);
    EXPECT_EQ(
        rowText(s, 0), QStringLiteral("Indeks|Nazwa|Jm|Ilość|Wartość|Pozycji|Ilość PZ|Ilość RW|Ilość ZW"));
    // Net 10 + 2,5 − 1 − 0,5 = 11 t worth 4000 + 1000,5 − 400 − 200 = 4400,5 over four positions.
    // The ZW column holds both returns, ZW and NW: −1 − 0,5 = −1,5.
    EXPECT_EQ(rowText(s, 1), QStringLiteral("CEM|Cement|t|11,000|4 400,50|4|10,000|2,500|-1,500"));
    // A kind with no positions leaves its column empty rather than showing 0,000.
    EXPECT_EQ(rowText(s, 2), QStringLiteral("CEM-2|Cement|t|1,000|390,00|1||1,000|"));
    EXPECT_EQ(rowText(s, 3), QStringLiteral("CEM|Cement|kg|50,000|25,00|1||50,000|"));
    // 4400,5 + 390 + 25 = 4815,5 and 4 + 1 + 1 = 6 positions. t and kg cannot be added, so the
    // quantity columns of the totals stay empty.
    EXPECT_EQ(rowText(s, 4), QStringLiteral("|RAZEM:|||4 815,50|6|||"))
        << "two units: no quantities in the totals";
    // The summary's total value must match, text for text, the position view's total.
    EXPECT_EQ(s.cellText(SumWartosc, s.totalsRow()), m.razemText());
    // Row 3, the last material, carries the line that separates the materials from the totals row
    // 4.
    EXPECT_TRUE(s.hasBottomLine(3));

    // Typed cells for the spreadsheets.
    const CellValue value = s.cellValue(SumWartosc, 1);
    // The cell keeps 4400,5 as a number with two decimals and thousands grouping, not as the shown
    // text. The position count is a plain number.
    EXPECT_EQ(value.kind, CellValue::Kind::Number);
    EXPECT_DOUBLE_EQ(value.number, 4400.5);
    EXPECT_EQ(value.decimals, 2);
    EXPECT_TRUE(value.grouped);
    EXPECT_EQ(s.cellValue(SumPozycji, 1).kind, CellValue::Kind::Number);
    EXPECT_EQ(s.cellValue(SumIloscZW, 2).kind, CellValue::Kind::Text) << "no return: empty";
}

TEST_F(SummaryTest, withOneUnitTheTotalsRowSumsTheQuantitiesAndAnEmptyViewHasOnlyTotals)
{
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "PZ",
            .nazwa = "Piasek",
            .jm = "t",
            .ilosc = 3,
            .wartosc = 150,
            .indeks = "P" });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "ZW",
            .nazwa = "Żwir",
            .jm = "t",
            .ilosc = 1,
            .wartosc = 40,
            .indeks = "Z" });
    MaterialBaseModel &m = open();
    const MaterialSummary &s = m.summary();
    // Both positions are in t, so the totals add quantities: 3 − 1 = 2 t and 150 − 40 = 110, with
    // PZ 3, no RW and ZW −1.
    EXPECT_EQ(rowText(s, s.totalsRow()), QStringLiteral("|RAZEM:|t|2,000|110,00|2|3,000||-1,000"));

    FilterPanel panel;
    // A word that no position contains. After the panel is set, ZmianaFiltru is called before the
    // summary is read again.
    panel.typeText(FilterText::Word, QStringLiteral("nic takiego"));
    m.setFilterPanel(panel);
    m.ZmianaFiltru();
    // Only the header and the totals remain. Value and count show 0,00 and 0 rather than empty
    // cells, and the separating line falls under the header.
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(rowText(s, 1), QStringLiteral("|RAZEM:|||0,00|0|||"));
    EXPECT_TRUE(s.hasBottomLine(0));
}

TEST_F(SummaryTest, materialsFollowTheSortOrderWhereItHasTheirKeys)
{
    // Only the order of materials is checked here, one position each, with no kinds, quantities or
    // values.
    addElement(m_elements, { .budowa = "Most", .nazwa = "żwir", .indeks = "B" });
    addElement(m_elements, { .budowa = "Most", .nazwa = "Cement", .indeks = "C" });
    addElement(m_elements, { .budowa = "Most", .nazwa = "Zaprawa", .indeks = "A" });
    addElement(m_elements, { .budowa = "Most", .nazwa = "cegła", .indeks = "D" });
    MaterialBaseModel &m = open();
    const MaterialSummary &s = m.summary();
    // Reads the index column of the material rows, between the header and the totals.
    const auto indexes = [&] {
        QStringList out;
        for (int row = 1; row < s.totalsRow(); ++row)
            out << s.cellText(SumIndeks, row);
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(indexes(), QStringLiteral("B C A D")) << "wg Lp: first shown position";
    m.chooseSortOrder(SortOrder::WgNazwy);
    // In Polish order ż comes after z, and letter case is ignored, so cegła comes before Cement.
    EXPECT_EQ(indexes(), QStringLiteral("D C A B"))
        << "cegła, Cement, Zaprawa, żwir: Polish order, case aside";
    m.chooseSortOrder(SortOrder::WgCeny);
    EXPECT_EQ(indexes(), QStringLiteral("A B C D")) << "orders without material keys: by index";
}

// Generated positions under several site and filter choices: every material row holds
// the sums of the positions of that material, and the totals are the position view's.
TEST_F(SummaryTest, sumsOfEveryMaterialEqualTheSumsOfItsPositionsUnderFiltersAndSites)
{
    const char *sites[] = { "Most", "Droga", "Szkoła" };
    // RW is listed twice, so it is drawn twice as often as each other kind.
    const char *kinds[] = { "PZ", "RW", "RW", "ZW", "NW" };
    const char *names[] = { "Cement", "Cegła pełna", "Piasek", "Żwir płukany", "Stal fi 12" };
    const char *units[] = { "t", "szt", "kg", "t " };
    const char *suppliers[] = { "Skład", "Hurtownia Łódź", "Baza" };
    // A fixed seed makes the 3000 positions the same on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        const int material = int(rng() % 5);
        // Quantities run from 0 to 99,999 with three decimals and prices from 0 to 499,99, so
        // thousands of sums must still agree within 1e-6.
        const double quantity = double(rng() % 100000) / 1000.0;
        const double price = double(rng() % 50000) / 100.0;
        // Each material draws one of two neighbouring units: material 2 mixes kg and "t ",
        // material 3 mixes "t " and "t". Only material 4 is split over two indexes; the others
        // share IX and differ by name alone.
        addElement(m_elements,
            { .budowa = sites[rng() % 3],
                .dokument = kinds[rng() % 5],
                .nazwa = names[material],
                .jm = units[(material + rng() % 2) % 4],
                .dostawca = suppliers[rng() % 3],
                .cena = price,
                .ilosc = quantity,
                .wartosc = quantity * price,
                .indeks = material == 4 && rng() % 2 ? "STL-12B" : "IX" });
    }
    MaterialBaseModel &m = open();
    const MaterialSummary &s = m.summary();

    // Builds the expected sums from the position view as it is shown, keyed by the cell texts of
    // index, name and unit, so units group the way the view prints them.
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        // The reference: the shown positions grouped by the texts of their cells.
        using Key = std::tuple<QString, QString, QString>;
        struct Sums
        {
            double quantity = 0;
            double value = 0;
            int count = 0;
        };
        std::map<Key, Sums> expected;
        for (int row = 1; row < m.totalsRow(); ++row) {
            const TElement &e = m_elements.at(m.elementAt(row));
            Sums &x
                = expected[{ m.cellText(ColIndeks, row), m.cellText(ColNazwa, row), m.cellText(ColJm, row) }];
            // Signed amounts, the same net the summary's quantity and value columns hold.
            x.quantity += e.IloscZeZnakiem();
            x.value += e.WartoscZeZnakiem();
            ++x.count;
        }
        // Every distinct key must be one summary row, no more and no fewer.
        ASSERT_EQ(s.materialCount(), int(expected.size()));
        int positions = 0;
        for (int row = 1; row < s.totalsRow(); ++row) {
            const Key key { s.cellText(SumIndeks, row), s.cellText(SumNazwa, row), s.cellText(SumJm, row) };
            ASSERT_EQ(expected.count(key), 1u) << qPrintable(std::get<1>(key));
            const Sums &x = expected[key];
            EXPECT_NEAR(s.cellValue(SumIlosc, row).number, x.quantity, 1e-6);
            EXPECT_NEAR(s.cellValue(SumWartosc, row).number, x.value, 1e-6);
            EXPECT_EQ(s.cellText(SumPozycji, row), QString::number(x.count));
            // The three kind columns must split the net quantity with no remainder. A position
            // counted in no kind, or in two, would show up here.
            const double byKinds = s.cellValue(SumIloscPZ, row).number + s.cellValue(SumIloscRW, row).number
                + s.cellValue(SumIloscZW, row).number;
            EXPECT_NEAR(byKinds, x.quantity, 1e-6) << "PZ, RW and ZW add up to the net quantity";
            positions += x.count;
        }
        EXPECT_EQ(s.cellText(SumNazwa, s.totalsRow()), QStringLiteral("RAZEM:"));
        EXPECT_EQ(s.cellText(SumWartosc, s.totalsRow()), m.razemText());
        // Both the totals count and the sum of the per-material counts equal the shown positions,
        // so each shown position lands in exactly one material.
        EXPECT_EQ(s.cellText(SumPozycji, s.totalsRow()), QString::number(m.ShownRows().Count()));
        EXPECT_EQ(positions, m.ShownRows().Count());
    };

    check("all sites");
    // Chooses the site by its place in the site list. The summary must follow without the model
    // being reopened.
    m.ListaKodowClick(int(m.siteItems().indexOf(QStringLiteral("Droga"))));
    check("one site");
    FilterPanel panel;
    // Supplier text in lower case against "Hurtownia Łódź", applied through ZmianaFiltru.
    panel.typeText(FilterText::Supplier, QStringLiteral("łódź"));
    m.setFilterPanel(panel);
    m.ZmianaFiltru();
    check("one site and a supplier");
    // The negated supplier filter and a new sort order are set together before the next check.
    panel.notSupplier = true;
    m.setFilterPanel(panel);
    m.chooseSortOrder(SortOrder::WgNazwy);
    check("one site, not the supplier, by name");
    // Item 0 is the choice the first check calls all sites.
    m.ListaKodowClick(0);
    check("all sites, not the supplier");
}
