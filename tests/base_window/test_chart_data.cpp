// The chart's figures against the shown positions themselves: per month and kind the
// signed quantity and value, quantities only within one unit, undated positions apart,
// returns negative; the pie's largest groups and the rest.

#include "base_window/chart_data.h"
#include "base_window/material_base_model.h"
#include "common/qt_print.h"
#include "element_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

// What the test's generator may put into a position.
struct Generated
{
    // A material always gets the same unit, the one at material % units.size(), so listing a unit
    // twice or spelling it differently (as "t" and "T ") decides which materials share a unit.
    std::vector<const char *> units;
    // Each position draws its kind at random from this list, so a kind listed twice is drawn about
    // twice as often.
    std::vector<const char *> kinds;
    // With a value n above zero, a position is undated when pick(n) gives 0, about one in n
    // positions.
    int undatedOneIn = 0; // 0: every position dated
    int monthSpan = 14; // months from January 2003 the dates fall into
    // Materials are numbered 0 to materials - 1; the name is taken at material % 15 and the index
    // text is the number itself.
    int materials = 12;
};

// The positions depend only on the seed and the settings, because std::mt19937 gives the same
// sequence for the same seed, so a failing case can be run again with the same data.
void generate(TElementy &elements, const Generated &g, unsigned seed, int count)
{
    std::mt19937 random(seed);
    // Gives 0 to n - 1 by modulo, so n must be above zero; the undated draw is only made when
    // undatedOneIn is not zero.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const char *const sites[] = { "Most", "Droga", "Żerań" };
    static const char *const names[] = { "Cement", "Cegła pełna", "Piasek", "Żwir", "Stal", "Folia", "Klej",
        "Papa", "Wełna", "Gips", "Deska", "Pustak", "Farba", "Kołki", "Siatka" };
    for (int i = 0; i < count; ++i) {
        const int material = pick(g.materials);
        QDate date;
        // The month offset is 0 to monthSpan - 1 from January 2003, and 0 to 27 days are added, so
        // the date stays within that month; for example, offsets 13 and 27 give 28 February 2004.
        if (g.undatedOneIn == 0 || pick(g.undatedOneIn) != 0)
            date = QDate(2003, 1, 1).addMonths(pick(g.monthSpan)).addDays(pick(28));
        // Quantities and values with cents, so that sums carry rounding as real ones do.
        const double quantity = (1 + pick(5000)) / 100.0;
        // Both the value here and the quantity above start at one cent and never reach zero: the
        // quantity runs from 0.01 to 50.00 and the value from 0.01 to 9000.00.
        const double value = (1 + pick(900000)) / 100.0;
        const QByteArray index = QByteArray::number(material);
        addElement(elements,
            { .budowa = sites[pick(3)],
                .dokument = g.kinds[size_t(pick(int(g.kinds.size())))],
                .nazwa = names[material % 15],
                .jm = g.units[size_t(material % int(g.units.size()))],
                .dataDok = date,
                .ilosc = quantity,
                .wartosc = value,
                .indeks = index.constData() });
    }
}

// The kind a position's series is, by the sign rule's reading of its kind.
ChartKind kindOfElement(const TElement &e)
{
    // The kind's bytes are copied, then trimmed and uppercased, so " rw" counts as RW and "nw" as
    // NW.
    const QByteArray kind = QByteArray(e.Dokument().data(), e.Dokument().size()).trimmed().toUpper();
    if (kind == "PZ")
        return ChartKind::PZ;
    if (kind == "RW")
        return ChartKind::RW;
    // NW goes to the same series as ZW, the returns.
    if (kind == "ZW" || kind == "NW")
        return ChartKind::ZW;
    // Every other kind goes to Other, including "XX" and the empty kind.
    return ChartKind::Other;
}

