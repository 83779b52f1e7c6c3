/*
 * Checks the code-page text helpers, number formatting and parsing, date reading and writing, tab
 * splitting and collation ranks, first against fixed cases and then against another way to the
 * same answer: reference::FormatNumber, std::from_chars, QDate, ParseDate, a byte-by-byte splitter
 * and TextCollator. Random inputs come from fixed seeds, so every run checks the same values.
 * Texts with Polish letters are written in UTF-8 and passed through cp(), so they compare as bytes
 * of the single-byte page that the helpers read and write.
 */
#include "data/codepage.h"
#include "data/collation.h"
#include "data/date_utils.h"
#include "data/errors.h"
#include "data/number_format.h"
#include "data/text_utils.h"
#include "reference_format_number.h"

#include <QDate>

#include <gtest/gtest.h>

#include <vector>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>

namespace {

// Turns a UTF-8 literal into cp1250 bytes, the form that UpperFold, cp1250::toUpper and the
// comparisons here expect.
QByteArray cp(const char *utf8)
{
    return cp1250::fromUnicode(QString::fromUtf8(utf8));
}

} // namespace

TEST(FormatNumber, formsUsedByTheGrid)
{
    struct Case
    {
        int flags;
        int decimals;
        double value;
        QChar point;
        const char *expected;
    };
    const QChar comma = QLatin1Char(',');
    const QChar dot = QLatin1Char('.');
    // The expected strings show the rounding and grouping. 999.995 carries into a new group as 1
    // 000,00, and -0.001 rounds to 0,00 with no minus. 1.005 gives 1,01 although its nearest
    // double lies just below 1.005, and 2.5 with no decimals gives 3. Twelve integer digits are
    // still grouped, while thirteen switch to an exponent form that also uses the given point.
    const Case cases[] = {
        { 0x21, -1, 1234.5, comma, "1 234,50" },
        { 0x21, -1, 1234.5, dot, "1 234.50" },
        { 0, 3, 2.5, comma, "2,500" },
        { 0x20, -1, 12.5, comma, "12,50" },
        { 0x21, -1, 1234567.891, comma, "1 234 567,89" },
        { 0x21, -1, -1234567.891, comma, "-1 234 567,89" },
        { 0x21, -1, 999.995, comma, "1 000,00" },
        { 0x21, -1, 100.0, comma, "100,00" },
        { 0x21, -1, 0.0, comma, "0,00" },
        { 0x21, -1, -0.001, comma, "0,00" },
        { 0x20, -1, 1.005, comma, "1,01" },
        { 0x20, -1, 1.2345, comma, "1,23" },
        { 0, 3, -2.0, comma, "-2,000" },
        { 0, 3, 0.0005, comma, "0,001" },
        { 0, 0, 2.5, comma, "3" },
        { 0x21, -1, 123456789012.0, comma, "123 456 789 012,00" },
        { 0x21, -1, 1234567890123.0, comma, "1,23456789012E+12" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatNumber(c.flags, c.decimals, c.value, c.point), QString::fromUtf8(c.expected))
            << c.value << " flags " << c.flags;
    }
}

TEST(ParseFloatDot, readsDotNumbersAndRejectsEverythingElse)
{
    // Blanks around the number, a sign and an exponent are all accepted.
    const std::pair<const char *, double> good[] = {
        { " 12.50 ", 12.5 },
        { "-3", -3.0 },
        { "+4.25", 4.25 },
        { "1e3", 1000.0 },
        { "2.5E-1", 0.25 },
        { "0", 0.0 },
        { "      10.000", 10.0 },
    };
    for (const auto &[text, value] : good)
        EXPECT_DOUBLE_EQ(ParseFloatDot(QByteArrayView(text)), value) << text;

    // Each of these throws EConvertError: a comma or grouping blank, a point with no digit on one
    // side, a sign parted from its digits, hex, inf and nan.
    for (const char *bad :
        { "", "   ", "12,50", "1.2.3", "abc", "1e", ".5", "5.", "- 5", "inf", "nan", "0x10", "1 000" })
        EXPECT_THROW(ParseFloatDot(QByteArrayView(bad)), EConvertError) << '"' << bad << '"';
}

