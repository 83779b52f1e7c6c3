/*
 * Checks the filter panel's tick rules and the date helpers. A typed text or a picked date ticks
 * its own line of a FilterPanel, and the tests cover reading typed and finished date texts,
 * writing a date back as text, and deciding whether a ticked date range runs backwards. Each
 * table-driven test loops over a Case array and tags every failed expectation with its input or
 * name, so a failure points at one row. Where the result depends on the current year or day,
 * "today" is passed in as a fixed date.
 */
#include "base_window/filter_dates.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Typing ticks a line's box, emptying the field clears it; the other lines stay.
TEST(FilterPanel, shouldTickTheTypedLineOnly)
{
    // Each case pairs a text field with member pointers to the panel's tick box and text for that
    // line, so one loop body can check all four lines through panel.*c.checked and panel.*c.text.
    struct Case
    {
        FilterText field;
        bool FilterPanel::*checked;
        QString FilterPanel::*text;
    };
    const Case cases[] = {
        { FilterText::Supplier, &FilterPanel::supplierChecked, &FilterPanel::supplierText },
        { FilterText::Taker, &FilterPanel::takerChecked, &FilterPanel::takerText },
        { FilterText::Word, &FilterPanel::wordChecked, &FilterPanel::wordText },
        { FilterText::ExtDoc, &FilterPanel::extDocChecked, &FilterPanel::extDocText },
    };
    for (const Case &c : cases) {
        // A fresh panel per case, so a tick left by the previous field cannot leak into the count
        // below.
        FilterPanel panel;
        panel.typeText(c.field, QStringLiteral("hurt"));
        EXPECT_TRUE(panel.*c.checked);
        EXPECT_EQ(panel.*c.text, QStringLiteral("hurt"));
        // Adding the four bools counts the ticked text lines; exactly 1 means typing ticked only
        // the line typed into.
        int ticked = 0;
        for (const Case &other : cases)
            ticked += panel.*other.checked;
        EXPECT_EQ(ticked, 1);
        // Typing into a text line must not tick either date box.
        EXPECT_FALSE(panel.dateFromChecked || panel.dateToChecked);
        // An empty QString stands for a cleared field: its box must untick, and with nothing else
        // ticked anyActive must report no active filter.
        panel.typeText(c.field, QString());
        EXPECT_FALSE(panel.*c.checked);
        EXPECT_FALSE(panel.anyActive());
    }
}

// pickDate's first argument chooses the bound: false sets and ticks the end date, true the start
// date. Picking the end leaves the start box unticked.
TEST(FilterPanel, shouldTickTheDateThatWasPicked)
{
    FilterPanel panel;
    panel.pickDate(false, QDate(2003, 3, 31));
    EXPECT_FALSE(panel.dateFromChecked);
    EXPECT_TRUE(panel.dateToChecked);
    EXPECT_EQ(panel.dateTo, QDate(2003, 3, 31));
    panel.pickDate(true, QDate(2003, 3, 1));
    EXPECT_TRUE(panel.dateFromChecked);
    EXPECT_EQ(panel.dateFrom, QDate(2003, 3, 1));
}