// Sums straight from the shown positions: year * 12 + month - 1 (-1 undated) → per kind.
struct Expected
{
    // Both maps are keyed by the month number that sumShown uses, and operator[] starts a new
    // month's array at zeros.
    std::map<int, std::array<double, kChartKindCount>> quantity;
    std::map<int, std::array<double, kChartKindCount>> value;
};

// Only the positions in shown are summed, so the expected figures follow whatever site and filters
// the model applied.
Expected sumShown(const TElementy &elements, const TIntArray &shown)
{
    Expected out;
    for (const int32_t position : shown) {
        const TElement &e = elements.at(position);
        // A DataDokumentu of zero or less counts as no date.
        const QDate date = e.DataDokumentu > 0 ? QDateFromDate(e.DataDokumentu) : QDate();
        // For example, March 2003 gives 2003 * 12 + 3 - 1 = 24038; undated positions get -1, which
        // sorts before every real month.
        const int month = date.isValid() ? date.year() * 12 + date.month() - 1 : -1;
        const auto kind = size_t(kindOfElement(e));
        // The signed figures are used, so ZW and NW positions come in negative, as the chart is
        // expected to show them.
        out.quantity[month][kind] += e.IloscZeZnakiem();
        out.value[month][kind] += e.WartoscZeZnakiem();
    }
    return out;
}

// Uses the same numbering as sumShown, so a chart month can be looked up in the Expected maps.
int monthOf(const ChartMonth &m)
{
    return m.undated() ? -1 : m.year * 12 + m.month - 1;
}

class ChartDataTest : public ::testing::Test
{
protected:
    // Builds a new model over m_elements, so the elements must be added first. The decimal point
    // and the date of today are fixed. Preparation is not done in the background, so the shown
    // rows are ready when load returns. A new ChartData is also made, so no case sees figures from
    // an earlier one.
    MaterialBaseModel &open()
    {
        m_model = std::make_unique<MaterialBaseModel>(m_elements);
        m_model->setDecimalPoint(QLatin1Char(','));
        m_model->setToday(QDate(2004, 6, 1));
        m_model->setPreparesInBackground(false);
        m_model->load({});
        m_model->selectInitialSite();
        m_chart = std::make_unique<ChartData>(m_elements);
        return *m_model;
    }

    // Declared before the model and the chart, so it is destroyed after both of them.
    TElementy m_elements;
    std::unique_ptr<MaterialBaseModel> m_model;
    std::unique_ptr<ChartData> m_chart;
};

} // namespace

