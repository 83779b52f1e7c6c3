/*
 * Checks TElementy and ElementFilter against expected outcomes. It covers the signed quantity and
 * value by document kind, copying with renumbering, Filtruj with each of its tests and their
 * negations, the sorted distinct text lists, and the date bounds. Lists are built with addElement,
 * filtered into a TIntArray, and compared as plain vectors of 1-based positions. The large cases
 * use 250,000 elements so that, as their own comments say, the work is split between cores. The
 * randomized case uses a fixed seed, so a failing step number comes out the same on every run.
 */
#include "data/element_filter.h"
#include "element_fixture.h"
#include "reference_filter.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace {

// Runs Filtruj into a fresh array and checks that its boolean return agrees with whether any
// position was written, so every case that uses it also checks the return value. The positions
// come back as a vector that can be compared with a brace list.
std::vector<int32_t> passing(const TElementy &list, const FiltrujArgs &args)
{
    TIntArray result(1000, 1000, 1);
    const bool any = list.Filtruj(args, result);
    EXPECT_EQ(any, result.Count() > 0);
    return { result.begin(), result.end() };
}

using Positions = std::vector<int32_t>;

// Passes each literal through cp, as the inputs with Polish letters are passed elsewhere in these
// tests, so expected and actual texts are compared in the same form.
QList<QByteArray> utf8List(std::initializer_list<const char *> items)
{
    QList<QByteArray> out;
    for (const char *s : items)
        out << cp(s);
    return out;
}

} // namespace

// Only ZW and NW flip the sign, in either case and with surrounding blanks. An empty kind stays
// positive, and so does ZWX, which only begins with ZW. With quantity 2 and value 10.5, ZW gives
// -2 and -10.5, while PZ gives 2 and 10.5.
TEST(Element, signedQuantityAndValueByDocumentKind)
{
    TElementy list;
    const std::pair<const char *, double> kinds[] = {
        { "ZW", -1 },
        { " zw", -1 },
        { "NW", -1 },
        { "nw ", -1 },
        { "PZ", 1 },
        { "RW", 1 },
        { "", 1 },
        { "ZWX", 1 },
    };
    for (const auto &[kind, sign] : kinds) {
        const TElement &e = addElement(list, { .dokument = kind, .ilosc = 2, .wartosc = 10.5 });
        EXPECT_EQ(e.IloscZeZnakiem(), 2 * sign) << kind;
        EXPECT_EQ(e.WartoscZeZnakiem(), 10.5 * sign) << kind;
        EXPECT_EQ(e.Ilosc, 2) << "the stored quantity is not signed";
    }
}

// A copy's Lp is the target's count after the append, not the source's Lp. Three elements plus a
// copy of one numbered 77 gives Lp 4, and the copy's Owner is the target list, not the list it
// came from.
TEST(Element, copiesAreNumberedOnFromTheListCount)
{
    TElementy list;
    for (int i = 0; i < 3; ++i)
        addElement(list, { .nazwa = "x" });
    TElementy other;
    TElement &source = addElement(other, { .budowa = "B", .nazwa = "Żwir", .cena = 2.5 });
    source.Lp = 77;
    list.DodajKopie(source);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Element(4).Lp, 4);
    EXPECT_EQ(list.Element(4).Nazwa(), QByteArrayView(cp("Żwir")));
    EXPECT_EQ(list.Element(4).Cena, 2.5);
    EXPECT_EQ(list.Element(4).Owner(), &list);

    // Copying the list into itself takes only the four elements held at the start, so the count
    // doubles from 4 to 8 and the numbering runs on to 8.
    list.DodajKopieWszystkich(list);
    EXPECT_EQ(list.Count(), 8) << "copying a list into itself copies what it held at the start";
    EXPECT_EQ(list.Element(8).Lp, 8);
}

