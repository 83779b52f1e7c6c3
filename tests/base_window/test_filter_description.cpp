// What a printed or exported table shows, in words: the site, the filter panel's ticked
// lines as the panel names them, the column value filters, the summary and the order.

#include "base_window/column_value_filters.h"
#include "base_window/filter_description.h"
#include "base_window/material_base_model.h"
#include "element_fixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks DescribeShownTable, which turns a ShownTableState into lines. The lines are the site, the
// panel filters or "Bez filtrów", an optional column-filter line, an optional summary line, and a
// sort or group-order line. States come either from withPanel or from ShownTableStateOf. withPanel
// fills the panel, the FilterValues derived from it with a fixed today, and a default sort
// caption. ShownTableStateOf reads a live model and its ColumnValueFilters. Cases check which
// panel lines count, their wording and order, how column value lists are ordered and cut short,
// and how views, group order and column sorts change the lines.
QString joined(const QStringList &lines)
{
    return lines.join(u'\n');
}

// A panel as the user leaves it, and the values the window takes from it.
ShownTableState withPanel(const FilterPanel &panel)
{
    // The FilterValues are derived with a fixed today, which an empty date edit falls back to; the
    // default caption gives every case its Sortowanie line.
    ShownTableState state;
    state.panel = panel;
    state.values = FilterValues::fromPanel(panel, QDate(2026, 12, 17));
    state.sortCaption = u"wg Lp"_s;
    return state;
}