TEST(ParseTypedDate, shouldReadWhatAClerkTypesOrPastes)
{
    struct Case
    {
        const char *text;
        std::optional<QDate> date;
    };
    // Accepted forms are day.month.year with or without leading zeros, year-month-day, and
    // day-month-year with dashes or slashes, with surrounding blanks or a newline ignored.
    // Rejected are a missing or three-digit year, a five-digit year, days that do not exist
    // (29.2.2023 in a non-leap year, 31 April, day 0, month 13), mixed separators, trailing words
    // and plain words.
    const Case cases[] = {
        { "25.3.2024", QDate(2024, 3, 25) },
        { "01.03.2024", QDate(2024, 3, 1) },
        { "1.3.2024", QDate(2024, 3, 1) },
        { " 29.2.2024 ", QDate(2024, 2, 29) },
        { "2024-03-25", QDate(2024, 3, 25) },
        { "2024-3-5\n", QDate(2024, 3, 5) },
        { "25-3-2024", QDate(2024, 3, 25) },
        { "25/3/2024", QDate(2024, 3, 25) },
        { "", std::nullopt },
        { "25.3.", std::nullopt },
        { "25.3.202", std::nullopt }, // still being typed: four-digit years
        { "25.3.20245", std::nullopt },
        { "29.2.2023", std::nullopt },
        { "31.4.2024", std::nullopt },
        { "0.1.2024", std::nullopt },
        { "1.13.2024", std::nullopt },
        { "25.3/2024", std::nullopt }, // mixed separators
        { "25.3.2024 r.", std::nullopt },
        { "marzec", std::nullopt },
    };
    // Streaming c.text after the expectation names the input of any failing row.
    for (const Case &c : cases)
        EXPECT_EQ(ParseTypedDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

// Left in the field, a date may be short: a two-digit year in the usual window, or no
// year at all for this year.
TEST(ParseFinishedDate, shouldTakeShortDatesAsWellAsWholeOnes)
{
    // A fixed 10 May 2024 supplies the year for dates left without one, so "25.12" reads as 25
    // December 2024.
    const QDate today(2024, 5, 10);
    struct Case
    {
        const char *text;
        std::optional<QDate> date;
    };
    // Two-digit years fall in a window: "1.3.00" gives 2000 and "31.12.29" gives 2029, while
    // "1.1.30" gives 1930 and "22.10.99" gives 1999. One- and three-digit years, a lone day, a
    // trailing dot with no month, and mixed separators are all rejected.
    const Case cases[] = {
        { "1.3.2024", QDate(2024, 3, 1) },
        { "2024-03-25", QDate(2024, 3, 25) },
        { "1.3.24", QDate(2024, 3, 1) },
        { "1.3.00", QDate(2000, 3, 1) },
        { "31.12.29", QDate(2029, 12, 31) },
        { "1.1.30", QDate(1930, 1, 1) },
        { "22.10.99", QDate(1999, 10, 22) },
        { "1/3/24", QDate(2024, 3, 1) },
        { " 1-3-24 ", QDate(2024, 3, 1) },
        { "1.3", QDate(2024, 3, 1) },
        { "1.3.", QDate(2024, 3, 1) },
        { "25.12", QDate(2024, 12, 25) },
        { "29.2", QDate(2024, 2, 29) },
        { "29.2.23", std::nullopt },
        { "31.4", std::nullopt },
        { "1.3.2", std::nullopt },
        { "1.3.202", std::nullopt },
        { "1.3/24", std::nullopt },
        { "1.", std::nullopt },
        { "13", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseFinishedDate(QString::fromUtf8(c.text), today), c.date) << c.text;
    // "29.2" takes the year of the given today. In 2023 there is no 29 February, so nothing is
    // returned.
    EXPECT_EQ(ParseFinishedDate(QStringLiteral("29.2"), QDate(2023, 1, 1)), std::nullopt) << "not in 2023";
}

// Day and month are written without leading zeros, as 1 March 2003 becomes "1.3.2003", and
// ParseTypedDate reads such a text back to the same date.
TEST(TypedDateText, shouldWriteDatesAsTheTableDoesAndReadBack)
{
    EXPECT_EQ(TypedDateText(QDate(2003, 3, 1)), QStringLiteral("1.3.2003"));
    EXPECT_EQ(TypedDateText(QDate(2024, 12, 31)), QStringLiteral("31.12.2024"));
    EXPECT_EQ(ParseTypedDate(TypedDateText(QDate(1999, 11, 7))), QDate(1999, 11, 7));
}

TEST(IsDateRangeReversed, shouldNeedBothBoundsTickedAndTheFirstAfterTheLast)
{
    // This today stands in for a ticked bound whose QDate is null.
    const QDate today(2024, 5, 10);
    struct Case
    {
        const char *name;
        bool fromTicked;
        QDate from;
        bool toTicked;
        QDate to;
        bool reversed;
    };
    // Worked cases: 2 April to 1 April is reversed, while a single day (from equal to to) is not.
    // If either bound is unticked, the range is never reversed. A null end counts as 10 May 2024,
    // so a start of 1 June is after it and reversed. A null start counts as 10 May, which is
    // before an end of 1 June, so not reversed.
    const Case cases[] = {
        { "start after end", true, QDate(2024, 4, 2), true, QDate(2024, 4, 1), true },
        { "one day", true, QDate(2024, 4, 1), true, QDate(2024, 4, 1), false },
        { "in order", true, QDate(2024, 4, 1), true, QDate(2024, 4, 30), false },
        { "end off", true, QDate(2024, 4, 2), false, QDate(2024, 4, 1), false },
        { "start off", false, QDate(2024, 4, 2), true, QDate(2024, 4, 1), false },
        { "no end date counts as today", true, QDate(2024, 6, 1), true, QDate(), true },
        { "no start date counts as today", true, QDate(), true, QDate(2024, 6, 1), false },
    };
    // The fields are set directly instead of through pickDate, so a ticked box can be combined
    // with a null date.
    for (const Case &c : cases) {
        FilterPanel panel;
        panel.dateFromChecked = c.fromTicked;
        panel.dateFrom = c.from;
        panel.dateToChecked = c.toTicked;
        panel.dateTo = c.to;
        EXPECT_EQ(IsDateRangeReversed(panel, today), c.reversed) << c.name;
    }
}

} // namespace