TEST_F(ChartDataTest, everyMonthAndKindHoldsTheSumsOfItsShownPositions)
{
    const struct
    {
        const char *name;
        Generated generated;
        int site; // the site list's item: 0 all sites
        bool fromMarch; // "od daty" 1.3.2003
        // The expected answer: true when the shown positions share one unit after the spelling is
        // evened out, which is the case for "t" and "T ". It is false for the cases with two or
        // three units.
        bool quantityOffered;
    } cases[] = {
        { "one unit, every kind, undated ones", { { "t" }, { "PZ", "RW", "ZW", "NW", " rw" }, 7 }, 0, false,
            true },
        { "one unit in two spellings", { { "t", "T ", "t" }, { "PZ", "RW" }, 0 }, 0, false, true },
        { "several units", { { "t", "szt", "m3" }, { "PZ", "RW", "ZW" }, 5 }, 0, false, false },
        { "one site of several", { { "kg" }, { "PZ", "RW", "ZW" }, 9 }, 2, false, true },
        { "returns only", { { "t" }, { "ZW", "nw" }, 0 }, 0, false, true },
        { "odd kinds beside the usual", { { "t" }, { "PZ", "XX", "" }, 0 }, 0, false, true },
        { "from a date: the undated stay", { { "t", "szt" }, { "PZ", "RW", "ZW" }, 4 }, 0, true, false },
        { "gaps between months", { { "t" }, { "RW" }, 0, 30, 4 }, 0, false, true },
    };
    // Each case gets its own seed, so the positions differ between cases and are the same on every
    // run.
    unsigned seed = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The elements stay in the fixture from one loop pass to the next, so they are cleared
        // before a case generates its own.
        m_elements.Clear();
        // Only six positions spread over 30 months and four materials, so empty months between
        // filled ones are likely.
        generate(m_elements, c.generated, seed++, c.name == std::string("gaps between months") ? 6 : 400);
        MaterialBaseModel &model = open();
        model.ListaKodowClick(c.site);
        if (c.fromMarch) {
            FilterPanel panel;
            // Positions before 1 March 2003 are filtered out; the case name expects the undated
            // ones to stay shown.
            panel.pickDate(true, QDate(2003, 3, 1));
            model.setFilterPanel(panel);
            model.ZmianaFiltru();
        }
        // The chart and the expected sums are built from the same shown rows.
        m_chart->rebuild(model.ShownRows());
        const Expected expected = sumShown(m_elements, model.ShownRows());

        EXPECT_EQ(m_chart->quantityOffered(), c.quantityOffered);
        // A reason is given exactly when quantity is not offered.
        EXPECT_EQ(m_chart->quantityUnavailableReason().isEmpty(), c.quantityOffered);
        EXPECT_EQ(m_chart->positionCount(), model.ShownRows().Count());
        // The sums are of values with cents in doubles, hence a tolerance and not exact equality.
        EXPECT_NEAR(m_chart->valueTotal(), model.NetValueTotal(), 1e-6);

        // Every month with positions is there with its sums, in time order, the
        // undated last; a month between without any is there with nothing.
        int previous = -1;
        double valueSum = 0;
        std::map<int, bool> seen;
        for (const ChartMonth &m : m_chart->months()) {
            const int month = monthOf(m);
            // Dated months must come strictly one after another, so a month without positions
            // between two others must still be listed.
            if (!m.undated()) {
                EXPECT_GT(month, previous) << "time order";
                if (previous >= 0) {
                    EXPECT_EQ(month, previous + 1) << "no month left out between";
                }
                previous = month;
            } else {
                // The undated month is checked by address to be the last element.
                EXPECT_EQ(&m, &m_chart->months().back()) << "the undated last";
            }
            seen[month] = true;
            const auto found = expected.value.find(month);
            for (int k = 0; k < kChartKindCount; ++k) {
                // A month missing from the expected sums is a gap month, so every kind in it must
                // be zero.
                const double value = found == expected.value.end() ? 0.0 : found->second[size_t(k)];
                EXPECT_NEAR(m.value[size_t(k)], value, 1e-6)
                    << qPrintable(chartMonthLabel(m, MonthNames::Numbers)) << " "
                    << qPrintable(chartKindName(ChartKind(k)));
                valueSum += m.value[size_t(k)];
                double quantity = 0;
                // When quantity is not offered, every quantity is expected to be zero. Both maps
                // get the same months in sumShown, so at() finds the month.
                if (c.quantityOffered && found != expected.value.end())
                    quantity = expected.quantity.at(month)[size_t(k)];
                EXPECT_NEAR(m.quantity[size_t(k)], quantity, 1e-6)
                    << qPrintable(chartMonthLabel(m, MonthNames::Numbers));
            }
        }
        // This is the converse check: every month that has shown positions must appear in the
        // chart.
        for (const auto &[month, sums] : expected.value)
            EXPECT_TRUE(seen.count(month)) << "month " << month << " missing";
        // The tolerance is looser here because the sum runs over every month and kind.
        EXPECT_NEAR(valueSum, model.NetValueTotal(), 1e-4);
        for (int k = 0; k < kChartKindCount; ++k) {
            // hasKind must be true exactly when at least one shown position reads as that kind.
            const bool any = std::any_of(model.ShownRows().begin(), model.ShownRows().end(),
                [&](int32_t p) { return kindOfElement(m_elements.at(p)) == ChartKind(k); });
            EXPECT_EQ(m_chart->hasKind(ChartKind(k)), any) << qPrintable(chartKindName(ChartKind(k)));
        }
    }
}