TEST(FilterDescription, shouldNameEveryTickedLineOfThePanelAsThePanelDoes)
{
    struct Case
    {
        const char *name;
        FilterPanel panel;
        QString filters; // the "Filtry:" line, empty for "Bez filtrów"
    };
    FilterPanel supplier;
    supplier.typeText(FilterText::Supplier, u"Castorama"_s);
    FilterPanel notSupplier = supplier;
    notSupplier.notSupplier = true;
    FilterPanel negationAlone; // "bez" and "nie" without their line do nothing
    negationAlone.notSupplier = negationAlone.notTaker = negationAlone.notDates = true;
    negationAlone.notWord = negationAlone.notExtDoc = true;
    FilterPanel tickedEmpty; // a ticked box with an empty text filters nothing
    tickedEmpty.supplierChecked = tickedEmpty.wordChecked = true;
    FilterPanel dates;
    dates.pickDate(true, QDate(2003, 1, 1));
    dates.pickDate(false, QDate(2003, 3, 31));
    FilterPanel notExtDates = dates;
    notExtDates.notDates = true;
    notExtDates.byExtDocDate = true;
    FilterPanel fromOnly;
    fromOnly.pickDate(true, QDate(2003, 1, 1));
    FilterPanel toToday; // a date edit left empty counts as today
    toToday.dateToChecked = true;
    FilterPanel everything;
    everything.typeText(FilterText::Word, u"cement"_s);
    everything.notWord = true;
    everything.typeText(FilterText::Supplier, u"Castorama"_s);
    everything.notSupplier = true;
    everything.typeText(FilterText::Taker, u"Kowalski"_s);
    everything.typeText(FilterText::ExtDoc, u"FV 12"_s);
    everything.notExtDoc = true;
    everything.pickDate(true, QDate(2003, 1, 1));
    everything.pickDate(false, QDate(2003, 3, 31));
    FilterPanel lineBreak;
    lineBreak.typeText(FilterText::Word, u"ce\nment"_s);

    // Expected lines follow the panel's order (supplier, taker, dates, word, external document),
    // not the order in which they were set. The date line ends by naming which date it uses.
    const Case cases[] = {
        { "nothing", FilterPanel(), QString() },
        { "negations alone", negationAlone, QString() },
        { "ticked but empty", tickedEmpty, QString() },
        { "supplier", supplier, u"dostaw./odbior.: Castorama"_s },
        { "without the supplier", notSupplier, u"bez dostaw./odbior.: Castorama"_s },
        { "dates", dates, u"od daty: 01.01.2003 do daty: 31.03.2003 (data dokumentu)"_s },
        { "outside the external dates", notExtDates,
            u"nie od daty: 01.01.2003 do daty: 31.03.2003 (data dok.zewn.)"_s },
        { "from only", fromOnly, u"od daty: 01.01.2003 (data dokumentu)"_s },
        { "empty date is today", toToday, u"do daty: 17.12.2026 (data dokumentu)"_s },
        { "every line, in the panel's order", everything,
            u"bez dostaw./odbior.: Castorama; pobrał/zwrócił: Kowalski; od daty: 01.01.2003 do daty: "
            "31.03.2003 (data dokumentu); nie ze słowem: cement; bez nr dok.zewn.: FV 12"_s },
        { "a line break stays on the line", lineBreak, u"ze słowem: ce ment"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = DescribeShownTable(withPanel(c.panel));
        // Every case gives three lines; the middle one is "Bez filtrów" when nothing filters.
        const QStringList expected = c.filters.isEmpty()
            ? QStringList { u"Wszystkie budowy"_s, u"Bez filtrów"_s, u"Sortowanie: wg Lp"_s }
            : QStringList { u"Wszystkie budowy"_s, u"Filtry: "_s + c.filters, u"Sortowanie: wg Lp"_s };
        EXPECT_EQ(joined(lines).toStdString(), joined(expected).toStdString());
    }
}

TEST(FilterDescription, shouldNameColumnFiltersAndShortenLongLists)
{
    struct Case
    {
        const char *name;
        ColumnFilterChoice filter;
        QString words;
    };
    // Twelve values, listed from 12 down, show both the reordering and the cut after eight: "i
    // jeszcze 4" is 12 - 8.
    QStringList twelve;
    for (int i = 12; i >= 1; --i)
        twelve << u"Dostawca %1"_s.arg(i);
    // In ColumnFilterChoice, the range cases set the third field, the date case also sets the
    // fourth, and the last two are the optional bounds. Fractions keep the comma and drop trailing
    // zeros.
    const Case cases[] = {
        { "values in the list's order, empty first",
            { u"Dostaw./Odbior."_s, { u"Łódź"_s, u"(puste)"_s, u"Baza"_s, u"Lublin"_s } },
            u"Dostaw./Odbior.: (puste), Baza, Lublin, Łódź"_s },
        { "numbers by value", { u"Ilość"_s, { u"10,000"_s, u"2,000"_s, u"1 000,500"_s } },
            u"Ilość: 2,000, 10,000, 1 000,500"_s },
        { "dates by time", { u"Data dok."_s, { u"3.10.2003"_s, u"20.4.2003"_s } },
            u"Data dok.: 20.4.2003, 3.10.2003"_s },
        { "long list", { u"Dostaw./Odbior."_s, twelve },
            u"Dostaw./Odbior.: Dostawca 1, Dostawca 2, Dostawca 3, Dostawca 4, Dostawca 5, Dostawca 6, "
            "Dostawca 7, Dostawca 8 i jeszcze 4"_s },
        { "nothing kept", { u"Jm"_s, {} }, u"Jm: żadna wartość"_s },
        { "number range", { u"Ilość"_s, {}, true, false, 1.0, 10.0 }, u"Ilość: 1–10"_s },
        { "fractions", { u"Cena"_s, {}, true, false, 0.125, 2.5 }, u"Cena: 0,125–2,5"_s },
        { "from only", { u"Wartość"_s, {}, true, false, -20.0, std::nullopt }, u"Wartość: od -20"_s },
        { "to only", { u"Wartość"_s, {}, true, false, std::nullopt, 1500.0 }, u"Wartość: do 1500"_s },
        { "date range", { u"Data dok."_s, {}, true, true, day(2003, 1, 1), day(2003, 3, 31) },
            u"Data dok.: 01.01.2003–31.03.2003"_s },
    };
    // Everything but a few values of a long column: the first in order, then the count.
    QStringList many;
    // Five-digit padding makes text order match number order. With "(puste)" there are 20001
    // values, and after eight are shown, 20001 - 8 = 19993 remain.
    for (int i = 20000; i >= 1; --i)
        many << u"Materiał %1"_s.arg(i, 5, 10, QLatin1Char('0'));
    many << u"(puste)"_s;
    ShownTableState longList = withPanel(FilterPanel());
    longList.columnFilters = { { u"Nazwa"_s, many } };
    EXPECT_EQ(DescribeShownTable(longList).at(1).toStdString(),
        "Filtry kolumn: Nazwa: (puste), Materiał 00001, Materiał 00002, Materiał 00003, Materiał 00004, "
        "Materiał 00005, Materiał 00006, Materiał 00007 i jeszcze 19993");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownTableState state = withPanel(FilterPanel());
        state.columnFilters = { c.filter };
        const QStringList lines = DescribeShownTable(state);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.at(1).toStdString(), QString(u"Filtry kolumn: "_s + c.words).toStdString());
    }

    // Several columns on one line, after the panel's filters.
    FilterPanel word;
    // Column filters come after the panel line, on their own line joined by "; ", with each
    // column's values sorted.
    word.typeText(FilterText::Word, u"cement"_s);
    ShownTableState state = withPanel(word);
    state.columnFilters
        = { { u"Dostaw./Odbior."_s, { u"B"_s, u"A"_s } }, { u"Ilość"_s, {}, true, false, 1.0, 10.0 } };
    EXPECT_EQ(joined(DescribeShownTable(state)).toStdString(),
        joined({ u"Wszystkie budowy"_s, u"Filtry: ze słowem: cement"_s,
                   u"Filtry kolumn: Dostaw./Odbior.: A, B; Ilość: 1–10"_s, u"Sortowanie: wg Lp"_s })
            .toStdString());
}

