/*
 * Covers MaterialBaseModel, the model behind the material base window, and RowComparer, the sorter
 * it uses. ModelTest builds elements in memory and opens a model with a comma decimal point and a
 * fixed today, calling load with no files so that the site list, caption and date range are worked
 * out from those elements. The grid is then read through cellText, rowCount and totalsRow: row 0
 * is the title row, rows 1 up to totalsRow hold positions, and totalsRow holds the sums. The
 * RowComparer tests sort generated elements full of ties and compare the result with
 * referenceCompareRows. The ModelLoad tests read export files written to a temporary directory.
 */
#include "base_window/material_base_model.h"
#include "base_window/material_base_table.h"
#include "common/qt_print.h"
#include "data/errors.h"
#include "element_fixture.h"
#include "output/table_export.h"
#include "reference_row_order.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

// The texts of one row over the given columns, joined by '|'.
QString rowText(const MaterialBaseModel &model, int row, std::initializer_list<int> columns)
{
    QStringList cells;
    for (int c : columns)
        cells << model.cellText(c, row);
    return cells.join(QLatin1Char('|'));
}

// Collects the ID text of each data row, from 1 up to but not including the totals row; IDs end
// with a dot, so rows for positions 1 and 3 give "1. 3.".
QString lps(const MaterialBaseModel &model)
{
    QStringList out;
    for (int row = 1; row < model.totalsRow(); ++row)
        out << model.cellText(ColId, row);
    return out.join(QLatin1Char(' '));
}

// A model over elements built in the test, opened the way the window opens.
class ModelTest : public ::testing::Test
{
protected:
    MaterialBaseModel &open()
    {
        // Each call replaces the earlier model. m_elements is declared before m_model, so the
        // model is destroyed before the elements it was built on.
        m_model = std::make_unique<MaterialBaseModel>(m_elements);
        m_model->setDecimalPoint(QLatin1Char(','));
        m_model->setToday(QDate(2003, 6, 1));
        // Site list, caption and date range come from load(); reuse it with no files.
        m_model->load({});
        // The decimal point and today are set before load and selectInitialSite, and every text
        // the tests read is formatted with them.
        m_model->selectInitialSite();
        return *m_model;
    }

    TElementy m_elements;
    std::unique_ptr<MaterialBaseModel> m_model;
};

} // namespace

// With one site, the list holds "<wszystkie>" and that site, the site itself is selected and the
// panel folds. The Budowa column is then neither shown nor offered. The caption's range runs from
// the earliest to the latest document date.
TEST_F(ModelTest, oneSiteIsChosenAndTheListFolds)
{
    addElement(m_elements, { .budowa = "Most", .dataDok = { 2003, 1, 5 } });
    addElement(m_elements, { .budowa = "Most", .dataDok = { 2003, 2, 5 } });
    MaterialBaseModel &m = open();
    EXPECT_EQ(m.siteItems(), (QStringList { QStringLiteral("<wszystkie>"), QStringLiteral("Most") }));
    EXPECT_EQ(m.selectedSite(), 1);
    EXPECT_TRUE(m.sitePanelCollapsed());
    EXPECT_FALSE(m.isColumnVisible(ColBudowa));
    EXPECT_FALSE(m.isInColumnList(ColBudowa));
    m.ListaKodowClick(0);
    EXPECT_EQ(m.selectedSite(), 1) << "clicking <wszystkie> selects the site again";
    EXPECT_EQ(m.caption(), QStringLiteral("Baza materiałów PZ, RW, ZW (od 5.1.2003 do 5.2.2003)"));
}

TEST_F(ModelTest, twoSitesOpenOnAllWithTheListOpen)
{
    addElement(m_elements, { .budowa = "Most" });
    addElement(m_elements, { .budowa = "Droga" });
    addElement(m_elements, { .budowa = "Most" });
    MaterialBaseModel &m = open();
    // Site items follow "<wszystkie>" in sorted order, Droga before Most. With two sites the model
    // opens on item 0, the whole base.
    EXPECT_EQ(m.siteItems(),
        (QStringList { QStringLiteral("<wszystkie>"), QStringLiteral("Droga"), QStringLiteral("Most") }));
    EXPECT_EQ(m.selectedSite(), 0);
    EXPECT_FALSE(m.sitePanelCollapsed());
    EXPECT_EQ(m.ShownRows().Count(), 3);
    EXPECT_TRUE(m.isColumnVisible(ColBudowa));
    EXPECT_TRUE(m.isInColumnList(ColBudowa));
    // Item 2 is Most, held by positions 1 and 3. Budowa hides because only one site is shown.
    m.ListaKodowClick(2);
    EXPECT_EQ(lps(m), QStringLiteral("1. 3."));
    EXPECT_FALSE(m.isColumnVisible(ColBudowa));
}

TEST_F(ModelTest, elementsWithoutSiteSelectTheEmptyItemAndShowAll)
{
    // Neither element has a site, so the only site item is an empty string. The first element has
    // no date, so the caption's start reads "?".
    addElement(m_elements, { .dataDok = {} });
    addElement(m_elements, { .dataDok = { 2003, 3, 3 } });
    MaterialBaseModel &m = open();
    EXPECT_EQ(m.siteItems(), (QStringList { QStringLiteral("<wszystkie>"), QString() }));
    EXPECT_EQ(m.selectedSite(), 1);
    EXPECT_EQ(m.ShownRows().Count(), 2);
    EXPECT_TRUE(m.isColumnVisible(ColBudowa)) << "the empty item means all sites";
    EXPECT_EQ(m.caption(), QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 3.3.2003)"));
}

TEST_F(ModelTest, sitesDifferingInCaseShareOneItemThatShowsItsOwnSpelling)
{
    // "Budowa A" and "BUDOWA A" share one item, written as "Budowa A". Choosing it shows position
    // 1 only, the row with that exact spelling.
    addElement(m_elements, { .budowa = "Budowa A" });
    addElement(m_elements, { .budowa = "BUDOWA A" });
    addElement(m_elements, { .budowa = "Inna" });
    MaterialBaseModel &m = open();
    EXPECT_EQ(m.siteItems(),
        (QStringList { QStringLiteral("<wszystkie>"), QStringLiteral("Budowa A"), QStringLiteral("Inna") }));
    m.ListaKodowClick(1);
    EXPECT_EQ(lps(m), QStringLiteral("1."));
}

