#pragma once

#include "base_window/dimension_summary.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

class TElementy;
class TIntArray;

// The document kinds a chart shows as series of their own; NW counts as ZW, and every
// other kind (an odd or empty one) as "Inne", so that the series add up to the positions.
enum class ChartKind : uint8_t
{
    PZ,
    RW,
    ZW,
    Other,
};
inline constexpr int kChartKindCount = 4;
QString chartKindName(ChartKind kind);

// One month of the document date (or the positions without one), per kind: the signed
// quantity and value, as the summaries sum them (returns negative).
struct ChartMonth
{
    int year = 0;
    int month = 0; // 1–12; 0 for the positions without a date
    std::array<double, kChartKindCount> quantity {};
    std::array<double, kChartKindCount> value {};
    bool undated() const { return month == 0; }
};

// How a month is named on the chart: "03.2003" or "mar 2003".
enum class MonthNames : uint8_t
{
    Numbers,
    Polish,
};
QString chartMonthLabel(const ChartMonth &month, MonthNames names);

// The value axis of bars from `low` to `high`: zero always in, round steps (1, 2, 2.5 or
// 5 times a power of ten), at most `mostSteps` of them, the ends on steps.
struct ChartAxisTicks
{
    double min = 0;
    double max = 1;
    double step = 1;
    int steps() const { return int(std::lround((max - min) / step)); }
    double at(int tick) const { return min + tick * step; }
};
ChartAxisTicks chartAxisTicks(double low, double high, int mostSteps = 8);

// A slice of the pie: one group of the pie's dimension, or the rest ("Pozostałe").
struct ChartSlice
{
    QString label;
    double value = 0;
    int groups = 1; // how many groups the slice stands for
    bool rest = false;
};

// What the chart window draws for the shown positions: per month of the document date
// and per kind, the quantity (only when the positions have one unit) and the value; and
// the value per group of one dimension for a pie, the largest groups as slices of their
// own and the rest as one. Computed from DimensionSummary, which already applies the
// sign rule and the unit rule, so the chart agrees with the summaries to the last cent.
class ChartData final
{
public:
    // Slices of their own before "Pozostałe".
    static constexpr int kLargestSlices = 8;
    // Months without positions between the first and the last are shown as empty ones,
    // unless the range is longer than this (a mistyped year would make thousands).
    static constexpr int kMostFilledMonths = 240;

    explicit ChartData(const TElementy &elements);

    // What the pie groups by; the material until set.
    void setPieDimension(SummaryDimension dimension) { m_pieDimension = dimension; }
    SummaryDimension pieDimension() const { return m_pieDimension; }

    // The shown positions (element positions, 1-based) summed again.
    void rebuild(const TIntArray &shown);

    int positionCount() const { return m_positionCount; }
    double valueTotal() const { return m_valueTotal; }

    // In time order, the months between with no position included (see above); the
    // undated positions last.
    const std::vector<ChartMonth> &months() const { return m_months; }
    // Whether any shown position is of the kind (the "Inne" series is drawn only then).
    bool hasKind(ChartKind kind) const { return m_kindSeen[size_t(kind)]; }

    // Quantities are summed only within one unit; otherwise the chart offers the value
    // only and says why.
    bool quantityOffered() const { return m_quantityOffered; }
    QString quantityUnavailableReason() const;

    // The largest groups with a positive value, then "Pozostałe" for the other positive
    // ones; groups whose net value is zero or negative (more returned than taken) cannot
    // be a slice and are counted apart.
    const std::vector<ChartSlice> &slices() const { return m_slices; }
    int groupsLeftOutOfPie() const { return m_leftOutGroups; }
    double valueLeftOutOfPie() const { return m_leftOutValue; }
    // What the window says under a pie that leaves groups out; empty when none is.
    QString pieNote() const;

private:
    void buildMonths();
    void buildSlices();

    DimensionSummary m_byMonthAndKind;
    DimensionSummary m_byPieDimension;
    SummaryDimension m_pieDimension = SummaryDimension::Material;

    int m_positionCount = 0;
    double m_valueTotal = 0;
    bool m_quantityOffered = false;
    std::array<bool, kChartKindCount> m_kindSeen {};
    std::vector<ChartMonth> m_months;
    std::vector<ChartSlice> m_slices;
    int m_leftOutGroups = 0;
    double m_leftOutValue = 0;
};
