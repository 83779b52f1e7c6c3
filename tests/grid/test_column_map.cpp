// The map between visible positions and logical columns.
#include "grid/column_map.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Logical columns in visible order, e.g. "0,3,1".
std::string visibleOrder(const ColumnMap &map)
{
    // Walks the visible positions in order and maps each one to its logical column.
    std::string text;
    for (int col = 0; col < map.VisibleCount(); ++col)
        text += (col ? "," : "") + std::to_string(map.ToAbs(col));
    return text;
}

// For Hide and Show, a is a logical column. For Drag, a and b are the visible positions passed to
// Moved.
struct Step
{
    enum Kind
    {
        Hide,
        Show,
        Drag
    } kind;
    int a;
    int b = 0;
};

struct MapCase
{
    const char *name;
    std::vector<Step> steps;
    const char *expected;
};

class ColumnMapSteps : public ::testing::TestWithParam<MapCase>
{
};

} // namespace

TEST_P(ColumnMapSteps, shouldShowColumnsInTheirOrder)
{
    const MapCase &c = GetParam();
    ColumnMap map;
    map.Reset(6);
    for (const Step &step : c.steps) {
        if (step.kind == Step::Drag)
            map.Moved(step.a, step.b);
        else
            map.SetVisible(step.a, step.kind == Step::Show);
    }
    EXPECT_EQ(visibleOrder(map), c.expected) << c.name;
}

// The last case traces as follows. Hiding 2 leaves 0,1,3,4,5. Dragging position 4 (logical 5) to
// position 1 gives 0,5,1,3,4. Showing 2 puts it back after 1.
INSTANTIATE_TEST_SUITE_P(ColumnMap, ColumnMapSteps,
    ::testing::Values(MapCase { "natural", {}, "0,1,2,3,4,5" },
        MapCase { "two hidden", { { Step::Hide, 2 }, { Step::Hide, 4 } }, "0,1,3,5" },
        MapCase { "dragged left", { { Step::Drag, 3, 1 } }, "0,3,1,2,4,5" },
        MapCase { "dragged right", { { Step::Drag, 1, 4 } }, "0,2,3,4,1,5" },
        MapCase { "dragged, another hidden and shown",
            { { Step::Drag, 3, 1 }, { Step::Hide, 4 }, { Step::Show, 4 } }, "0,3,1,2,4,5" },
        MapCase { "hidden column comes back at its place in a dragged order",
            { { Step::Hide, 2 }, { Step::Drag, 4, 1 }, { Step::Show, 2 } }, "0,5,1,2,3,4" }));

// With 2 and 4 hidden, logical 5 sits at visible position 3. Hidden or out-of-range indexes map to
// -1 in both directions.
TEST(ColumnMap, shouldMapBothWaysAndAnswerMinusOneOutside)
{
    ColumnMap map;
    map.Reset(6);
    map.SetVisible(2, false);
    map.SetVisible(4, false);

    EXPECT_EQ(map.ToVisible(4), -1);
    EXPECT_EQ(map.ToVisible(5), 3);
    EXPECT_EQ(map.ToAbs(3), 5);
    EXPECT_EQ(map.ToAbs(4), -1);
    EXPECT_EQ(map.ToAbs(-1), -1);
    EXPECT_EQ(map.ToVisible(6), -1);
    EXPECT_EQ(map.Count(), 6);
    EXPECT_EQ(map.VisibleCount(), 4);
}