TEST_F(ModelTest, dataCellsSignsAndEmptyNumbers)
{
    addElement(m_elements,
        { .budowa = "B",
            .dokument = "RW",
            .nazwa = "Cement",
            .jm = "kg",
            .dataDok = { 2003, 5, 7 },
            .cena = 5.25,
            .ilosc = 2,
            .wartosc = 10.5,
            .indeks = "C-1" });
    // An RW row shows its quantity with three decimals and its value in Wartość, as
    // "2,000|5,25|10,50|". A ZW row negates the quantity and puts its value in the minus column
    // instead.
    addElement(m_elements, { .budowa = "B", .dokument = "ZW", .cena = 5.25, .ilosc = 2, .wartosc = 10.5 });
    // A PZ row with price and quantity 0 leaves both cells empty. Its value groups thousands with
    // a space: "1 234,50".
    addElement(m_elements, { .budowa = "B", .dokument = "PZ", .cena = 0, .ilosc = 0, .wartosc = 1234.5 });
    MaterialBaseModel &m = open();
    const std::initializer_list<int> numbers = { ColIlosc, ColCena, ColWartosc, ColMinusWartosc };
    EXPECT_EQ(
        rowText(m, 1, { ColId, ColIndeks, ColDokument, ColDataDokumentu, ColDataDokZewn, ColNazwa, ColJm }),
        QStringLiteral("1.|C-1|RW|7.5.2003||Cement|kg"));
    EXPECT_EQ(rowText(m, 1, numbers), QStringLiteral("2,000|5,25|10,50|"));
    EXPECT_EQ(rowText(m, 2, numbers), QStringLiteral("-2,000|5,25||10,50"));
    EXPECT_EQ(rowText(m, 3, numbers), QStringLiteral("||1 234,50|"));
}

TEST_F(ModelTest, boldWhenTheNumberHasMoreDecimalsThanShown)
{
    // 1.2345 is shown as "1,23" and 1.0004 as "1,000", so both cells turn bold because digits are
    // hidden. 1.000005 is within the tolerance, and 2.005 in a ZW row is bold even though its
    // Wartość cell stays empty.
    addElement(m_elements, { .dokument = "RW", .cena = 1.2345, .ilosc = 1.0004, .wartosc = 2.0 });
    addElement(m_elements, { .dokument = "ZW", .cena = 1.25, .ilosc = 1.000005, .wartosc = 2.005 });
    MaterialBaseModel &m = open();
    EXPECT_EQ(m.cellText(ColCena, 1), QStringLiteral("1,23"));
    EXPECT_TRUE(m.isCellBold(ColCena, 1));
    EXPECT_TRUE(m.isCellBold(ColIlosc, 1));
    EXPECT_FALSE(m.isCellBold(ColWartosc, 1));
    EXPECT_FALSE(m.isCellBold(ColCena, 2));
    EXPECT_FALSE(m.isCellBold(ColIlosc, 2)) << "within the tolerance";
    EXPECT_TRUE(m.isCellBold(ColWartosc, 2)) << "tested also when the cell is empty";
    EXPECT_EQ(m.cellText(ColWartosc, 2), QString());
    // The totals row is never bold: its quantity shows two decimals of a sum of three.
    ASSERT_NE(m.cellText(ColIlosc, m.totalsRow()), QString());
    for (const int c : { ColIlosc, ColCena, ColWartosc, ColMinusWartosc })
        EXPECT_FALSE(m.isCellBold(c, m.totalsRow())) << c;
    // Row 0 is the title row and is never bold.
    EXPECT_FALSE(m.isCellBold(ColCena, 0));
}

TEST_F(ModelTest, nothingPassingLeavesTitleAndTotalsRow)
{
    addElement(m_elements, { .nazwa = "Cement", .wartosc = 3 });
    MaterialBaseModel &m = open();
    // "beton" matches no name, so only the title and totals rows remain, with zero sums.
    m.filterTextChanged(FilterText::Word, QStringLiteral("beton"));
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(rowText(m, 1, { ColId, ColIndeks, ColNazwa, ColWartosc, ColMinusWartosc }),
        QStringLiteral("|SUMA:||0,00|0,00"));
    EXPECT_EQ(m.razemText(), QStringLiteral("0,00"));
    // The title row carries a bottom line; the totals row, right below it here, does not.
    EXPECT_TRUE(m.hasBottomLine(0));
    EXPECT_FALSE(m.hasBottomLine(1));
    EXPECT_TRUE(m.CommonUnit().isEmpty());
}