TEST(FilterDescription, shouldNameTheSiteTheSummaryAndTheOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(ShownTableState &)> change;
        QStringList lines;
    };
    // Groups replace the Sortowanie line with the group order, and the one-level case leaves that
    // order at its default, "wg nazwy (klucza)". A material summary and a group's positions each
    // add a line and keep Sortowanie. A column sort names the column instead of the caption.
    const Case cases[] = {
        { "positions of one site",
            [](ShownTableState &s) {
                s.site = u"Most na Wiśle"_s;
                s.sortCaption = u"wg Nazwy"_s;
            },
            { u"Budowa: Most na Wiśle"_s, u"Bez filtrów"_s, u"Sortowanie: wg Nazwy"_s } },
        { "material summary", [](ShownTableState &s) { s.view = ShownView::MaterialSummary; },
            { u"Wszystkie budowy"_s, u"Bez filtrów"_s, u"Zestawienie materiałów"_s,
                u"Sortowanie: wg Lp"_s } },
        { "groups in two levels, by value descending",
            [](ShownTableState &s) {
                s.view = ShownView::Groups;
                s.grouping = { SummaryDimension::Site, SummaryDimension::Material };
                s.groupOrder = SummaryRowOrder::ByValue;
                s.groupDescending = true;
            },
            { u"Wszystkie budowy"_s, u"Bez filtrów"_s, u"Zestawienie wg: Budowa, Materiał"_s,
                u"Porządek grup: wg wartości, malejąco"_s } },
        { "groups in one level",
            [](ShownTableState &s) {
                s.view = ShownView::Groups;
                s.grouping = { SummaryDimension::Month, std::nullopt };
            },
            { u"Wszystkie budowy"_s, u"Bez filtrów"_s, u"Zestawienie wg: Miesiąc"_s,
                u"Porządek grup: wg nazwy (klucza)"_s } },
        { "a group's positions",
            [](ShownTableState &s) {
                s.view = ShownView::GroupPositions;
                s.grouping = { SummaryDimension::Site, std::nullopt };
                s.groupRow = u"Budowa: Most"_s;
                s.sortCaption = u"wg Ceny"_s;
            },
            { u"Wszystkie budowy"_s, u"Bez filtrów"_s,
                u"Zestawienie wg: Budowa – pozycje wiersza: Budowa: Most"_s, u"Sortowanie: wg Ceny"_s } },
        { "a column title's sort takes the drop-down's place",
            [](ShownTableState &s) {
                s.columnSort = ShownTableState::ColumnSort { u"Ilość"_s, true };
            },
            { u"Wszystkie budowy"_s, u"Bez filtrów"_s, u"Sortowanie: wg kolumny „Ilość”, malejąco"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownTableState state = withPanel(FilterPanel());
        c.change(state);
        EXPECT_EQ(joined(DescribeShownTable(state)).toStdString(), joined(c.lines).toStdString());
    }
}

// The state read from the model and its value filters is the one the rows were made with.
TEST(FilterDescription, shouldReadTheModelsSiteFiltersAndOrder)
{
    // The model and the value filters both work over this one list.
    TElementy elements;
    addElement(elements, { .budowa = "Most", .nazwa = "Cement", .dostawca = "Skład", .ilosc = 2 });
    addElement(elements, { .budowa = "Droga", .nazwa = "Cegła", .dostawca = "Łódź", .ilosc = 5 });
    addElement(elements, { .budowa = "Droga", .nazwa = "Cement", .dostawca = "Baza", .ilosc = 7 });
    MaterialBaseModel model(elements);
    model.setDecimalPoint(u',');
    model.setPreparesInBackground(false);
    model.load({});
    model.selectInitialSite();
    // ColumnValueFilters takes both the elements and the model.
    ColumnValueFilters values(elements, model);

    EXPECT_EQ(joined(DescribeShownTable(ShownTableStateOf(model, &values))).toStdString(),
        joined({ u"Wszystkie budowy"_s, u"Bez filtrów"_s, u"Sortowanie: wg Lp"_s }).toStdString());

    // A site is chosen by its index in siteItems, and the panel is set without ZmianaFiltru. The
    // description still reads that panel, the chosen sort order and the value filters.
    model.ListaKodowClick(int(model.siteItems().indexOf(u"Droga"_s)));
    FilterPanel panel;
    panel.typeText(FilterText::Word, u"ce"_s);
    model.setFilterPanel(panel);
    model.chooseSortOrder(SortOrder::WgNazwy);
    // Values come out sorted, Baza before Łódź. A range with no upper bound reads "od", with the
    // model's decimal comma.
    values.setValues(ColDostawca, { u"Łódź"_s, u"Baza"_s });
    values.setRange(ColIlosc, 1.5, std::nullopt);
    EXPECT_EQ(joined(DescribeShownTable(ShownTableStateOf(model, &values))).toStdString(),
        joined(
            { u"Budowa: Droga"_s, u"Filtry: ze słowem: ce"_s,
                u"Filtry kolumn: Dostaw./Odbior.: Baza, Łódź; Ilość: od 1,5"_s, u"Sortowanie: wg Nazwy"_s })
            .toStdString());
    // Without value filters (the tool without --where) the column line is left out.
    EXPECT_EQ(DescribeShownTable(ShownTableStateOf(model, nullptr)).size(), 3);
}

} // namespace
