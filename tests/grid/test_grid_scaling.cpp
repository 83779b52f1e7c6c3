// The grid drawn on a screen scaled by 150 and 200 %: its lines stay one device pixel
// wide, while what is meant to grow (the focus frame) grows with the scale.
#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace grid_test;

namespace {

// The viewport as a screen of the given scale shows it.
QImage renderAt(TSortGrid &grid, qreal scale)
{
    const QSize logical = grid.viewport()->size();
    QImage image((QSizeF(logical) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::magenta);
    grid.viewport()->render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

// Widths of the runs of `color` along a row (horizontal) or a column of device pixels.
std::vector<int> runs(const QImage &image, int at, bool alongRow, const QColor &color)
{
    std::vector<int> widths;
    const int length = alongRow ? image.width() : image.height();
    int run = 0;
    for (int i = 0; i < length; ++i) {
        const QRgb pixel = alongRow ? image.pixel(i, at) : image.pixel(at, i);
        if (pixel == color.rgb()) {
            ++run;
        } else if (run > 0) {
            widths.push_back(run);
            run = 0;
        }
    }
    if (run > 0)
        widths.push_back(run);
    return widths;
}

class GridScaling : public ::testing::TestWithParam<qreal>
{
};

} // namespace

TEST_P(GridScaling, shouldDrawEveryGridLineOneDevicePixelWide)
{
    const qreal scale = GetParam();
    // No fixed column, so that the scan below crosses only data cells and their lines.
    auto grid = makeSortGrid(5, 8, 250, 170);
    grid->SetFixedCols(0);
    const QImage image = renderAt(*grid, scale);

    // Through the middle of the second data row, and of the second column.
    const QRect cell = grid->CellRect(1, 2);
    const std::vector<int> vertical
        = runs(image, int((cell.center().y()) * scale), true, stored(GridColors::silver()));
    const std::vector<int> horizontal
        = runs(image, int((cell.center().x()) * scale), false, stored(GridColors::silver()));
    // Five columns of 50 in 250 pixels: a line after each of the first four at least.
    ASSERT_GE(vertical.size(), 4u) << "scale " << scale;
    ASSERT_GE(horizontal.size(), 6u) << "scale " << scale;
    for (const int width : vertical)
        EXPECT_EQ(width, 1) << "a vertical line at scale " << scale;
    for (const int width : horizontal)
        EXPECT_EQ(width, 1) << "a horizontal line at scale " << scale;
}

TEST_P(GridScaling, shouldScaleTheFocusFrameWithTheScreen)
{
    const qreal scale = GetParam();
    auto grid = makeSortGrid(5, 8, 250, 170);
    grid->setFocus();
    grid->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    grid->FocusCell(2, 2, true);
    const QImage image = renderAt(*grid, scale);

    // The frame's left edge, across the middle of the current cell.
    const QRect cell = grid->CellRect(2, 2);
    const QColor ink = stored(grid->palette().color(QPalette::Text));
    const std::vector<int> edges = runs(image, int(cell.center().y() * scale), true, ink);
    ASSERT_GE(edges.size(), 2u);
    // Two logical pixels each side, whatever the scale.
    EXPECT_NEAR(edges.front(), 2 * scale, 1) << "scale " << scale;
    EXPECT_NEAR(edges.back(), 2 * scale, 1) << "scale " << scale;
}

INSTANTIATE_TEST_SUITE_P(Scales, GridScaling, ::testing::Values(1.0, 1.5, 2.0));
