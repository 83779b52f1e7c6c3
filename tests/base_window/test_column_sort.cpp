// Sorting the position view by a column, as a title click asks: checked against a plain
// sort of what the cells show (texts in the Polish collation, letter case ignored,
// numbers and dates by value, empty cells last, equal cells in Lp order) on generated
// positions, for every column, both directions and rows given in any order.

#include "base_window/column_sort.h"
#include "base_window/material_base_model.h"
#include "common/qt_print.h"
#include "data/collation.h"
#include "element_fixture.h"

#include <QCollator>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

void PrintTo(const ColumnSortState &state, std::ostream *out)
{
    *out << (state.active() ? ColumnSort::toText(state).toStdString() : std::string("none"));
}

namespace {

// Texts that collate apart from their bytes: Polish letters, letter case, blanks at the end
// (cut from the cells that trim them), digits, empty.
const char *const kTexts[] = { "Cegła", "cegła", "CEGŁA ", "Cement", "Ćma", "Lublin", "Łódź", "Łódź ",
    "Zakład", "Żwir", "Źródło", "10", "9", "", " ", "a b", "ab" };

struct Generated
{
    TElementy elements;
    MaterialBaseModel model { elements };
};

// Positions with every field drawn from small sets, so that every column has ties, empty
// cells and texts that differ only in letter case or blanks at the end.
void generate(Generated &g, unsigned seed, int count, bool lpReversed)
{
    std::mt19937 rng(seed);
    auto text = [&] { return kTexts[rng() % std::size(kTexts)]; };
    const char *kinds[] = { "PZ", "RW", "ZW", "NW", "rw " };
    for (int i = 0; i < count; ++i) {
        const double quantity = double(int(rng() % 9) - 2) / 4.0;
        const double price = rng() % 4 ? double(rng() % 5) * 1.005 : 0;
        addElement(g.elements,
            { .budowa = text(),
                .dokument = kinds[rng() % std::size(kinds)],
                .nazwa = text(),
                .jm = text(),
                .dostawca = text(),
                .pobral = text(),
                .nrDokZewn = text(),
                .dataDok = rng() % 5 ? QDate(2003, 1, 1).addDays(int(rng() % 40)) : QDate(),
                .dataZewn = rng() % 3 ? QDate(2003, 2, 1).addDays(int(rng() % 40)) : QDate(),
                .cena = price,
                .ilosc = quantity,
                .wartosc = quantity * price * (rng() % 7 ? 1 : -1),
                .indeks = text(),
                .nrDok = text(),
                .pozycja = text() });
    }
    if (lpReversed) {
        for (int32_t p = 1; p <= g.elements.Count(); ++p)
            g.elements.Element(p).Lp = g.elements.Count() + 1 - p;
        g.elements.changed();
    }
    g.model.setDecimalPoint(QLatin1Char(','));
    g.model.setPreparesInBackground(false);
    g.model.load({});
    g.model.selectInitialSite();
}

// What a plain sort makes of the rows: the cells as the view shows them, read through the
// model, compared by value or by the collator.
std::vector<int32_t> naiveSort(Generated &g, const std::vector<int32_t> &rows, int column, bool descending)
{
    // The view in Lp order holds every element: a row of it per position.
    g.model.setRowOrder({});
    g.model.chooseSortOrder(SortOrder::WgLp);
    struct Cell
    {
        int32_t position;
        int lp;
        CellValue value;
    };
    std::vector<Cell> byPosition(size_t(g.elements.Count()) + 1);
    for (int row = 1; row < g.model.totalsRow(); ++row) {
        const int32_t position = g.model.elementAt(row);
        const int lp = g.model.cellText(ColId, row).chopped(1).toInt();
        byPosition[size_t(position)] = { position, lp, g.model.cellValue(column, row) };
    }
    std::vector<Cell> cells;
    for (const int32_t p : rows)
        cells.push_back(byPosition[size_t(p)]);
    QCollator collator(collationLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.lp < b.lp; });
    std::stable_sort(cells.begin(), cells.end(), [&](const Cell &a, const Cell &b) {
        if (a.value.isEmpty() || b.value.isEmpty())
            return !a.value.isEmpty() && b.value.isEmpty();
        int c = 0;
        if (column == ColId)
            c = a.lp < b.lp ? -1 : (b.lp < a.lp ? 1 : 0);
        else if (a.value.kind != CellValue::Kind::Text)
            c = a.value.number < b.value.number ? -1 : (b.value.number < a.value.number ? 1 : 0);
        else
            c = collator.compare(a.value.text, b.value.text);
        return descending ? c > 0 : c < 0;
    });
    std::vector<int32_t> out;
    for (const Cell &c : cells)
        out.push_back(c.position);
    return out;
}

std::vector<int32_t> columnSorted(
    const TElementy &elements, const std::vector<int32_t> &rows, int column, bool descending)
{
    ColumnSort sort(elements);
    sort.setState({ column, descending });
    TIntArray array { 100, 100, 1 };
    array.AddValues(rows.data(), int32_t(rows.size()));
    EXPECT_TRUE(sort.sort(array));
    return { array.begin(), array.end() };
}

} // namespace