TEST_F(ModelTest, totalsAndCommonUnit)
{
    struct Case
    {
        const char *name;
        std::vector<ElementSpec> rows;
        const char *totals; // Jm|Ilość|Cena|Wartość|-Wartość
        const char *razem;
    };
    // Worked totals. PZ 10 plus PZ 5 gives Wartość 15 and ZW 3 gives the minus 3, so razem is 15 -
    // 3 = 12; the units kg and t differ, so no unit or quantity is shown. One unit: RW 2 m minus
    // ZW 1 m nets 1, the price is the value 10 over the quantity 1, and razem is 10 - 4 = 6.
    // Signs: PZ -2 counts on the minus side as 2 and ZW -3 on the plus side as 3, so 3 + 5 = 8,
    // the minus is 2 and razem 6. Without price and quantity, a row's value of 4 still counts,
    // giving 10 / 3 = 3,33.
    const Case cases[] = {
        { "receipts and a return",
            { { .dokument = "PZ", .jm = "kg", .wartosc = 10 }, { .dokument = "PZ", .jm = "t", .wartosc = 5 },
                { .dokument = "ZW", .jm = "kg", .wartosc = 3 } },
            "|||15,00|3,00", "12,00" },
        { "one unit: net quantity and average price",
            { { .dokument = "RW", .jm = "m", .ilosc = 2, .wartosc = 10 },
                { .dokument = "ZW", .jm = "m", .ilosc = 1, .wartosc = 4 } },
            "m|1,00|10,00|10,00|4,00", "6,00" },
        { "units differing in case: the last row's spelling",
            { { .dokument = "RW", .jm = "kg", .ilosc = 1, .wartosc = 1 },
                { .dokument = "RW", .jm = "KG", .ilosc = 1, .wartosc = 1 } },
            "KG|2,00|1,00|2,00|0,00", "2,00" },
        { "net quantity 0: no average price",
            { { .dokument = "RW", .jm = "m", .ilosc = 1, .wartosc = 4 },
                { .dokument = "ZW", .jm = "m", .ilosc = 1, .wartosc = 4 } },
            "m|0,00||4,00|4,00", "0,00" },
        { "rows without price and quantity add no quantity",
            { { .dokument = "RW", .jm = "m", .cena = 0, .ilosc = 0, .wartosc = 4 },
                { .dokument = "RW", .jm = "m", .cena = 2, .ilosc = 3, .wartosc = 6 } },
            "m|3,00|3,33|10,00|0,00", "10,00" },
        { "each value on the side of its sign, a return of 0 on neither",
            { { .dokument = "PZ", .jm = "", .wartosc = -2 }, { .dokument = "ZW", .jm = "", .wartosc = -3 },
                { .dokument = "ZW", .jm = "", .wartosc = 0 }, { .dokument = "PZ", .jm = "", .wartosc = 5 } },
            "|||8,00|2,00", "6,00" },
        { "grouped thousands", { { .dokument = "PZ", .jm = "", .wartosc = 1234567.5 } },
            "|||1 234 567,50|0,00", "1 234 567,50" },
    };
    for (const Case &c : cases) {
        TElementy elements;
        for (const ElementSpec &s : c.rows)
            addElement(elements, s);
        // Each case gets a fresh model without setToday; only load with no files and
        // selectInitialSite prepare it.
        MaterialBaseModel m(elements);
        m.setDecimalPoint(QLatin1Char(','));
        m.load({});
        m.selectInitialSite();
        EXPECT_EQ(rowText(m, m.totalsRow(), { ColJm, ColIlosc, ColCena, ColWartosc, ColMinusWartosc }),
            QString::fromUtf8(c.totals))
            << c.name;
        EXPECT_EQ(m.razemText(), QString::fromUtf8(c.razem)) << c.name;
        EXPECT_EQ(m.cellText(ColIndeks, m.totalsRow()), QStringLiteral("SUMA:")) << c.name;
    }
}

// A view made after the preparation takes its totals from the signed numbers made
// there; once an element was changed, from the columns again.
TEST_F(ModelTest, totalsAfterThePreparationFollowAChangedElement)
{
    addElement(m_elements, { .dokument = "PZ", .jm = "m", .ilosc = 2, .wartosc = 10 });
    addElement(m_elements, { .dokument = "ZW", .jm = "m", .ilosc = 1, .wartosc = 4 });
    MaterialBaseModel &m = open();
    // After finishPreparation and a sort by name, razem is 10 - 4 = 6. Changing element 2's value
    // to 1 and rebuilding gives 10 - 1 = 9, which shows the totals are read from the elements
    // again.
    m.finishPreparation();
    m.chooseSortOrder(SortOrder::WgNazwy);
    EXPECT_EQ(m.razemText(), QStringLiteral("6,00"));
    EXPECT_EQ(rowText(m, m.totalsRow(), { ColIlosc, ColWartosc, ColMinusWartosc }),
        QStringLiteral("1,00|10,00|4,00"));
    m_elements.Element(2).Wartosc = 1;
    m.RebuildView(false);
    EXPECT_EQ(m.razemText(), QStringLiteral("9,00"));
    // The whole base in another order shares the unit of before, until an element changes.
    m.chooseSortOrder(SortOrder::WgLp);
    EXPECT_EQ(m.cellText(ColJm, m.totalsRow()), QStringLiteral("m"));
    // Element 1's unit becomes kg while element 2 keeps m, so no unit is common any more and the
    // Jm cell of the totals row is empty.
    m_elements.Element(1).setText(TextField::Jm, "kg");
    m.chooseSortOrder(SortOrder::WgNazwy);
    EXPECT_EQ(m.cellText(ColJm, m.totalsRow()), QString());
}

