// One axis of the grid, the same arithmetic for columns and rows.
#include "grid/grid_axis.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ten items of 20 with a line of 1 (21 a step), one fixed, sizes changed as given.
GridAxis makeAxis(int first = 1, std::vector<std::pair<int, int>> sizes = {})
{
    GridAxis axis(10, 1, 20);
    // A line of 1 after each item makes every step 21 pixels: the fixed item 0 covers 0 to 20, the
    // first scrolled item starts at 21, the next at 42.
    axis.SetLineWidth(1);
    for (const auto &[index, size] : sizes)
        axis.SetSize(index, size);
    axis.SetFirst(first);
    return axis;
}

struct HitCase
{
    const char *name;
    int first;
    int pos;
    int expected;
};

class AxisHit : public ::testing::TestWithParam<HitCase>
{
};

} // namespace

// Worked case "scrolled from 5, two further": 63 less the fixed 21 is 42, two steps of 21, so item
// 5 + 2 = 7. From first 1, items 1 to 9 cover 21 to 209, so 210 is past them all.
TEST_P(AxisHit, shouldFindTheItemUnderAPosition)
{
    const HitCase &c = GetParam();
    EXPECT_EQ(makeAxis(c.first).Hit(c.pos), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GridAxis, AxisHit,
    ::testing::Values(HitCase { "before the start", 1, -1, -1 }, HitCase { "fixed item", 1, 0, 0 },
        HitCase { "line after the fixed item belongs to it", 1, 20, 0 },
        HitCase { "first scrolled item", 1, 21, 1 }, HitCase { "scrolled from 5", 5, 21, 5 },
        HitCase { "scrolled from 5, two further", 5, 21 + 2 * 21, 7 },
        HitCase { "past the last item", 1, 10 * 21, -1 }, HitCase { "last item", 1, 10 * 21 - 1, 9 }));

struct ExtentCase
{
    const char *name;
    int first;
    int client;
    int visible;
    int maxFirst;
    bool lastVisible;
};

class AxisExtent : public ::testing::TestWithParam<ExtentCase>
{
};

TEST_P(AxisExtent, shouldCountWhatFitsAndHowFarItScrolls)
{
    const ExtentCase &c = GetParam();
    // Item 9 is 41 tall. From the end, items 7 and 8 take 21 each and item 9 takes 41, 83 in all,
    // so the largest first is 7; in 82 only 8 and 9 fit (62), so it is 8. With 30 just 9 pixels
    // remain, yet the largest first is still 9.
    const GridAxis axis = makeAxis(c.first, { { 9, 41 } });

    EXPECT_EQ(axis.VisibleCount(c.client), c.visible) << c.name;
    EXPECT_EQ(axis.MaxFirst(c.client), c.maxFirst) << c.name;
    EXPECT_EQ(axis.IsLastVisible(c.client), c.lastVisible) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GridAxis, AxisExtent,
    // Below the fixed item (21) four items of 20 need 83 (their last line may be cut);
    // the tall last item needs 41 of its own.
    ::testing::Values(ExtentCase { "four fit exactly", 1, 21 + 83, 4, 7, false },
        ExtentCase { "one pixel short of four", 1, 21 + 82, 3, 8, false },
        ExtentCase { "from the end", 7, 21 + 83, 3, 7, true },
        ExtentCase { "everything", 1, 500, 9, 1, true }, ExtentCase { "not even one", 1, 30, 0, 9, false }));

struct ShowCase
{
    const char *name;
    int first;
    int index;
    int expected;
};

class AxisScrollIntoView : public ::testing::TestWithParam<ShowCase>
{
};

TEST_P(AxisScrollIntoView, shouldScrollAsLittleAsItCan)
{
    const ShowCase &c = GetParam();
    // Room for four scrolled items.
    EXPECT_EQ(makeAxis(c.first).FirstShowing(c.index, 21 + 83), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GridAxis, AxisScrollIntoView,
    ::testing::Values(ShowCase { "already shown", 3, 5, 3 },
        ShowCase { "above: it becomes the first", 5, 2, 2 },
        ShowCase { "below: it becomes the last", 1, 8, 5 },
        ShowCase { "a fixed item scrolls nothing", 4, 0, 4 }, ShowCase { "just past the view", 1, 5, 2 }));

TEST(GridAxis, shouldClampPositionsOfFarItemsToTheLimit)
{
    GridAxis axis(1'000'000, 1, 20);
    axis.SetLineWidth(1);
    axis.SetFirst(500'000);

    // Two items past the first: the fixed 21 plus 2 steps of 21 gives 63, while items far off are
    // expected to stay within about one step of the limit 1000.
    EXPECT_EQ(axis.Start(500'002, 1000), 21 + 2 * 21);
    EXPECT_EQ(axis.Start(0, 1000), 0);
    EXPECT_GT(axis.Start(999'999, 1000), 1000);
    EXPECT_LE(axis.Start(999'999, 1000), 1000 + 21);
    EXPECT_LT(axis.Start(1, 1000), -1000);
}

TEST(GridAxis, shouldKeepTheTotalThroughSizeCountAndDefaultChanges)
{
    for (const auto storage : { GridAxis::Storage::Dense, GridAxis::Storage::Sparse }) {
        const int which = int(storage);
        GridAxis axis(10, 1, 20, storage);
        axis.SetLineWidth(2);
        axis.SetSize(3, 50);
        axis.SetSize(8, 0);
        // Width 2 makes every step 22: ten steps give 220, item 3 adds 30 over the default, and
        // item 8 of size 0 takes 20 off but keeps its line, 230 in all.
        EXPECT_EQ(axis.TotalExtent(), 10 * 22 + 30 - 20) << which;

        axis.SetCount(5); // item 8 is cut off
        EXPECT_EQ(axis.TotalExtent(), 5 * 22 + 30) << which;
        // Item 8 comes back at 20, not 0, since its size went with it: 9 * 22 + 30 = 228.
        axis.SetCount(9); // and comes back in the default size
        EXPECT_EQ(axis.Size(8), 20) << which;
        EXPECT_EQ(axis.TotalExtent(), 9 * 22 + 30) << which;

        // The new default also replaces item 3's own size: nine steps of 10 + 2 give 108.
        axis.SetDefaultSize(10);
        EXPECT_EQ(axis.Size(3), 10) << which;
        EXPECT_EQ(axis.TotalExtent(), 9 * 12) << which;
        EXPECT_FALSE(axis.SetSize(4, 10)) << "no change reported";
        EXPECT_EQ(axis.Size(-1), 10) << "outside: the default";
    }
}

TEST(GridAxis, shouldKeepFixedItemsBelowTheCount)
{
    GridAxis axis(3, 2, 20);

    axis.SetCount(0);

    EXPECT_EQ(axis.Count(), 1);
    EXPECT_EQ(axis.Fixed(), 0);
}

TEST(GridAxis, shouldMoveSizesWithTheirItems)
{
    for (const auto storage : { GridAxis::Storage::Dense, GridAxis::Storage::Sparse }) {
        GridAxis axis(10, 1, 20, storage);
        axis.SetSize(2, 30);
        axis.SetSize(5, 40);

        // Item 5's 40 goes to index 1 and items 1 to 4 shift down one, so 30 moves from 2 to 3 and
        // index 5 holds old item 4's default 20.
        axis.Move(5, 1);
        EXPECT_EQ(axis.Size(1), 40) << int(storage);
        EXPECT_EQ(axis.Size(3), 30) << int(storage);
        EXPECT_EQ(axis.Size(5), 20) << int(storage);
        axis.Move(1, 6);
        EXPECT_EQ(axis.Size(6), 40) << int(storage);
        EXPECT_EQ(axis.Size(2), 30) << int(storage);
    }
}

struct DragCase
{
    const char *name;
    int first;
    int pos;
    int expected;
};

class AxisDrag : public ::testing::TestWithParam<DragCase>
{
};

// With first 3 the view shows items 3 to 6: 42 is item 4, past the far edge aims at 7, over the
// fixed item at 2. With nothing hidden on that side it stays at 1 or 9.
TEST_P(AxisDrag, shouldAimAtTheNextHiddenItemPastAnEdge)
{
    const DragCase &c = GetParam();
    EXPECT_EQ(makeAxis(c.first).DragTarget(c.pos, 21 + 83), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GridAxis, AxisDrag,
    ::testing::Values(DragCase { "inside", 3, 21 + 21, 4 }, DragCase { "past the far edge", 3, 200, 7 },
        DragCase { "over the fixed item", 3, 5, 2 }, DragCase { "over the fixed item at the start", 1, 5, 1 },
        DragCase { "past the far edge at the end", 7, 200, 9 }));

TEST(GridAxis, shouldFindTheBorderNearAPosition)
{
    const GridAxis axis = makeAxis();
    // Item 1 ends at 21 + 20 = 41.
    EXPECT_EQ(axis.BorderNear(41, 3, 1000), 1);
    EXPECT_EQ(axis.BorderNear(39, 3, 1000), 1);
    EXPECT_EQ(axis.BorderNear(44, 3, 1000), 1);
    EXPECT_EQ(axis.BorderNear(31, 3, 1000), -1);
    EXPECT_EQ(axis.BorderNear(20, 3, 1000), 0);
}