TEST(Rounding, halfAwayWithToleranceAndRoundTo)
{
    // The tolerance near one half takes 2.499995 up but leaves 2.4999 down. SameValueEps likewise
    // accepts a difference of 9e-6 on 1.0 and rejects 2e-5.
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(2.499995), 3) << "a fraction just under one half within the tolerance rounds up";
    EXPECT_EQ(RoundHalfAway(2.4999), 2);
    EXPECT_DOUBLE_EQ(RoundTo(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(RoundTo(2, -1.005), -1.01);
    EXPECT_DOUBLE_EQ(RoundTo(3, 2.0004), 2.0);
    EXPECT_TRUE(SameValueEps(1.0, 1.000009));
    EXPECT_FALSE(SameValueEps(1.0, 1.00002));
}

TEST(Dates, formatAndParse)
{
    // Day 1 is 1899-12-31, so day 0 is no date and FormatDate shows it as ?. The fraction of a day
    // is dropped, and a value far out of range such as 1e9 gives an empty text.
    const double may7 = DateFromQDate(QDate(2003, 5, 7));
    EXPECT_EQ(FormatDate(0), QStringLiteral("?"));
    EXPECT_EQ(FormatDate(may7), QStringLiteral("7.5.2003"));
    EXPECT_EQ(FormatDate(may7 + 0.75), QStringLiteral("7.5.2003")) << "time of day is not shown";
    EXPECT_EQ(FormatDate(1e9), QString());
    EXPECT_EQ(DateFromQDate(QDate(1899, 12, 31)), 1.0);

    // Year, month and day may be parted by '-', '.' or '/', but the month needs two characters.
    // Dates that do not exist read as 0.
    const std::pair<const char *, double> cases[] = {
        { "2003-05-07", may7 },
        { "2003.05.07", may7 },
        { "2003/05/07", may7 },
        { "2003-5-07", 0 },
        { "2003-02-30", 0 },
        { "2003-13-01", 0 },
        { "abcd-05-07", 0 },
        { "", 0 },
        { "2004-02-29", DateFromQDate(QDate(2004, 2, 29)) },
        // Dates the program cannot show (day numbers of 0 and below) are no dates.
        { "1899-12-31", 1 },
        { "1899-12-30", 0 },
        { "1850-06-01", 0 },
        { "0001-01-01", 0 },
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(ParseDate(QByteArrayView(text)), value) << text;

    // The second argument picks year, month or day as 1, 2 or 3, and any other value gives -1.
    EXPECT_EQ(DatePart(may7, 1), 2003);
    EXPECT_EQ(DatePart(may7, 2), 5);
    EXPECT_EQ(DatePart(may7, 3), 7);
    EXPECT_EQ(DatePart(may7, 4), -1);
}

TEST(Texts, upperFoldReplaceAndTrim)
{
    // UpperFold drops the diacritics as it raises the case, while cp1250::toUpper keeps them.
    EXPECT_EQ(UpperFold(cp("żółć")), QByteArray("ZOLC"));
    EXPECT_EQ(UpperFold(cp("Źdźbło Ąę Śń x1")), QByteArray("ZDZBLO AE SN X1"));
    EXPECT_EQ(UpperFold(QByteArray()), QByteArray());
    EXPECT_EQ(cp1250::toUpper(cp("łódź")), cp("ŁÓDŹ"));

    QString name = QStringLiteral("a:b/c");
    // ReplaceChar returns how many characters it changed, so replacing a character by itself
    // reports 0.
    EXPECT_EQ(ReplaceChar(name, QLatin1Char(':'), QLatin1Char('-')), 1);
    EXPECT_EQ(name, QStringLiteral("a-b/c"));
    EXPECT_EQ(ReplaceChar(name, QLatin1Char('-'), QLatin1Char('-')), 0);

    // TrimView strips tabs and blanks at both ends, and TrimRightView only at the end.
    EXPECT_EQ(TrimView(" \tab c  "), QByteArrayView("ab c"));
    EXPECT_EQ(TrimRightView("  ab  "), QByteArrayView("  ab"));
}

TEST(Codepage, roundTripAndUnmappableCharacters)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ZAŻÓŁĆ");
    EXPECT_EQ(cp1250::toUnicode(cp1250::fromUnicode(polish)), polish);
    // The euro sign has a byte in this page, so three characters give three bytes. A character
    // outside the page becomes the byte 0x1A.
    EXPECT_EQ(cp1250::fromUnicode(QStringLiteral("a€b")).size(), 3);
    EXPECT_EQ(cp1250::fromUnicode(QString::fromUtf8("a\xe4\xb8\xad"
                                                    "b")),
        QByteArray("a\x1A"
                   "b"));
}

TEST(Codepage, aMissingCodecIsNamedNotPassedOverSilently)
{
    EXPECT_TRUE(cp1250::codecProblem().isEmpty()) << qPrintable(cp1250::codecProblem());
    EXPECT_NO_THROW(cp1250::requireCodec());
    // With the codec present, codecProblem() is empty. Asked for a name that has no codec, it must
    // return a text that names it.
    const QString problem = cp1250::codecProblem("windows-9999");
    EXPECT_TRUE(problem.contains(QStringLiteral("windows-9999"))) << qPrintable(problem);
}

TEST(TabString, splitsFieldsLikeTheExportFiles)
{
    struct Case
    {
        QByteArray line;
        QList<QByteArray> fields;
    };
    // One TAB at the end makes no field, while two make one empty field. CR parts fields like TAB,
    // and an empty line has none. Pole counts from 1, and 0 or Count()+1 give an empty view.
    const Case cases[] = {
        { "1\tPZ\t\t", { "1", "PZ", "" } },
        { "1\tPZ\t", { "1", "PZ" } },
        { "a", { "a" } },
        { "", {} },
        { "\tb", { "", "b" } },
        { "a\rb", { "a", "b" } },
    };
    for (const Case &c : cases) {
        const TTabString t(c.line);
        ASSERT_EQ(t.Count(), c.fields.size()) << c.line.constData();
        for (int i = 0; i < t.Count(); ++i)
            EXPECT_EQ(t.Pole(i + 1), QByteArrayView(c.fields[i])) << c.line.constData();
        EXPECT_TRUE(t.Pole(0).isEmpty());
        EXPECT_TRUE(t.Pole(t.Count() + 1).isEmpty());
        EXPECT_FALSE(t.hasMoreFields());
    }
}

TEST(TabString, stopsAtTheFieldLimitAndTellsWhetherMoreFollowed)
{
    struct Case
    {
        QByteArray line;
        int count;
        bool more;
    };
    // With a limit of two, hasMoreFields() is true only when a third field would have followed,
    // and a lone closing TAB starts none.
    const Case cases[] = {
        { "a\tb\tc", 2, true },
        { "a\tb\t\t", 2, true }, // an empty third field
        { "a\tb\t", 2, false }, // a last TAB makes no field
        { "a\tb", 2, false },
        { "a", 1, false },
    };
    for (const Case &c : cases) {
        const TTabString t(c.line, 2);
        EXPECT_EQ(t.Count(), c.count) << c.line.constData();
        EXPECT_EQ(t.hasMoreFields(), c.more) << c.line.constData();
    }
}

TEST(TabString, longLinesSplitAsByteByByte)
{
    // Separators anywhere in lines of up to a hundred bytes, so that they fall at every
    // place of the sixteen-byte steps and in the bytes after the last step; with and
    // without a field limit.
    auto reference = [](QByteArrayView line, int maxFields, bool &more) {
        QList<QByteArrayView> fields;
        more = false;
        qsizetype p = 0;
        // A field runs to the next TAB, CR or LF, and p then steps past that separator, so one at
        // the very end ends the loop without an empty field. The limit is checked before each
        // field, so more is set only when bytes remain after the last allowed field.
        while (p < line.size()) {
            if (fields.size() == maxFields) {
                more = true;
                break;
            }
            qsizetype stop = p;
            while (stop < line.size() && line[stop] != '\t' && line[stop] != '\r' && line[stop] != '\n')
                ++stop;
            fields << line.sliced(p, stop - p);
            p = stop + 1;
        }
        return fields;
    };
    std::mt19937 rng(3);
    const char alphabet[] = "\t\t\t\r\nab \xb3";
    for (int i = 0; i < 20000; ++i) {
        QByteArray line(int(rng() % 101), 'x');
        for (char &c : line)
            c = rng() % 3 ? char('a' + rng() % 26) : alphabet[rng() % (sizeof alphabet - 1)];
        // Half the lines get a limit from 0 to 19, which may cut them, and the rest have no
        // effective limit.
        const int maxFields = rng() % 2 ? int(rng() % 20) : std::numeric_limits<int>::max();
        bool more = false;
        const QList<QByteArrayView> expected = reference(line, maxFields, more);
        const TTabString t(line, maxFields);
        ASSERT_EQ(t.Count(), expected.size()) << line.toPercentEncoding().constData();
        for (int f = 0; f < t.Count(); ++f)
            ASSERT_EQ(t.Pole(f + 1), expected[f]) << line.toPercentEncoding().constData();
        ASSERT_EQ(t.hasMoreFields(), more) << line.toPercentEncoding().constData();
    }
}

TEST(Dates, theQuickReadingOfDatesCountsDaysAsTheCalendarDoes)
{
    // Every fifth day of the whole range, and every day around the leap rules.
    auto check = [](QDate d) {
        const QByteArray text = d.toString(u"yyyy-MM-dd").toLatin1();
        // Days up to 1899-12-30 have day numbers of 0 or less, and ParseDate gives 0 for them,
        // hence the max.
        ASSERT_EQ(ParseDate(text), std::max(0.0, DateFromQDate(d))) << text.constData();
    };
    for (QDate d(1, 1, 1); d.year() <= 9999; d = d.addDays(5))
        check(d);
    for (QDate d(1899, 1, 1); d.year() <= 1901; d = d.addDays(1))
        check(d);
    for (QDate d(1999, 12, 1); d.year() <= 2001; d = d.addDays(1))
        check(d);
    // 1900 and 2100 are centuries not divisible by 400, so they are not leap years, while 2000 on
    // the next line is one.
    for (const char *impossible : { "2003-02-29", "1900-02-29", "2100-02-29", "2003-04-31", "2003-00-10",
             "2003-01-00", "0000-01-01", "2003-13-01" })
        EXPECT_EQ(ParseDate(QByteArrayView(impossible)), 0) << impossible;
    EXPECT_EQ(ParseDate("2000-02-29"), DateFromQDate(QDate(2000, 2, 29)));
    EXPECT_EQ(ParseDate("2003- 5-07"), DateFromQDate(QDate(2003, 5, 7))) << "blanks before a part, as before";
}

// The memo answers what ParseDate answers, for a text read before and for one that
// shares its slot with another: every day of two centuries (far more than it keeps),
// twice over in an order that mixes them, impossible dates, other separators and texts
// not ten characters long.
TEST(Dates, theMemoOfDatesAnswersAsParseDate)
{
    std::vector<QByteArray> texts;
    for (QDate d(1900, 1, 1); d.year() < 2100; d = d.addDays(1))
        texts.push_back(d.toString(u"yyyy-MM-dd").toLatin1());
    for (const char *other : { "2003-02-29", "2003-13-01", "2003- 5-07", "2003/05/07", "2003.05.07",
             "abcdefghij", "2003-05-7", "2003-05-077", "", "1899-12-30", "0000-01-01" })
        texts.push_back(other);
    DateMemo memo;
    // Day after day; then texts that differ only in their last two characters, most of
    // them no date, so that many share the memo's places with a date.
    for (const QByteArray &text : texts)
        ASSERT_EQ(memo.parse(text), ParseDate(text)) << text.constData();
    // Every printable pair of characters after '2003-05-' gives 95 × 95 texts that share their
    // first eight characters.
    for (char first = ' '; first <= '~'; ++first) {
        for (char second = ' '; second <= '~'; ++second) {
            const QByteArray text = QByteArray("2003-05-") + first + second;
            ASSERT_EQ(memo.parse(text), ParseDate(text)) << text.constData();
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < texts.size(); ++k) {
            // Each text, then one far from it, then the first again.
            const QByteArray &text = texts[(k * 7919) % texts.size()];
            ASSERT_EQ(memo.parse(text), ParseDate(text)) << text.constData();
            const QByteArray &far = texts[(k * 7919 + texts.size() / 2) % texts.size()];
            ASSERT_EQ(memo.parse(far), ParseDate(far)) << far.constData();
            ASSERT_EQ(memo.parse(text), ParseDate(text)) << text.constData();
        }
    }
}

TEST(ParseFloatDot, theQuickReadingGivesTheCorrectlyRoundedValue)
{
    std::mt19937_64 rng(42);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(rng() % 19);
        QByteArray text;
        // A quarter of the texts get a sign. Two in three get a point at most digits-1 places from
        // the end, so '1234' with an offset of 2 becomes '12.34', while an offset of 0 leaves a
        // trailing point.
        if (rng() % 4 == 0)
            text += rng() % 2 ? '-' : '+';
        for (int d = 0; d < digits; ++d)
            text += char('0' + rng() % 10);
        if (rng() % 3)
            text.insert(text.size() - int(rng() % uint64_t(digits)), '.');
        // Skips the texts ParseFloatDot rejects: a point at either end or right after the sign.
        if (text.endsWith('.') || text.startsWith('.') || text.contains("-.") || text.contains("+."))
            continue;
        double quick = 0;
        ASSERT_TRUE(ParseFloatDotTo(text, quick)) << text.constData();
        // std::from_chars takes no leading '+', so the exact value is read from after it.
        const char *start = text.startsWith('+') ? text.constData() + 1 : text.constData();
        double exact = 0;
        std::from_chars(start, text.constData() + text.size(), exact);
        // The values are compared as bytes, so a different sign of zero or a different last bit
        // fails.
        ASSERT_EQ(std::memcmp(&quick, &exact, sizeof quick), 0) << text.constData();
    }
    double negativeZero = 1;
    ASSERT_TRUE(ParseFloatDotTo("-0.00", negativeZero));
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(FormatNumber, writesWhatTheFirstWayWroteForAnyValue)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    const std::pair<int, int> forms[] = { { 0x20, -1 }, { 0, 3 }, { 0x21, -1 }, { 0x01, 0 }, { 0, 7 } };
    auto check = [&](double value) {
        for (const auto &[flags, decimals] : forms) {
            // U+066B checks a point character outside Latin-1.
            for (const QChar point : { QChar(u','), QChar(u'.'), QChar(0x066B) }) {
                ASSERT_EQ(FormatNumber(flags, decimals, value, point),
                    reference::FormatNumber(flags, decimals, value, point))
                    << std::setprecision(17) << value << " " << flags << " " << decimals;
            }
        }
    };
    // Halves at the rounding edge, the smallest and largest doubles, NaN and both infinities, and
    // values about 1e12 where the form changes.
    const double special[] = { 0.0, -0.0, 0.005, 0.0049999, 1.005, -1.005, 999.995, 999999999999.5, 1e12,
        -1e15, 5e-324, 1.7976931348623157e308, std::nan(""), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 0.5, 0.05, 9.9995 };
    for (double v : special)
        check(v);
    for (int i = 0; i < 100000; ++i) {
        // Magnitudes from 1e-12 to 1e17, with either sign.
        const double magnitude = std::pow(10.0, double(int(rng() % 30)) - 12);
        check((rng() % 2 ? 1 : -1) * unit(rng) * magnitude);
        // Whole thousandths below 2 000 000.
        check(double(int64_t(rng() % 2000000000)) / 1000.0); // prices and quantities as read
    }
}