TEST_F(ModelTest, totalsAreAddedInTheOrderOfTheRowsShown)
{
    // Numbers of very different sizes, so that another order of adding changes the
    // sums' last bits; a word typed, taken back (the filter's answer kept) and sorted.
    const char *names[] = { "Cement", "Cegła", "Piasek", "Cement biały" };
    // Every seventh quantity is about 1e13 and the rest are thousandths. Every third value is
    // about 3e12 and the rest hundredths, with every fifth value negative and every fourth element
    // starting at index 1 a ZW.
    for (int i = 0; i < 600; ++i) {
        addElement(m_elements,
            { .dokument = i % 4 == 1 ? "ZW" : "RW",
                .nazwa = names[(i * 7) % 4],
                .ilosc = i % 7 == 0 ? 1e13 + i : 0.001 * (i % 97),
                .wartosc = (i % 5 == 0 ? -1 : 1) * (i % 3 == 0 ? 3e12 + i : 0.01 * (i % 89)) });
    }
    MaterialBaseModel &m = open();
    m.finishPreparation();
    // The expected sums: plainTotals over the shown rows, added in the order they are shown.
    auto inShownOrder = [&] {
        const RowTotals t = plainTotals(m_elements, m.ShownRows());
        return std::array { t.quantity, t.netValue, t.minusValue };
    };
    auto shown = [&] { return std::array { m.QuantityTotal(), m.NetValueTotal(), m.MinusValueTotal() }; };
    std::array<double, 3> byName {};
    // Without a row filter, with one that keeps every row (as the window's column value
    // filters do while none is on) and with one that takes the first element away.
    const std::function<void(TIntArray &)> rowFilters[] = { {}, [](TIntArray &) {},
        [](TIntArray &rows) {
            // When the first shown row is position 1, the array is rebuilt without it, which takes
            // the first element out of the view.
            if (rows.Count() > 0 && rows.Value(1) == 1) {
                const std::vector<int32_t> rest(rows.begin() + 1, rows.end());
                rows.Assign(rest.data(), int32_t(rest.size()));
            }
        } };
    for (const auto &rowFilter : rowFilters) {
        m.setRowFilter(rowFilter);
        // The word widens from "ce" to "c", narrows back to "ce", switches to name order, returns
        // to Lp and is finally cleared. After each step the shown totals must equal the sums taken
        // in the shown order.
        for (const auto &[order, word] :
            { std::pair { SortOrder::WgLp, "ce" }, std::pair { SortOrder::WgLp, "c" },
                std::pair { SortOrder::WgLp, "ce" }, std::pair { SortOrder::WgNazwy, "ce" },
                std::pair { SortOrder::WgLp, "ce" }, std::pair { SortOrder::WgLp, "" } }) {
            m.chooseSortOrder(order);
            m.filterTextChanged(FilterText::Word, QString::fromUtf8(word));
            // Doubles are compared exactly, so sums added in any other order would fail here.
            ASSERT_EQ(shown(), inShownOrder()) << int(order) << " " << word << " " << bool(rowFilter);
            if (order == SortOrder::WgNazwy)
                byName = shown();
        }
    }
    m.setRowFilter({});
    // The fixture tells the orders apart.
    m.chooseSortOrder(SortOrder::WgLp);
    m.filterTextChanged(FilterText::Word, QStringLiteral("ce"));
    // The name order's sums must differ from the Lp order's for the same word; otherwise the
    // fixture could not detect a wrong adding order.
    EXPECT_NE(shown(), byName);
}

TEST_F(ModelTest, columnResetRules)
{
    addElement(m_elements, { .budowa = "A" });
    addElement(m_elements, { .budowa = "B" });
    MaterialBaseModel &m = open();
    m.setColumnVisible(ColDokument, false);
    m.setColumnVisible(ColPrzeznaczenie, false);
    m.setColumnVisible(ColNazwa, false);
    // A site change shows Dok. again but keeps Przezn. and Nazwa hidden as the user left them,
    // still offered in the column list.
    m.ListaKodowClick(1);
    EXPECT_TRUE(m.isColumnVisible(ColDokument)) << "a site change shows Dok. again";
    EXPECT_FALSE(m.isColumnHiddenByUser(ColDokument));
    for (const int c : { ColPrzeznaczenie, ColNazwa }) {
        EXPECT_FALSE(m.isColumnVisible(c)) << c << ": kept as the user left it";
        EXPECT_TRUE(m.isColumnHiddenByUser(c)) << c;
        EXPECT_TRUE(m.isInColumnList(c)) << c << ": offered, to be shown again";
    }
    EXPECT_TRUE(m.isColumnVisible(ColDataDokumentu));
    // The ID column is never offered in the column list.
    EXPECT_FALSE(m.isInColumnList(ColId));

    // "Budowa" follows the site list; with one site it is not the user's to hide.
    EXPECT_FALSE(m.isColumnVisible(ColBudowa)) << "one site";
    EXPECT_FALSE(m.isInColumnList(ColBudowa));
    EXPECT_FALSE(m.isColumnHiddenByUser(ColBudowa));
    // With one site shown, asking for Budowa leaves it hidden.
    m.setColumnVisible(ColBudowa, true);
    EXPECT_FALSE(m.isColumnVisible(ColBudowa)) << "not with one site, whatever is asked";
    m.ListaKodowClick(0);
    EXPECT_TRUE(m.isColumnVisible(ColBudowa));
    EXPECT_TRUE(m.isInColumnList(ColBudowa));
    // Budowa hidden by hand, then site B, then all sites: choosing all sites shows it again.
    m.setColumnVisible(ColBudowa, false);
    m.ListaKodowClick(2);
    m.ListaKodowClick(0);
    EXPECT_TRUE(m.isColumnVisible(ColBudowa)) << "all sites show it again";

    m.setColumnVisible(ColDokument, false);
    // A text filter change leaves Dok. hidden.
    m.filterTextChanged(FilterText::Word, QStringLiteral("x"));
    EXPECT_FALSE(m.isColumnVisible(ColDokument)) << "a filter change resets nothing";
}