TEST(ColumnSort, sortsEveryColumnAsAPlainSortOfTheShownCellsOnGeneratedData)
{
    for (const bool lpReversed : { false, true }) {
        Generated g;
        generate(g, lpReversed ? 11 : 7, 1200, lpReversed);
        std::mt19937 rng(5);
        std::vector<int32_t> all;
        for (int32_t p = 1; p <= g.elements.Count(); ++p)
            all.push_back(p);
        std::vector<int32_t> shuffled = all;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        std::vector<int32_t> some;
        std::copy_if(shuffled.begin(), shuffled.end(), std::back_inserter(some),
            [&](int32_t) { return rng() % 3 == 0; });
        const struct
        {
            const char *name;
            const std::vector<int32_t> &rows;
        } rowSets[] = { { "every position in order", all }, { "every position shuffled", shuffled },
            { "a third, shuffled", some } };
        for (int column = 0; column < MaterialColumnCount; ++column) {
            for (const bool descending : { false, true }) {
                for (const auto &set : rowSets) {
                    SCOPED_TRACE(columnDef(column).title.toStdString()
                        + (descending ? " malejąco, " : " rosnąco, ") + set.name
                        + (lpReversed ? ", Lp reversed" : ""));
                    EXPECT_EQ(columnSorted(g.elements, set.rows, column, descending),
                        naiveSort(g, set.rows, column, descending));
                }
            }
        }
    }
}

TEST(ColumnSort, titleClicksGoAscendingDescendingAndBackToTheDropDownsOrder)
{
    TElementy elements;
    ColumnSort sort(elements);
    const struct
    {
        int clickedColumn;
        ColumnSortState after;
    } steps[] = {
        { ColNazwa, { ColNazwa, false } },
        { ColNazwa, { ColNazwa, true } },
        { ColNazwa, {} },
        { ColNazwa, { ColNazwa, false } },
        { ColCena, { ColCena, false } }, // another column starts ascending
        { ColCena, { ColCena, true } },
        { ColId, { ColId, false } },
    };
    for (const auto &step : steps) {
        sort.titleClicked(step.clickedColumn);
        EXPECT_EQ(sort.state(), step.after)
            << "click on " << columnDef(step.clickedColumn).title.toStdString();
    }
    TIntArray rows { 10, 10, 1 };
    sort.clear();
    EXPECT_FALSE(sort.sort(rows)) << "no column sort: the drop-down's order holds";
}

TEST(ColumnSort, readsWhatItWritesAndNothingFromADamagedText)
{
    for (int column = 0; column < MaterialColumnCount; ++column) {
        for (const bool descending : { false, true }) {
            const ColumnSortState state { column, descending };
            EXPECT_EQ(ColumnSort::fromText(ColumnSort::toText(state)), state)
                << ColumnSort::toText(state).toStdString();
        }
    }
    EXPECT_EQ(ColumnSort::toText({ ColNazwa, true }), QStringLiteral("Nazwa,malejąco"));
    EXPECT_EQ(ColumnSort::toText({ ColMinusWartosc, false }), QStringLiteral("-Wartość,rosnąco"));
    EXPECT_EQ(ColumnSort::toText({}), QString());
    EXPECT_EQ(ColumnSort::fromText(u" Dostaw./Odbior. , malejąco"), (ColumnSortState { ColDostawca, true }));
    for (const QString &damaged : { QString(), QStringLiteral("Nazwa"), QStringLiteral("Nazwa,"),
             QStringLiteral("Nazwa,w górę"), QStringLiteral("nazwa,rosnąco"), QStringLiteral("Brak,rosnąco"),
             QStringLiteral(",malejąco"), QStringLiteral("Nazwa,malejąco,rosnąco") })
        EXPECT_EQ(ColumnSort::fromText(damaged), std::nullopt) << damaged.toStdString();
}

// The model asks the column sort in place of its sort order: the rows follow the column,
// the totals stay those of the same rows, and without the column sort the sort order holds.
TEST(ColumnSort, theModelsRowsFollowTheColumnAndTheTotalsStay)
{
    Generated g;
    generate(g, 3, 300, false);
    g.model.chooseSortOrder(SortOrder::WgNazwy);
    const std::vector<int32_t> byName(g.model.ShownRows().begin(), g.model.ShownRows().end());
    const QString razem = g.model.razemText();
    const QString plus = g.model.cellText(ColWartosc, g.model.totalsRow());

    ColumnSort sort(g.elements);
    g.model.setRowOrder([&sort](TIntArray &rows) { return sort.sort(rows); });
    sort.setState({ ColCena, true });
    g.model.RebuildView(false);
    std::vector<int32_t> sorted = byName;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::vector<int32_t>(g.model.ShownRows().begin(), g.model.ShownRows().end()),
        columnSorted(g.elements, sorted, ColCena, true));
    EXPECT_EQ(g.model.razemText(), razem);
    EXPECT_EQ(g.model.cellText(ColWartosc, g.model.totalsRow()), plus);

    sort.clear();
    g.model.RebuildView(false);
    EXPECT_EQ(std::vector<int32_t>(g.model.ShownRows().begin(), g.model.ShownRows().end()), byName);
}