TEST_F(ChartDataTest, returnsAreNegativeAndTheStackOfAMonthIsItsNetValue)
{
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "PZ",
            .jm = "t",
            .dataDok = QDate(2003, 3, 1),
            .ilosc = 10,
            .wartosc = 1000 });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "RW",
            .jm = "t",
            .dataDok = QDate(2003, 3, 9),
            .ilosc = 4,
            .wartosc = 400 });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "ZW",
            .jm = "t",
            .dataDok = QDate(2003, 3, 20),
            .ilosc = 1,
            .wartosc = 100 });
    addElement(m_elements,
        { .budowa = "Most",
            .dokument = "NW",
            .jm = "t",
            .dataDok = QDate(2003, 5, 2),
            .ilosc = 2,
            .wartosc = 200 });
    open();
    m_chart->rebuild(m_model->ShownRows());

    // Only the months from March to May are listed: April has no positions and is still there,
    // with nothing in it.
    ASSERT_EQ(m_chart->months().size(), 3u) << "March, an empty April, May";
    const ChartMonth &march = m_chart->months()[0];
    EXPECT_EQ(chartMonthLabel(march, MonthNames::Numbers), QStringLiteral("03.2003"));
    EXPECT_EQ(chartMonthLabel(march, MonthNames::Polish), QStringLiteral("mar 2003"));
    // The array is in the order PZ, RW, ZW, Other, and the ZW return enters as -100.
    EXPECT_EQ(march.value, (std::array<double, 4> { 1000, 400, -100, 0 }));
    EXPECT_EQ(march.quantity, (std::array<double, 4> { 10, 4, -1, 0 }));
    const ChartMonth &april = m_chart->months()[1];
    EXPECT_EQ(chartMonthLabel(april, MonthNames::Polish), QStringLiteral("kwi 2003"));
    EXPECT_EQ(april.value, (std::array<double, 4> {}));
    EXPECT_EQ(m_chart->months()[2].value, (std::array<double, 4> { 0, 0, -200, 0 })) << "NW counts as ZW";
    EXPECT_FALSE(m_chart->hasKind(ChartKind::Other));
    // Traced: 1000 + 400 - 100 - 200 = 1100, with both returns subtracted.
    EXPECT_DOUBLE_EQ(m_chart->valueTotal(), 1000 + 400 - 100 - 200);
}

TEST_F(ChartDataTest, aYearMistypedByCenturiesGivesNoThousandsOfEmptyMonths)
{
    addElement(m_elements, { .dokument = "PZ", .dataDok = QDate(2003, 3, 1), .ilosc = 1, .wartosc = 1 });
    // This date lies 300 years, or 3600 months, after the others.
    addElement(m_elements, { .dokument = "PZ", .dataDok = QDate(2303, 3, 1), .ilosc = 1, .wartosc = 1 });
    addElement(m_elements, { .dokument = "PZ", .dataDok = QDate(2003, 5, 1), .ilosc = 1, .wartosc = 1 });
    open();
    m_chart->rebuild(m_model->ShownRows());
    QStringList labels;
    for (const ChartMonth &m : m_chart->months())
        labels << chartMonthLabel(m, MonthNames::Numbers);
    // With such a span the empty months are not filled in, and this time not even April 2003
    // appears between March and May.
    EXPECT_EQ(labels,
        (QStringList { QStringLiteral("03.2003"), QStringLiteral("05.2003"), QStringLiteral("03.2303") }));
}

