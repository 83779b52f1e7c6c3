/*
 * Converts column widths between design and shown pixels by one factor, at least 1, rounding each
 * way to the nearest pixel.
 */
#include "base_window/column_width_scale.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

ColumnWidthScale::ColumnWidthScale(double factor)
    : m_factor(std::max(1.0, factor))
{ }

ColumnWidthScale ColumnWidthScale::forFont(const QFont &font)
{
    // An average character 7.5 pixels wide gives 1.5, so design 40 shows as 60.
    return ColumnWidthScale(QFontMetricsF(font).averageCharWidth() / kDesignAverageCharWidth);
}

int ColumnWidthScale::shown(int designWidth) const
{
    return int(std::lround(designWidth * m_factor));
}

int ColumnWidthScale::design(int shownWidth) const
{
    return int(std::lround(shownWidth / m_factor));
}