TEST_F(ModelTest, filterPanelTicksAndCaption)
{
    // Dates 1.3, 31.3 and 1.4.2003; suppliers Hurt, Skład and Hurt.
    addElement(m_elements, { .nazwa = "Farba", .dostawca = "Hurt", .dataDok = { 2003, 3, 1 } });
    addElement(m_elements, { .nazwa = "Żółć", .dostawca = "Skład", .dataDok = { 2003, 3, 31 } });
    addElement(m_elements, { .nazwa = "Klej", .dostawca = "Hurt", .dataDok = { 2003, 4, 1 } });
    MaterialBaseModel &m = open();
    EXPECT_EQ(m.filterButtonCaption(), QStringLiteral("Filtr: NIE"));

    FilterPanel p = m.filterPanel();
    // "Bez" (notSupplier) ticked with no supplier text filters nothing.
    p.notSupplier = true;
    m.setFilterPanel(p);
    m.ZmianaFiltru();
    EXPECT_EQ(lps(m), QStringLiteral("1. 2. 3.")) << "bez without a text has no effect";
    // "hurt" matches "Hurt" whatever the case, and with bez ticked it excludes positions 1 and 3,
    // leaving 2.
    m.filterTextChanged(FilterText::Supplier, QStringLiteral("hurt"));
    EXPECT_TRUE(m.filterPanel().supplierChecked);
    EXPECT_EQ(lps(m), QStringLiteral("2."));
    EXPECT_EQ(m.filterButtonCaption(), QStringLiteral("Filtr: TAK"));
    m.filterTextChanged(FilterText::Supplier, QString());
    EXPECT_FALSE(m.filterPanel().supplierChecked);
    EXPECT_EQ(lps(m), QStringLiteral("1. 2. 3."));

    // "ZOLC" finds "Żółć": the word matches with the Polish letters typed plain and in another
    // case.
    m.filterTextChanged(FilterText::Word, QStringLiteral("ZOLC"));
    EXPECT_EQ(lps(m), QStringLiteral("2."));
    m.filterTextChanged(FilterText::Word, QString());

    // From 1.3 to 31.3 keeps positions 1 and 2, so both bounds count as inside the range.
    m.filterDateChanged(true, QDate(2003, 3, 1));
    m.filterDateChanged(false, QDate(2003, 3, 31));
    EXPECT_EQ(lps(m), QStringLiteral("1. 2."));
    EXPECT_EQ(m.filterValues().DateFrom, day(2003, 3, 1));

    p = m.filterPanel();
    // Nie with both date boxes clear filters nothing, and the start bound in the filter values
    // becomes -1.
    p.dateFromChecked = p.dateToChecked = false;
    p.notDates = true;
    m.setFilterPanel(p);
    m.ZmianaFiltru();
    EXPECT_EQ(lps(m), QStringLiteral("1. 2. 3.")) << "nie with both date boxes clear has no effect";
    EXPECT_EQ(m.filterValues().DateFrom, -1);
    EXPECT_EQ(m.filterButtonCaption(), QStringLiteral("Filtr: NIE"));

    // A ticked end with a null date takes today, set to 1 June 2003 when the model was opened.
    p.dateToChecked = true;
    p.dateTo = QDate();
    p.notDates = false;
    m.setFilterPanel(p);
    m.ZmianaFiltru();
    EXPECT_EQ(m.filterValues().DateTo, day(2003, 6, 1)) << "an empty date edit counts as today";
}

TEST_F(ModelTest, sortOrders)
{
    // Lp: 1..6
    addElement(m_elements,
        { .budowa = "B",
            .dokument = "PZ",
            .jm = "kg",
            .nrDokZewn = "F2",
            .dataDok = { 2003, 2, 1 },
            .dataZewn = { 2003, 1, 9 },
            .cena = 3,
            .indeks = "b",
            .nrDok = "10",
            .pozycja = "1" });
    addElement(m_elements,
        { .budowa = "A",
            .dokument = "PZ",
            .jm = "kg",
            .nrDokZewn = "f1",
            .dataDok = {},
            .dataZewn = { 2003, 1, 8 },
            .cena = 1,
            .indeks = "C",
            .nrDok = "9",
            .pozycja = "1" });
    addElement(m_elements,
        { .budowa = "A",
            .dokument = "RW",
            .nazwa = "beton",
            .jm = "kg",
            .nrDokZewn = "F3",
            .dataDok = { 2003, 1, 1 },
            .cena = 2,
            .indeks = "a",
            .nrDok = "1",
            .pozycja = "23" });
    addElement(m_elements,
        { .budowa = "B",
            .dokument = "RW",
            .nazwa = "Asfalt",
            .jm = "t",
            .nrDokZewn = "F0",
            .dataDok = { 2003, 3, 1 },
            .cena = 2,
            .indeks = "a",
            .nrDok = "12",
            .pozycja = "3" });
    addElement(m_elements,
        { .budowa = "A",
            .dokument = "ZW",
            .nazwa = "Cegła",
            .jm = "szt",
            .dataDok = { 2003, 1, 2 },
            .cena = 5,
            .indeks = "A" });
    addElement(m_elements,
        { .budowa = "B",
            .dokument = "PZ",
            .nazwa = "Żwir",
            .jm = "t",
            .dataDok = { 2003, 1, 3 },
            .cena = 0.5,
            .indeks = "b" });
    MaterialBaseModel &m = open();
    struct Case
    {
        SortOrder order;
        const char *caption;
        const char *rows;
    };
    // Worked orders. wg Ceny takes prices 3, 1, 2, 2, 5 and 0.5 as 6, 2, 3, 4, 1, 5, with the tie
    // at 2 kept in Lp order. wg Daty puts undated position 2 first, then 1.1, 2.1, 3.1, 1.2 and
    // 1.3. wg Indeksu groups site A (3, 5, 2) before site B (4, 1, 6).
    const Case cases[] = {
        { SortOrder::WgIndeksu, "wg Indeksu", "3. 5. 2. 4. 1. 6." },
        { SortOrder::WgNazwy, "wg Nazwy", "2. 3. 5. 1. 4. 6." },
        { SortOrder::WgLp, "wg Lp", "1. 2. 3. 4. 5. 6." },
        { SortOrder::WgDokumentu, "wg Dokumentu", "6. 1. 2. 3. 4. 5." },
        { SortOrder::WgDaty, "wg Daty dokumentu", "2. 3. 5. 6. 1. 4." },
        { SortOrder::WgFaktury, "wg Faktury", "5. 6. 4. 2. 1. 3." },
        { SortOrder::WgDatyFaktury, "wg Daty faktury", "3. 5. 4. 6. 2. 1." },
        { SortOrder::WgCeny, "wg Ceny", "6. 2. 3. 4. 1. 5." },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sortOrderCaption(c.order), QString::fromUtf8(c.caption));
        m.chooseSortOrder(c.order);
        EXPECT_EQ(lps(m), QString::fromUtf8(c.rows)) << c.caption;
        // Choosing the same order a second time keeps the rows as they were instead of reversing
        // them.
        m.chooseSortOrder(c.order);
        EXPECT_EQ(lps(m), QString::fromUtf8(c.rows)) << c.caption << " chosen again";
    }
}

TEST_F(ModelTest, emptySiteEqualsAnySiteWhenSorting)
{
    addElement(m_elements, { .budowa = "B", .indeks = "2" });
    addElement(m_elements, { .budowa = "", .indeks = "1" });
    addElement(m_elements, { .budowa = "A", .indeks = "3" });
    MaterialBaseModel &m = open();
    m.chooseSortOrder(SortOrder::WgIndeksu);
    // Position 2 has no site, so against positions 1 and 3 only the index decides ("1" first).
    // Positions 3 and 1 have sites A and B, so A comes first despite index "3" > "2".
    EXPECT_EQ(m.CompareRows(2, 1), -1) << "no site: the index decides";
    EXPECT_EQ(m.CompareRows(2, 3), -1);
    EXPECT_EQ(m.CompareRows(3, 1), -1) << "two sites: the site decides";
}