TEST_F(ChartDataTest, nothingShownGivesNoMonthsNoSlicesAndSaysWhyNoQuantity)
{
    // This position has no date, and the filter word below matches nothing, so no rows are shown.
    addElement(m_elements, { .budowa = "Most", .dokument = "PZ", .ilosc = 1, .wartosc = 1 });
    open();
    FilterPanel panel;
    panel.typeText(FilterText::Word, QStringLiteral("nic takiego"));
    m_model->setFilterPanel(panel);
    m_model->ZmianaFiltru();
    ASSERT_EQ(m_model->ShownRows().Count(), 0);
    m_chart->rebuild(m_model->ShownRows());
    EXPECT_TRUE(m_chart->months().empty());
    EXPECT_TRUE(m_chart->slices().empty());
    EXPECT_FALSE(m_chart->quantityOffered());
    EXPECT_EQ(m_chart->quantityUnavailableReason(), QStringLiteral("Brak pozycji do pokazania."));
}

TEST_F(ChartDataTest, thePieShowsTheLargestGroupsAndTheRestAsOneSlice)
{
    // Twelve sites of value 1000 … 12000 by site number, one returned more than taken,
    // one that comes to nothing; undated and dated alike.
    for (int site = 1; site <= 12; ++site) {
        const QByteArray name = "Budowa " + QByteArray::number(site);
        addElement(m_elements,
            { .budowa = name.constData(), .dokument = "RW", .ilosc = 1, .wartosc = 1000.0 * site });
    }
    // The returns site nets -70, and the Zero site below nets 5 - 5 = 0; neither may get a slice
    // of its own.
    addElement(m_elements, { .budowa = "Zwroty", .dokument = "ZW", .ilosc = 1, .wartosc = 70 });
    addElement(m_elements, { .budowa = "Zero", .dokument = "PZ", .ilosc = 1, .wartosc = 5 });
    addElement(m_elements, { .budowa = "Zero", .dokument = "ZW", .ilosc = 1, .wartosc = 5 });
    open();

    const struct
    {
        int groups; // sites with a value of their own shown
        int ownSlices;
        double rest; // 0: no "Pozostałe"
    } cases[] = {
        { 12, ChartData::kLargestSlices, 1000 + 2000 + 3000 + 4000 },
        { 9, 9, 0 }, // a rest of one site is that site
        { 3, 3, 0 },
    };
    m_chart->setPieDimension(SummaryDimension::Site);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.groups);
        // Leave out the smallest sites through the model's own row filter.
        const int smallestKept = 12 - c.groups + 1;
        // Positions worth under 1000 always pass, so the Zwroty and Zero sites stay in every case.
        m_model->setRowFilter([this, smallestKept](TIntArray &rows) {
            TIntArray kept { 100, 100, 1 };
            for (const int32_t p : rows) {
                const TElement &e = m_elements.at(p);
                if (e.Wartosc < 1000 || e.Wartosc >= 1000.0 * smallestKept)
                    kept.AddValue(p);
            }
            rows.Clear();
            rows.AddValues(kept.begin(), kept.Count());
        });
        // Rebuilds the view so that the newly set row filter applies.
        m_model->RebuildView(false);
        m_chart->rebuild(m_model->ShownRows());

        const std::vector<ChartSlice> &slices = m_chart->slices();
        // In the case of 12 groups the four smallest sites, 1000 to 4000, make up the rest, as the
        // count checked further below expects.
        ASSERT_EQ(int(slices.size()), c.ownSlices + (c.rest > 0 ? 1 : 0));
        for (int i = 0; i < c.ownSlices; ++i) {
            // The own slices come in falling value order, from Budowa 12 down.
            EXPECT_EQ(slices[size_t(i)].label, QStringLiteral("Budowa %1").arg(12 - i));
            EXPECT_DOUBLE_EQ(slices[size_t(i)].value, 1000.0 * (12 - i));
            EXPECT_FALSE(slices[size_t(i)].rest);
        }
        if (c.rest > 0) {
            EXPECT_EQ(slices.back().label, QStringLiteral("Pozostałe"));
            EXPECT_TRUE(slices.back().rest);
            EXPECT_EQ(slices.back().groups, c.groups - ChartData::kLargestSlices);
            EXPECT_DOUBLE_EQ(slices.back().value, c.rest);
        }
        // The slices and what is left out add up to the shown positions' net value.
        double sum = m_chart->valueLeftOutOfPie();
        for (const ChartSlice &s : slices)
            sum += s.value;
        EXPECT_NEAR(sum, m_model->NetValueTotal(), 1e-6);
        // The Zero site is counted among the left-out groups even though its net value is zero.
        EXPECT_EQ(m_chart->groupsLeftOutOfPie(), 2) << "the returns' site and the one at zero";
        EXPECT_DOUBLE_EQ(m_chart->valueLeftOutOfPie(), -70);
        EXPECT_TRUE(m_chart->pieNote().startsWith(QStringLiteral(
            "Pominięto grupy z wartością zerową lub ujemną (więcej zwrotów niż pobrań): 2, razem -70")))
            << qPrintable(m_chart->pieNote());
    }
}

