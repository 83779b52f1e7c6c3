// The proportional scroll bars' arithmetic.
#include "grid/proportional_scroll.h"

#include <gtest/gtest.h>

using namespace ProportionalScroll;

namespace {

// 50 rows, one fixed, 9 shown from `first`.
Span rows(int first)
{
    // The Span lists the first shown row, one fixed row, 50 rows in all and 9 shown; the last flag
    // turns true from row 41 on, since 41 + 9 reaches 50 and row 49 is then on screen.
    return { first, 1, 50, 9, first + 9 >= 50 };
}

// The client and total sizes give the thumb page in per cent; in the first case 210 of 1050 pixels
// is 20 %, and its last thumb position is 81.
struct PageCase
{
    qint64 client;
    qint64 total;
    bool shown;
    int page;
    int last;
};

class Pages : public ::testing::TestWithParam<PageCase>
{
};

// A target of nullopt means the action leaves the first row where it is; clamped is Clamp applied
// to the target, or to the current first row when there is none.
struct TargetCase
{
    const char *name;
    Action action;
    int first;
    int thumb;
    std::optional<int> target;
    int clamped;
};

class Targets : public ::testing::TestWithParam<TargetCase>
{
};

} // namespace

TEST_P(Pages, shouldBeTheShownShareInPerCent)
{
    const PageCase &c = GetParam();
    EXPECT_EQ(Page(c.client, c.total, c.shown), c.page);
    EXPECT_EQ(LastThumbPosition(c.page), c.last);
}

// A page of 100 comes when all is shown (a total smaller than the client), when shown is false, or
// when the total is 0; 900 of about 21 million rounds down to a page of 0.
INSTANTIATE_TEST_SUITE_P(ProportionalScroll, Pages,
    ::testing::Values(PageCase { 210, 1050, true, 20, 81 }, PageCase { 210, 100, true, 100, 1 },
        PageCase { 210, 1050, false, 100, 1 }, PageCase { 210, 0, true, 100, 1 },
        PageCase { 900, 21'000'042, true, 0, 100 }));

TEST_P(Targets, shouldMoveTheFirstRowAsTheActionSays)
{
    const TargetCase &c = GetParam();
    // Clamp is fed the current first row when Target gives nothing, so those cases check that the
    // first row stays put.
    const std::optional<int> target = Target(c.action, rows(c.first), c.thumb);
    EXPECT_EQ(target, c.target) << c.name;
    EXPECT_EQ(Clamp(target.value_or(c.first), rows(c.first)), c.clamped) << c.name;
}

// Page forward from 38 moves by the 9 shown rows to 47, which clamps to 41, the last first row;
// page back from 4 gives -5, which clamps to 1, the first row after the fixed one; to the end
// gives 49, which also clamps to 41.
INSTANTIATE_TEST_SUITE_P(ProportionalScroll, Targets,
    ::testing::Values(TargetCase { "line forward", Action::LineForward, 1, 0, 2, 2 },
        TargetCase { "line forward at the end", Action::LineForward, 41, 0, std::nullopt, 41 },
        TargetCase { "line back at the start", Action::LineBack, 1, 0, std::nullopt, 1 },
        TargetCase { "line back", Action::LineBack, 7, 0, 6, 6 },
        TargetCase { "page forward", Action::PageForward, 1, 0, 10, 10 },
        TargetCase { "page forward near the end", Action::PageForward, 38, 0, 47, 41 },
        TargetCase { "page back near the start", Action::PageBack, 4, 0, -5, 1 },
        TargetCase { "to the end", Action::ToEnd, 1, 0, 49, 41 },
        TargetCase { "to the start", Action::ToStart, 30, 0, 1, 1 },
        TargetCase { "thumb", Action::Thumb, 1, 34, 18, 18 }));

TEST(ProportionalScroll, shouldPlaceTheThumbFromTheFirstRow)
{
    EXPECT_EQ(ThumbPosition(rows(26), 20), 50); // ceil(25 / 51 * 100)
    EXPECT_EQ(ThumbPosition(rows(41), 20), 81); // the last row shows: max + min - page
    EXPECT_EQ(ThumbPosition(rows(1), 20), 0);
}

TEST(ProportionalScroll, shouldStepOneNotchWithinTheRows)
{
    // The result is the new first row: true steps one row back but never above row 1, and false
    // steps one row forward but stays at 41 once the last row shows.
    EXPECT_EQ(WheelStep(rows(1), true), 1);
    EXPECT_EQ(WheelStep(rows(7), true), 6);
    EXPECT_EQ(WheelStep(rows(1), false), 2);
    EXPECT_EQ(WheelStep(rows(41), false), 41);
}
