#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/errors.h"
#include "data/number_format.h"
#include "data/text_utils.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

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

    for (const char *bad :
        { "", "   ", "12,50", "1.2.3", "abc", "1e", ".5", "5.", "- 5", "inf", "nan", "0x10", "1 000" })
        EXPECT_THROW(ParseFloatDot(QByteArrayView(bad)), EConvertError) << '"' << bad << '"';
}

TEST(Rounding, halfAwayWithToleranceAndRoundTo)
{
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
    const double may7 = DateFromQDate(QDate(2003, 5, 7));
    EXPECT_EQ(FormatDate(0), QStringLiteral("?"));
    EXPECT_EQ(FormatDate(may7), QStringLiteral("7.5.2003"));
    EXPECT_EQ(FormatDate(may7 + 0.75), QStringLiteral("7.5.2003")) << "time of day is not shown";
    EXPECT_EQ(FormatDate(1e9), QString());
    EXPECT_EQ(DateFromQDate(QDate(1899, 12, 31)), 1.0);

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

    EXPECT_EQ(DatePart(may7, 1), 2003);
    EXPECT_EQ(DatePart(may7, 2), 5);
    EXPECT_EQ(DatePart(may7, 3), 7);
    EXPECT_EQ(DatePart(may7, 4), -1);
}

TEST(Texts, upperFoldReplaceAndTrim)
{
    EXPECT_EQ(UpperFold(cp("żółć")), QByteArray("ZOLC"));
    EXPECT_EQ(UpperFold(cp("Źdźbło Ąę Śń x1")), QByteArray("ZDZBLO AE SN X1"));
    EXPECT_EQ(UpperFold(QByteArray()), QByteArray());
    EXPECT_EQ(cp1250::toUpper(cp("łódź")), cp("ŁÓDŹ"));

    QString name = QStringLiteral("a:b/c");
    EXPECT_EQ(ReplaceChar(name, QLatin1Char(':'), QLatin1Char('-')), 1);
    EXPECT_EQ(name, QStringLiteral("a-b/c"));
    EXPECT_EQ(ReplaceChar(name, QLatin1Char('-'), QLatin1Char('-')), 0);

    EXPECT_EQ(TrimView(" \tab c  "), QByteArrayView("ab c"));
    EXPECT_EQ(TrimRightView("  ab  "), QByteArrayView("  ab"));
}

TEST(Codepage, roundTripAndUnmappableCharacters)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ZAŻÓŁĆ");
    EXPECT_EQ(cp1250::toUnicode(cp1250::fromUnicode(polish)), polish);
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