TEST(Dates, theQuickTextOfADateIsFormatDates)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> days(-5e6, 5e6);
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds take any fractional day number within ±5 000 000. Even rounds take whole days
        // below 80 000 plus a step of a quarter day.
        const double value = i % 2 ? days(rng) : double(int(rng() % 80000)) + 0.25 * double(rng() % 4);
        std::string quick;
        appendDateText(quick, value);
        ASSERT_EQ(QString::fromStdString(quick), FormatDate(value)) << std::setprecision(17) << value;
    }
    // Zero, half days on both sides of it, and values just either side of two far bounds.
    for (const double value : { 0.0, -0.5, 0.5, 1.0, -693593.0, -693594.0, 2958465.0, 2958466.0 }) {
        std::string quick;
        appendDateText(quick, value);
        EXPECT_EQ(QString::fromStdString(quick), FormatDate(value)) << value;
    }
}

// Ranks of many texts, made on all cores and merged: equal texts (letter case aside)
// share a rank, and ranks compare as the collator compares the texts, across the parts.
TEST(Collation, ranksOfManyTextsCompareAsTheTexts)
{
    std::mt19937 random(17);
    // Pieces differ only in case or in diacritics, include numbers that sort as text and an empty
    // piece, and are joined into one to three words, each ending in a number.
    const std::vector<QByteArray> pieces = { cp1250::fromUnicode(QStringLiteral("Żwir")), "zwir", "ZWIR",
        "Cement", "cement", cp1250::fromUnicode(QStringLiteral("Łata")), "lata", "PZ", "1", "12", "" };
    std::vector<QByteArray> own(9000);
    for (auto &text : own) {
        const int words = 1 + int(random() % 3);
        for (int w = 0; w < words; ++w)
            text += pieces[random() % pieces.size()] + QByteArray::number(int(random() % 40));
    }
    const std::vector<QByteArrayView> texts(own.begin(), own.end());
    const std::vector<uint32_t> ranks = collationRanks(texts);
    ASSERT_EQ(ranks.size(), texts.size());
    const TextCollator collator;
    auto sign = [](auto v) { return int(v > 0) - int(v < 0); };
    for (int check = 0; check < 20000; ++check) {
        const size_t a = random() % texts.size();
        // Neighbours in the list as well as far apart: both parts of the work.
        const size_t b = check % 2 ? (a + 1) % texts.size() : random() % texts.size();
        // Only signs are compared, so ranks must order two texts as collator.compare does, with
        // equal ranks where it returns 0.
        ASSERT_EQ(sign(int64_t(ranks[a]) - int64_t(ranks[b])), sign(collator.compare(texts[a], texts[b])))
            << own[a].toStdString() << " / " << own[b].toStdString();
    }
    // Dense: every rank up to the highest is given.
    std::vector<bool> given(texts.size(), false);
    for (const uint32_t r : ranks)
        given[r] = true;
    const uint32_t highest = *std::max_element(ranks.begin(), ranks.end());
    // given is as long as the texts, and every rank from 0 to the highest must occur.
    EXPECT_TRUE(std::all_of(given.begin(), given.begin() + highest + 1, [](bool g) { return g; }));
}