// The four elements are chosen to separate the cases. The first two differ only by letter case in
// budowa, and the first and fourth both hold letters that fold to zolc. The fourth has an empty
// supplier, taker and date, and only the first has an external document number matching FV/1.
TEST(Filtruj, eachTestAndItsNegation)
{
    TElementy list;
    addElement(list,
        { .budowa = "Budowa A",
            .nazwa = "Farba ŻÓŁĆ",
            .dostawca = "Hurtownia Łódź",
            .pobral = "Jan",
            .nrDokZewn = "FV/1",
            .dataDok = { 2003, 3, 1 },
            .dataZewn = { 2003, 2, 27 } });
    addElement(list,
        { .budowa = "BUDOWA A",
            .nazwa = "Cement",
            .dostawca = "Skład",
            .pobral = "Ewa",
            .nrDokZewn = "FV/2",
            .dataDok = { 2003, 3, 31 } });
    addElement(list,
        { .budowa = "Budowa B",
            .nazwa = "Piasek",
            .dostawca = "hurtownia",
            .pobral = "Jan",
            .dataDok = { 2003, 4, 1 },
            .dataZewn = { 2003, 4, 1 } });
    addElement(list, { .budowa = "Budowa B", .nazwa = "Żółć", .dostawca = "", .pobral = "", .dataDok = {} });

    struct Case
    {
        const char *name;
        FiltrujArgs args;
        Positions expected;
    };
    // Expected positions are 1-based. A negation flag with no test value changes nothing. The date
    // range counts both ends, and element 4, which has no date, passes both the range and its
    // negation. With from after to, only element 4 passes, and negating that keeps all. By
    // external date, a lower bound drops element 2, which has a document date but no external one.
    const Case cases[] = {
        { "no filter", {}, { 1, 2, 3, 4 } },
        { "site is exact", { .Budowa = cp("Budowa A") }, { 1 } },
        { "word folds Polish letters", { .Slowo = cp("zolc") }, { 1, 4 } },
        { "word negated", { .Slowo = cp("zolc"), .SlowoNie = true }, { 2, 3 } },
        { "empty word negated keeps all", { .SlowoNie = true }, { 1, 2, 3, 4 } },
        { "supplier ignores case", { .Dostawca = cp("HURTOWNIA") }, { 1, 3 } },
        { "supplier with Polish capital", { .Dostawca = cp("łódź") }, { 1 } },
        { "supplier negated", { .Dostawca = cp("hurt"), .DostawcaNie = true }, { 2, 4 } },
        { "negation alone does nothing", { .DostawcaNie = true, .PobralNie = true, .NrDokZewnNie = true },
            { 1, 2, 3, 4 } },
        { "taker", { .Pobral = cp("jan") }, { 1, 3 } },
        { "taker negated", { .Pobral = cp("jan"), .PobralNie = true }, { 2, 4 } },
        { "external document", { .NrDokZewn = cp("fv/") }, { 1, 2 } },
        { "external document negated", { .NrDokZewn = cp("FV/1"), .NrDokZewnNie = true }, { 2, 3, 4 } },
        { "range is inclusive", { .DataOd = day(2003, 3, 1), .DataDo = day(2003, 3, 31) }, { 1, 2, 4 } },
        { "range negated; undated stays",
            { .DataOd = day(2003, 3, 1), .DataDo = day(2003, 3, 31), .DataNie = true }, { 3, 4 } },
        { "negated dates without bounds", { .DataNie = true }, { 1, 2, 3, 4 } },
        { "from after to", { .DataOd = day(2003, 4, 1), .DataDo = day(2003, 3, 1) }, { 4 } },
        { "from after to, negated", { .DataOd = day(2003, 4, 1), .DataDo = day(2003, 3, 1), .DataNie = true },
            { 1, 2, 3, 4 } },
        { "by external date, lower bound drops missing external date",
            { .DataOd = day(2003, 1, 1), .WgDatyDokZewn = true }, { 1, 3, 4 } },
        { "by external date, upper bound keeps it", { .DataDo = day(2003, 3, 1), .WgDatyDokZewn = true },
            { 1, 2, 4 } },
        { "tests combine", { .Budowa = cp("Budowa B"), .Pobral = cp("jan") }, { 3 } },
        { "nothing passes", { .Slowo = cp("beton") }, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(passing(list, c.args), c.expected) << c.name;
}

// Filtruj returns false on an empty list and empties the result array before filtering, so the 5
// put there beforehand does not survive.
TEST(Filtruj, emptyListGivesFalse)
{
    TElementy list;
    TIntArray result(10, 10, 1);
    result.AddValue(5);
    EXPECT_FALSE(list.Filtruj({}, result));
    EXPECT_EQ(result.Count(), 0) << "the result is cleared first";
}

// Distinct lists compare case-insensitively and keep the first spelling met: abc hides ABC, but
// ABC with trailing blanks is kept apart. Łódź and lodz both stay, so Polish letters are not
// folded here as they are in the word test of Filtruj, and lodz sorts before Łódź.
TEST(DistinctLists, sortedCaseInsensitiveFirstSpellingStays)
{
    TElementy list;
    for (const char *d : { "abc", "ABC", "ABC  ", "Łódź", "lodz", "Bolek", "" })
        addElement(list, { .budowa = d, .dostawca = d });

    QList<QByteArray> suppliers;
    list.ListaDostawcow(suppliers);
    EXPECT_EQ(suppliers, utf8List({ "abc", "ABC  ", "Bolek", "lodz", "Łódź" }));

    // ListaBudow empties the list it is given first, and keeps the empty site, which sorts before
    // every other.
    QList<QByteArray> sites { cp("stare") };
    list.ListaBudow(sites);
    EXPECT_EQ(sites, utf8List({ "", "abc", "ABC  ", "Bolek", "lodz", "Łódź" }))
        << "emptied first, empty site kept";

    // No element here was given a taker, so ListaPobierajacych adds nothing and the list keeps
    // only what it held.
    QList<QByteArray> more { cp("Zenek") };
    list.ListaPobierajacych(more);
    EXPECT_EQ(more, utf8List({ "Zenek" })) << "adds to what the list held; empty values are skipped";
}

// DataMin lets an undated element, stored as 0, win over any real date, while DataMaks passes it
// over. Per site, the minimum covers only that site's elements, and a site with no elements gives
// 0.
TEST(DateRange, minAndMaxOverSitesAndUndatedElements)
{
    TElementy list;
    EXPECT_EQ(list.DataMin(), 0);
    EXPECT_EQ(list.DataMaks(), 0);
    addElement(list, { .budowa = "A", .dataDok = {} });
    EXPECT_EQ(list.DataMin(), 0) << "only an undated element";
    addElement(list, { .budowa = "B", .dataDok = { 2003, 5, 7 } });
    addElement(list, { .budowa = "B", .dataDok = { 2003, 1, 2 } });
    EXPECT_EQ(list.DataMin(), 0) << "one undated element makes the minimum 0";
    EXPECT_EQ(list.DataMaks(), day(2003, 5, 7));
    EXPECT_EQ(list.DataMin("B"), day(2003, 1, 2));
    EXPECT_EQ(list.DataMin("C"), 0);
}

TEST(DateRange, datesFromTheYear4637OnAreDatesToo)
{
    // 1,000,000 days after 30.12.1899 is 26.11.4637: no date of a file may be taken for
    // "no date", neither over all elements nor over one site.
    for (const QDate date : { QDate(4637, 11, 26), QDate(4637, 11, 27), QDate(9999, 12, 31) }) {
        // Each date gets a fresh list, paired with a date three days earlier, so both the minimum
        // and the maximum fall at or beyond that day count.
        TElementy list;
        addElement(list, { .budowa = "A", .dataDok = date });
        addElement(list, { .budowa = "A", .dataDok = date.addDays(-3) });
        EXPECT_EQ(list.DataMin(), DateFromQDate(date.addDays(-3))) << qPrintable(date.toString());
        EXPECT_EQ(list.DataMaks(), DateFromQDate(date)) << qPrintable(date.toString());
        EXPECT_EQ(list.DataMin("A"), DateFromQDate(date.addDays(-3))) << qPrintable(date.toString());
        EXPECT_EQ(list.DataMin("B"), 0) << "no element of that site";
    }
}

TEST(DateRange, aBigListsBoundsComeFromEveryPartOfIt)
{
    // Enough elements to be split between the cores; the extremes and the one undated
    // element in different places each time.
    struct Case
    {
        int32_t earliest;
        int32_t latest;
        int32_t undated; // 0: none
    };
    // The 250,000 elements are copies of one, dated across the 100 days from 1 June 2003. The
    // extremes, 2 January 2003 and 29 February 2004, lie outside that spread, so only the planted
    // elements can supply them.
    constexpr int32_t kCount = 250'000;
    // The cases put the extremes at the start, end and middle, in both orders, and the undated
    // element near either end, which must pull the low bound to 0 wherever it sits.
    for (const Case &c : { Case { 3, kCount - 2, 0 }, Case { kCount - 1, 1, 0 },
             Case { kCount / 2, kCount / 2 + 1, 0 }, Case { 7, 9, kCount - 5 }, Case { kCount - 5, 7, 2 } }) {
        TElementy list;
        addElement(list, {});
        TElement &model = list.Element(1);
        for (int32_t i = 2; i <= kCount; ++i)
            list.DodajKopie(model);
        for (int32_t i = 1; i <= kCount; ++i)
            list.Element(i).DataDokumentu = day(2003, 6, 1) + i % 100;
        list.Element(c.earliest).DataDokumentu = day(2003, 1, 2);
        list.Element(c.latest).DataDokumentu = day(2004, 2, 29);
        if (c.undated > 0)
            list.Element(c.undated).DataDokumentu = 0;
        // DataMinMaks returns both bounds as a pair, and the separate DataMin and DataMaks must
        // agree with it.
        const auto [low, high] = list.DataMinMaks();
        EXPECT_EQ(low, c.undated > 0 ? 0 : day(2003, 1, 2)) << c.earliest;
        EXPECT_EQ(high, day(2004, 2, 29)) << c.latest;
        EXPECT_EQ(list.DataMin(), low);
        EXPECT_EQ(list.DataMaks(), high);
    }
}

TEST(ElementFilter, aLongRunOfChangesAlwaysGivesWhatTheRulesGive)
{
    // Typing and taking back words, turning negations and other filters on and off: the
    // remembered answers and the narrowing from the last result never change a result.
    TElementy list;
    const char *names[]
        = { "Cement portlandzki", "Cegła pełna", "CEMENT biały", "Żwir", "Farba cementowa", "Łata" };
    const char *suppliers[] = { "Skład Łódź", "Hurtownia", "SKŁAD Kraków", "" };
    const char *sites[] = { "Most", "Droga", "" };
    // The seed is fixed so that the data and the sequence of changes are the same on every run.
    std::mt19937 rng(5);
    // About one element in five is undated, and every fourth one from the second on is a ZW.
    // Quantities and values are either tiny or around 1e12 to 1e13, and every fifth value is
    // negative. With such mixed sizes, sums added in a different order from plainTotals would
    // likely differ in their last bits.
    for (int i = 0; i < 3000; ++i) {
        addElement(list,
            { .budowa = sites[rng() % 3],
                .dokument = i % 4 == 1 ? "ZW" : "RW",
                .nazwa = names[rng() % 6],
                .dostawca = suppliers[rng() % 4],
                .pobral = rng() % 2 ? "Jan" : "Ewa",
                .nrDokZewn = rng() % 2 ? "FV/1" : "FV/12",
                .dataDok = rng() % 5 ? QDate(2003, 1 + int(rng() % 12), 1) : QDate(),
                .dataZewn = QDate(2003, 1 + int(rng() % 12), 1),
                .ilosc = rng() % 7 == 0 ? 1e13 + i : 0.001 * (i % 97),
                .wartosc = (i % 5 == 0 ? -1 : 1) * (rng() % 3 == 0 ? 3e12 + i : 0.01 * (i % 89)) });
    }
    ASSERT_GT(list.columns().isReturn[1], 0) << "the fixture has returns";
    // Words grow a letter at a time and shrink back, so some runs narrow from the last result and
    // others return to answers given earlier.
    const QList<QByteArray> words
        = { "c", "ce", "cem", "ceme", "cem", "ce", "c", "", "ż", "żw", "ZW", "", "a" };
    ElementFilter filter(list);
    FiltrujArgs args;
    TIntArray result(1000, 1000, 1);
    // Each of the 400 steps changes one part of args at random. Cases 6 and 7 both fall to the
    // default, so the word changes most often, taken in order from words by step.
    for (int step = 0; step < 400; ++step) {
        switch (rng() % 8) {
        case 0:
            args.SlowoNie = !args.SlowoNie;
            break;
        case 1:
            args.Dostawca = rng() % 2 ? cp("skł") : (rng() % 2 ? cp("skład ł") : QByteArray());
            break;
        case 2:
            args.DostawcaNie = !args.DostawcaNie;
            break;
        case 3:
            args.Budowa = rng() % 2 ? QByteArray() : cp(sites[rng() % 3]);
            break;
        case 4:
            args.DataOd = rng() % 2 ? 0 : day(2003, 1 + int(rng() % 12), 1);
            args.DataNie = rng() % 4 == 0;
            break;
        case 5:
            args.Pobral = rng() % 2 ? QByteArray("j") : QByteArray();
            args.NrDokZewn = rng() % 2 ? QByteArray("fv/1") : QByteArray();
            break;
        default:
            args.Slowo = cp(words[int(step % words.size())].constData());
            break;
        }
        // Every run is compared with referenceFiltruj on the same list and args, so any step that
        // narrows wrongly or reuses a stale answer fails at that step.
        filter.run(args, result);
        ASSERT_EQ(std::vector<int32_t>(result.begin(), result.end()), referenceFiltruj(list, args))
            << "step " << step;
        // The sums are asked for on most steps: an answer kept without them gets them
        // when given again.
        if (rng() % 4 != 0) {
            const RowTotals sums = filter.lastTotals();
            const RowTotals expected = plainTotals(list, result);
            for (const auto &[got, want] : { std::pair { sums.quantity, expected.quantity },
                     std::pair { sums.plusValue, expected.plusValue },
                     std::pair { sums.minusValue, expected.minusValue },
                     std::pair { sums.netValue, expected.netValue } })
                ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << "step " << step;
        }
    }
}

TEST(ElementFilter, aBigListIsFilteredOnAllCoresAsTheRulesSay)
{
    // Big enough for the passes to be split between the cores.
    TElementy list;
    const QByteArray names[] = { cp("Cement"), cp("Cegła"), cp("Żwir"), cp("Piasek") };
    for (int i = 0; i < 250'000; ++i) {
        // Only name and site are set: the name cycles through four words, and the site is Most for
        // two of every three elements and Droga for the rest.
        auto e = std::make_unique<TElement>(list);
        TElement::Texts t {};
        t[size_t(TextField::Nazwa)] = names[i % 4];
        t[size_t(TextField::Budowa)] = i % 3 ? "Most" : "Droga";
        e->setTexts(t);
        list.dodaj(std::move(e));
    }
    ElementFilter filter(list);
    TIntArray result(1000, 1000, 1);
    // With a site, and the word alone (its own pass), negated too; letters typed, taken
    // back (an answer kept whole) and typed again.
    for (const char *site : { "Most", "" }) {
        for (const bool negate : { false, true }) {
            for (const char *word : { "c", "ce", "cem", "ce", "", "ce", "cem", "c", "ż" }) {
                FiltrujArgs args;
                args.Slowo = cp(word);
                args.SlowoNie = negate;
                args.Budowa = site;
                filter.run(args, result);
                EXPECT_EQ(std::vector<int32_t>(result.begin(), result.end()), referenceFiltruj(list, args))
                    << word << " " << site << " " << negate;
            }
        }
    }
}

// A kept answer must be dropped once an element's text changes. After 'ce' and then 'cem', element
// 2 is renamed, and going back to 'ce' must give 1, 2, 3 rather than the kept 1, 3.
TEST(ElementFilter, anAnswerKeptIsNotGivenOnceTheElementsChanged)
{
    TElementy list;
    for (const char *name : { "Cement", "Piasek", "Cegła", "Żwir" })
        addElement(list, { .nazwa = name });
    ElementFilter filter(list);
    TIntArray result(1000, 1000, 1);
    FiltrujArgs args;
    args.Slowo = "ce";
    filter.run(args, result);
    ASSERT_EQ(std::vector<int32_t>(result.begin(), result.end()), (std::vector<int32_t> { 1, 3 }));
    args.Slowo = "cem";
    filter.run(args, result);
    // Taken back after the second element became cement too: found again, not the kept answer.
    list.Element(2).setText(TextField::Nazwa, "Cement szybki");
    args.Slowo = "ce";
    filter.run(args, result);
    EXPECT_EQ(std::vector<int32_t>(result.begin(), result.end()), referenceFiltruj(list, args));
    EXPECT_EQ(std::vector<int32_t>(result.begin(), result.end()), (std::vector<int32_t> { 1, 2, 3 }));
}