TEST_F(ChartDataTest, thePieByMaterialNamesEachSliceByIndexNameAndUnit)
{
    addElement(m_elements,
        { .dokument = "PZ", .nazwa = "Cement", .jm = "t", .ilosc = 1, .wartosc = 300, .indeks = "C1" });
    addElement(m_elements, { .dokument = "PZ", .nazwa = "Piasek", .jm = "t", .ilosc = 1, .wartosc = 100 });
    addElement(m_elements, { .dokument = "PZ", .nazwa = "", .jm = "", .ilosc = 1, .wartosc = 50 });
    open();
    m_chart->rebuild(m_model->ShownRows());
    // No setPieDimension call is made in this test.
    EXPECT_EQ(m_chart->pieDimension(), SummaryDimension::Material) << "by material until told otherwise";
    QStringList labels;
    for (const ChartSlice &s : m_chart->slices())
        labels << s.label;
    // Each label joins index, name and unit with spaces and drops a missing index; with no name
    // and no unit the label is "(puste)". The slices fall by value: 300, 100, 50.
    EXPECT_EQ(labels,
        (QStringList {
            QStringLiteral("C1 Cement t"), QStringLiteral("Piasek t"), QStringLiteral("(puste)") }));
    EXPECT_EQ(m_chart->groupsLeftOutOfPie(), 0);
    EXPECT_TRUE(m_chart->pieNote().isEmpty());
}

TEST(ChartAxisTicks, roundStepsThatHoldZeroAndBothEnds)
{
    const struct
    {
        double low;
        double high;
        double min;
        double max;
        double step;
    } cases[] = {
        { 0, 1900, 0, 2000, 250 },
        { -12, 1000, -200, 1000, 200 },
        { -95000, 220000, -100000, 250000, 50000 },
        { 3, 7, 0, 7, 1 }, // zero is always in
        { -7, -3, -7, 0, 1 },
        { 0, 0, 0, 1, 0.2 }, // nothing to show: one unit
        { 0, 0.033, 0, 0.035, 0.005 },
        { 0, 1.9e9, 0, 2e9, 2.5e8 },
    };
    for (const auto &c : cases) {
        // For example, 0 to 1900 becomes 0 to 2000 in steps of 250, which is eight steps, and
        // -95000 to 220000 becomes -100000 to 250000 in steps of 50000, which is seven.
        const ChartAxisTicks t = chartAxisTicks(c.low, c.high);
        EXPECT_DOUBLE_EQ(t.min, c.min) << c.low << " … " << c.high;
        EXPECT_DOUBLE_EQ(t.max, c.max) << c.low << " … " << c.high;
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.low << " … " << c.high;
        // The tick count must stay at eight or fewer, while the range below must take in zero and
        // both ends.
        EXPECT_LE(t.steps(), 8);
        EXPECT_LE(t.min, std::min(c.low, 0.0));
        EXPECT_GE(t.max, std::max(c.high, 0.0));
    }
}