TEST_F(ModelTest, tableSourceFollowsVisibleColumnsAndExports)
{
    addElement(m_elements,
        { .budowa = "Most", .dokument = "PZ", .nazwa = "Cement", .jm = "kg", .ilosc = 2, .wartosc = 7 });
    MaterialBaseModel &m = open();
    m.setColumnVisible(ColNazwa, false);
    const MaterialBaseTable table(m);
    // One data row gives three rows: title, position and totals.
    EXPECT_EQ(table.visibleColumnCount(), MaterialColumnCount - 2) << "Budowa (one site) and Nazwa hidden";
    EXPECT_EQ(table.rowCount(), 3);
    const QString text = QString::fromUtf8(
        ExportGridTableBytes(table, QStringLiteral("x.txt"), 2, QString(), QLatin1Char('\t'), true));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ID\tPrzezn.\tIndeks\tDok.")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("Nazwa")));
    // Empty Przezn. and Indeks cells leave consecutive tabs between "1." and "PZ"; the next line
    // is the totals row, ending in Wartość 7,00 and a minus of 0,00.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1.\t\t\tPZ")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("7,00\t0,00")));
}

TEST_F(ModelTest, tableTakesTheColumnsOrderWidthsAndFontOfAView)
{
    addElement(
        m_elements, { .budowa = "Most", .dokument = "PZ", .nazwa = "Cement", .jm = "kg", .wartosc = 7 });
    MaterialBaseModel &m = open();
    // The table takes only the listed columns, in the listed order and with the listed widths, and
    // titles them in the given non-bold font; column 2, Wartość, is right-aligned.
    const MaterialBaseTable table(
        m, { { ColNazwa, 90 }, { ColId, 30 }, { ColWartosc, 45 } }, { QStringLiteral("Sans"), 9, false });
    EXPECT_EQ(table.visibleColumnCount(), 3);
    EXPECT_EQ(table.columnWidth(0), 90);
    EXPECT_EQ(table.titleFont(0).bold, false) << "titles in the grid's font";
    EXPECT_EQ(table.columnAlignment(2), Qt::AlignRight);
    const QString text = QString::fromUtf8(
        ExportGridTableBytes(table, QStringLiteral("x.slk"), 1, QStringLiteral("P"), QLatin1Char(';'), true));
    // With the .slk name the export writes SYLK: a header, the table's bounds, then for each
    // column a width record followed by its title cell, then the data cells row by row.
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("ID;PP\r\nB;X3;Y3\r\nF;W1 1 10\r\nC;X1;Y1;K\"Nazwa\"\r\nF;W2 2 3\r\n"
                                       "C;X2;Y1;K\"ID\"\r\nF;W3 3 5\r\nC;X3;Y1;K\"Wartość\"\r\n"
                                       "C;X1;Y2;K\"Cement\"\r\nC;X2;Y2;K\"1.\"\r\nC;X3;Y2;K\"7,00\"\r\n")))
        << qPrintable(text);
}

namespace {

// Elements with many ties, so that every tie-breaker and the site rule matter.
void addMixedElements(TElementy &elements, int count, const std::vector<const char *> &sites, unsigned seed)
{
    auto texts = [](std::initializer_list<const char *> utf8) {
        QList<QByteArray> out;
        for (const char *t : utf8)
            out << cp(t);
        return out;
    };
    QList<QByteArray> siteTexts;
    for (const char *site : sites)
        siteTexts << cp(site);
    const QList<QByteArray> indexes = texts({ "x1", "X1", "x2", "A", "a" });
    const QList<QByteArray> kinds = texts({ "PZ", "RW", "zw" });
    const QList<QByteArray> units = texts({ "kg", "KG", "t" });
    const QList<QByteArray> names = texts({ "Żwir", "zwir", "Cement", "cement", "Łata" });
    // A linear congruential generator starting from the caller's seed, so the same seed builds the
    // same elements; (seed >> 16) % n picks one of n values.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % n);
    };
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<TElement>(elements);
        TElement::Texts t {};
        t[size_t(TextField::Budowa)] = siteTexts.at(next(unsigned(siteTexts.size())));
        t[size_t(TextField::Dokument)] = kinds.at(next(3));
        t[size_t(TextField::Nazwa)] = names.at(next(5));
        t[size_t(TextField::Jm)] = units.at(next(3));
        t[size_t(TextField::NrDokZewn)] = indexes.at(next(5));
        t[size_t(TextField::Indeks)] = indexes.at(next(5));
        // "1" + "23" and "12" + "3" join to the same text, so a comparison of the joined text
        // alone would tie them.
        t[size_t(TextField::NrDokumentu)] = next(2) ? "1" : "12";
        t[size_t(TextField::PozycjaDokumentu)] = next(2) ? "23" : "3";
        e->setTexts(t);
        // About one element in four has no document date (0), and about one in five gets a price
        // of -0.0 beside the 0.0 that next(3) can give.
        e->DataDokumentu = next(4) ? day(2003, 1, 1 + next(3)) : 0;
        e->DataDokZewn = day(2003, 2, 1 + next(2));
        e->Cena = next(5) ? double(next(3)) : -0.0;
        elements.dodaj(std::move(e));
    }
}

// Positions 1 to Count in Lp order, the starting order for every sort here.
TIntArray allPositions(const TElementy &elements)
{
    TIntArray rows(1000, 1000, 1);
    for (int32_t p = 1; p <= elements.Count(); ++p)
        rows.AddValue(p);
    return rows;
}

} // namespace

TEST(RowComparer, sortsAsTheRulesCompareElements)
{
    // With sites mixed with empty ones, with sites everywhere and with none.
    const std::vector<std::vector<const char *>> siteSets
        = { { "", "A", "b", "B" }, { "A", "b", "B" }, { "" } };
    for (const auto &sites : siteSets) {
        TElementy elements;
        addMixedElements(elements, 400, sites, 12345);
        RowComparer comparer(elements);
        for (int o = 0; o < kSortOrderCount; ++o) {
            const auto order = SortOrder(o);
            TIntArray fast = allPositions(elements);
            TIntArray reference = allPositions(elements);
            comparer.sort(order, fast);
            reference.SortWith(
                [&](int32_t a, int32_t b) { return referenceCompareRows(elements, order, a, b); });
            // Both arrays must match element for element, which holds only if every tie is broken
            // the same way.
            EXPECT_TRUE(std::equal(fast.begin(), fast.end(), reference.begin(), reference.end()))
                << sortOrderCaption(order).toStdString() << ", " << sites.size() << " sites";
            // Over the first 60 positions, every pair must also give exactly the reference's
            // comparison result, not just the same sign.
            for (int32_t a = 1; a <= 60; ++a) {
                for (int32_t b = 1; b <= 60; ++b)
                    ASSERT_EQ(comparer.CompareRows(order, a, b), referenceCompareRows(elements, order, a, b))
                        << sortOrderCaption(order).toStdString() << " " << a << " " << b;
            }
        }
    }
}

// Texts that differ only in trailing blanks are different texts to a sort (the unit's
// check alone sets blanks aside): "wg Nazwy" and "wg Indeksu" as the rules compare them.
TEST(RowComparer, trailingBlanksCountInASort)
{
    TElementy elements;
    // The names differ only in case and trailing blanks; the index changes once every five
    // elements, the name with each element.
    const QList<QByteArray> texts
        = { cp("Cement"), cp("Cement "), cp("cement  "), cp("Cement"), cp("Piasek ") };
    for (int i = 0; i < 40; ++i) {
        auto e = std::make_unique<TElement>(elements);
        TElement::Texts t {};
        t[size_t(TextField::Nazwa)] = texts.at(i % texts.size());
        t[size_t(TextField::Indeks)] = texts.at((i / 5) % texts.size());
        e->setTexts(t);
        elements.dodaj(std::move(e));
    }
    RowComparer comparer(elements);
    for (const SortOrder order : { SortOrder::WgNazwy, SortOrder::WgIndeksu }) {
        TIntArray fast = allPositions(elements);
        TIntArray reference = allPositions(elements);
        comparer.sort(order, fast);
        reference.SortWith([&](int32_t a, int32_t b) { return referenceCompareRows(elements, order, a, b); });
        EXPECT_TRUE(std::equal(fast.begin(), fast.end(), reference.begin(), reference.end()))
            << sortOrderCaption(order).toStdString();
    }
}

// Over many rows, split between the cores: one unit in several spellings is common, and
// one other unit anywhere (the first row, in either core's part, the last row) is not.
TEST(RowComparer, aCommonUnitIsOneUnitInAnySpelling)
{
    const int32_t count = 50000;
    const QList<QByteArray> spellings = { cp("mb"), cp("MB"), cp("Mb  "), cp("mB ") };
    const QByteArray otherUnit = cp("m");
    // 0 never matches a position, since positions start at 1; the other values put the odd unit on
    // the first row, early on, just past the middle and on the last row.
    for (const int32_t other : { 0, 1, 777, count / 2 + 3, count }) {
        TElementy elements;
        for (int32_t i = 1; i <= count; ++i) {
            auto e = std::make_unique<TElement>(elements);
            TElement::Texts t {};
            // The common unit cycles through four spellings that differ in case and trailing
            // blanks.
            const QByteArray &unit = i == other ? otherUnit : spellings.at(i % spellings.size());
            t[size_t(TextField::Jm)] = unit; // a view: the text must outlive setTexts
            e->setTexts(t);
            elements.dodaj(std::move(e));
        }
        RowComparer comparer(elements);
        TIntArray rows = allPositions(elements);
        EXPECT_EQ(comparer.haveCommonUnit(rows), other == 0) << other;
        // Only the rows asked about count: without the other one, the unit is common.
        TIntArray some(1000, 1000, 1);
        // Every third position from 1; the odd unit's row is skipped when it lands on that stride,
        // as rows 1 and 25003 do.
        for (int32_t p = 1; p <= count; p += 3) {
            if (p != other)
                some.AddValue(p);
        }
        EXPECT_TRUE(comparer.haveCommonUnit(some)) << other;
    }
}

// Document numbers and places of thousands of values each (too many combinations for a
// place per combination), among them pairs that join to one text ("1" + "23", "12" +
// "3"): "wg Dokumentu" sorts as the rules compare the elements.
TEST(RowComparer, manyDocumentNumbersAndPlacesSortAsTheRules)
{
    TElementy elements;
    // The vector keeps the texts alive for the elements. Reserving more than the 5200 texts pushed
    // keeps it from reallocating while elements refer to earlier entries.
    std::vector<QByteArray> own;
    own.reserve(3 * 2600);
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return unsigned((seed >> 8) % n);
    };
    const char *kinds[] = { "PZ", "RW", "zw" };
    for (int i = 0; i < 2600; ++i) {
        // The first 2500 elements draw numbers below 6000. The last 100 alternate "1" with "23"
        // and "12" with "3", pairs that both join to "123".
        own.push_back(i < 2500 ? QByteArray::number(next(6000)) : QByteArray(i % 2 ? "1" : "12"));
        own.push_back(i < 2500 ? QByteArray::number(next(6000)) : QByteArray(i % 2 ? "23" : "3"));
        auto e = std::make_unique<TElement>(elements);
        TElement::Texts t {};
        t[size_t(TextField::Dokument)] = kinds[next(3)];
        t[size_t(TextField::NrDokumentu)] = own[own.size() - 2];
        t[size_t(TextField::PozycjaDokumentu)] = own.back();
        t[size_t(TextField::Indeks)] = kinds[next(3)];
        e->setTexts(t);
        elements.dodaj(std::move(e));
    }
    // The product of the three dictionaries' sizes must exceed 2^22 (4194304) combinations.
    ASSERT_GT(uint64_t(elements.dictionary(TextField::NrDokumentu).size())
            * elements.dictionary(TextField::PozycjaDokumentu).size()
            * elements.dictionary(TextField::Dokument).size(),
        uint64_t(1) << 22);
    RowComparer comparer(elements);
    TIntArray fast = allPositions(elements);
    TIntArray reference = allPositions(elements);
    comparer.sort(SortOrder::WgDokumentu, fast);
    reference.SortWith(
        [&](int32_t a, int32_t b) { return referenceCompareRows(elements, SortOrder::WgDokumentu, a, b); });
    EXPECT_TRUE(std::equal(fast.begin(), fast.end(), reference.begin(), reference.end()));
}

TEST(RowComparer, sortingOnAllCoresGivesTheOrderOfOneThread)
{
    // With empty sites among the others, and with a site everywhere: there long runs
    // of rows that compare equal are arranged without comparing them.
    const std::vector<std::vector<const char *>> siteSets = { { "A", "b", "B", "" }, { "A", "b", "B" } };
    for (const auto &sites : siteSets) {
        TElementy elements;
        addMixedElements(elements, 60000, sites, 99);
        RowComparer comparer(elements);
        // Every comparer is prepared before sorting. 60000 rows split the sort across cores, and
        // its result must match a one-thread SortWith using the comparer's own CompareRows.
        comparer.prepareAll();
        for (const SortOrder order : { SortOrder::WgNazwy, SortOrder::WgCeny, SortOrder::WgIndeksu }) {
            TIntArray fast = allPositions(elements);
            TIntArray oneThread = allPositions(elements);
            comparer.sort(order, fast);
            oneThread.SortWith([&](int32_t a, int32_t b) { return comparer.CompareRows(order, a, b); });
            EXPECT_TRUE(std::equal(fast.begin(), fast.end(), oneThread.begin(), oneThread.end()))
                << sortOrderCaption(order).toStdString() << ", " << sites.size() << " sites";
        }
    }
}

TEST(ModelLoad, aFailedLoadLeavesTheOpenBaseAsItWas)
{
    // Given a base open on five positions of two sites
    QTemporaryDir dir;
    auto write = [&](const char *name, const QList<QByteArray> &lines) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray &line : lines)
            f.write(line + "\r\n");
        return path;
    };
    // Builds one RW position with the given lp, site and price. The default "1.5" is read, while
    // "1,5" in the bad file makes the load throw.
    auto line = [](int lp, const char *site, const char *price = "1.5") -> QByteArray {
        return QByteArray::number(lp) + "\tcel\tRW\t7\t1\t2003-02-01\t\t\tI\tCement\tkg\t" + price
            + "\t2\t3\tD\tF\t\tEwa\t" + site;
    };
    const QString five = write(
        "a.rw", { line(1, "Most"), line(2, "Droga"), line(3, "Most"), line(4, "Most"), line(5, "Droga") });
    const QString two = write("b.rw", { line(1, "Inna"), line(2, "Inna") });
    const QString bad = write("c.rw", { line(1, "Inna"), line(2, "Inna", "1,5") });
    TElementy elements;
    MaterialBaseModel m(elements);
    m.setDecimalPoint(QLatin1Char(','));
    m.load({ five });
    m.selectInitialSite();
    const QString caption = m.caption();
    const QStringList sites = m.siteItems();
    ASSERT_EQ(m.ShownRows().Count(), 5);

    // When a later load reads a good file and then fails on another
    EXPECT_THROW(m.load({ two, bad }), EConvertError);

    // Then the elements, the rows, the sites and the caption are the old ones
    EXPECT_EQ(elements.Count(), 5);
    EXPECT_EQ(m.ShownRows().Count(), 5);
    EXPECT_EQ(m.siteItems(), sites);
    EXPECT_EQ(m.caption(), caption);
    // Positions 2 and 5 are the Droga ones in the first file.
    for (int row = 1; row < m.totalsRow(); ++row)
        EXPECT_EQ(m.cellText(ColBudowa, row), QLatin1String(row == 2 || row == 5 ? "Droga" : "Most")) << row;
    // Item 1 is Droga from the old list, holding two rows, so the old site list still filters
    // after the failed load.
    m.ListaKodowClick(1);
    EXPECT_EQ(m.ShownRows().Count(), 2);

    // And a load that succeeds replaces everything
    m.load({ two });
    m.selectInitialSite();
    EXPECT_EQ(elements.Count(), 2);
    EXPECT_EQ(m.siteItems(), (QStringList { QStringLiteral("<wszystkie>"), QStringLiteral("Inna") }));
}

TEST(ModelLoad, aDateBeforeTheShownRangeIsNoDateEverywhere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stare.pz"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first position's document and external dates are both in 1850. The caption's start reads
    // "?" and both date cells are empty, as for an undated position.
    f.write("1\tcel\tPZ\t1\t1\t1850-06-01\t\t\tI\tCement\tkg\t1\t1\t1\tD\tF\t1850-05-30\tEwa\tMost\r\n"
            "2\tcel\tPZ\t2\t1\t2003-01-05\t\t\tI\tPiasek\tkg\t1\t1\t1\tD\tF\t2003-01-04\tEwa\tMost\r\n");
    f.close();
    TElementy elements;
    MaterialBaseModel m(elements);
    m.load({ path });
    m.selectInitialSite();
    EXPECT_EQ(m.caption(), QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 5.1.2003)"))
        << "named like an undated position";
    EXPECT_EQ(rowText(m, 1, { ColDataDokumentu, ColDataDokZewn }), QStringLiteral("|"));

    // Nie with a start of 1.1.2003 excludes position 2 (5.1.2003) and keeps position 1, because an
    // undated position passes the date filter.
    FilterPanel panel;
    panel.dateFromChecked = true;
    panel.dateFrom = QDate(2003, 1, 1);
    panel.notDates = true;
    m.setFilterPanel(panel);
    m.ZmianaFiltru();
    EXPECT_EQ(lps(m), QStringLiteral("1.")) << "passes the date filter as an undated position does";
}
