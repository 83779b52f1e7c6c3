/*
 * Turns the shown positions into what the chart draws, by rebuilding two DimensionSummary objects
 * and reading their cells back by column title and position. rebuild sums the month-and-kind
 * summary first and takes its position count and net total from it; buildMonths then folds its
 * rows into one ChartMonth per month, with a value and a quantity per kind. Next the pie summary
 * is set to one level of the chosen dimension, ordered by value, and buildSlices turns its rows
 * into slices. Each build method reads only the summary that rebuild refreshed just before it. The
 * free functions name kinds and months and choose round axis ticks.
 */
#include "base_window/chart_data.h"

#include "data/dyn_array.h"
#include "data/number_format.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The summaries' own column titles, by which their sums are found.
const QString kQuantityTitle = QStringLiteral("Ilość");
const QString kValueTitle = QStringLiteral("Wartość");

// A linear search over the column titles; -1 when no column has the title.
int columnTitled(const DimensionSummary &summary, const QString &title)
{
    for (int c = 0; c < summary.columnCount(); ++c) {
        if (summary.columnTitle(c) == title)
            return c;
    }
    return -1;
}

// A sum cell's number; an empty cell (quantities over several units) or one that
// overflowed counts as none.
bool numberIn(const CellValue &cell, double &out)
{
    // `out` is left as it was on false, so every caller sets its number to 0 first.
    if (cell.kind != CellValue::Kind::Number)
        return false;
    out = cell.number;
    return true;
}

// The kind as the summary's kind dimension writes it (trimmed, upper case).
ChartKind kindOf(const QString &text)
{
    // Exact matches only; any other text, empty included, falls to Other.
    if (text == QLatin1String("PZ"))
        return ChartKind::PZ;
    if (text == QLatin1String("RW"))
        return ChartKind::RW;
    if (text == QLatin1String("ZW") || text == QLatin1String("NW"))
        return ChartKind::ZW;
    return ChartKind::Other;
}

// "03.2003" as the summary's month dimension writes it; year * 12 + month - 1, or -1 for
// the positions without a date.
int monthIndex(const QString &text)
{
    // For "03.2003" the parts are "03" and "2003", giving 2003 * 12 + 3 - 1 = 24038, which the
    // callers turn back with index / 12 = 2003 and index % 12 + 1 = 3. Text without exactly one
    // dot, or with a part that is not a number, gives -1.
    const QStringList parts = text.split(QLatin1Char('.'));
    bool monthOk = false;
    bool yearOk = false;
    const int month = parts.size() == 2 ? parts[0].toInt(&monthOk) : 0;
    const int year = parts.size() == 2 ? parts[1].toInt(&yearOk) : 0;
    if (!monthOk || !yearOk || month < 1 || month > 12 || year < 1)
        return -1;
    return year * 12 + month - 1;
}

} // namespace

// Every enumerator returns from the switch; the empty string is only for a value outside the enum.
QString chartKindName(ChartKind kind)
{
    switch (kind) {
    case ChartKind::PZ:
        return QStringLiteral("PZ");
    case ChartKind::RW:
        return QStringLiteral("RW");
    case ChartKind::ZW:
        return QStringLiteral("ZW");
    case ChartKind::Other:
        return QStringLiteral("Inne");
    }
    return {};
}

QString chartMonthLabel(const ChartMonth &month, MonthNames names)
{
    // Checked first, because month 0 has no name in either form.
    if (month.undated())
        return QStringLiteral("bez daty");
    if (names == MonthNames::Polish) {
        // The program speaks Polish whatever the user's locale.
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        return polish.standaloneMonthName(month.month, QLocale::ShortFormat) + QLatin1Char(' ')
            + QString::number(month.year);
    }
    // The month is padded to two digits, so March 2003 is "03.2003".
    return QStringLiteral("%1.%2").arg(month.month, 2, 10, QLatin1Char('0')).arg(month.year);
}

// Example: low -130, high 870, at most 8 steps. The rough step is 1000 / 8 = 125 and the power is
// 100. Factor 1 gives -200 to 900, 11 steps, too many. Factor 2 gives step 200, min floor(-0.65) *
// 200 = -200, max ceil(4.35) * 200 = 1000, 6 steps, so it is kept.
ChartAxisTicks chartAxisTicks(double low, double high, int mostSteps)
{
    // Clamping pulls zero into the range, and a value that is not finite counts as zero.
    low = std::isfinite(low) ? std::min(low, 0.0) : 0.0;
    high = std::isfinite(high) ? std::max(high, 0.0) : 0.0;
    // All zero would give a zero range and log10 of zero, so the range is made 1 wide.
    if (high - low <= 0)
        high = low + 1;
    // At least one step, so the division below cannot be by zero.
    mostSteps = std::max(mostSteps, 1);
    const double rough = (high - low) / mostSteps;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    ChartAxisTicks ticks;
    // The factors are tried from the finest up, so the first that fits gives the most ticks
    // allowed.
    for (const double factor : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        ticks.step = factor * power;
        ticks.min = std::floor(low / ticks.step) * ticks.step;
        ticks.max = std::ceil(high / ticks.step) * ticks.step;
        if (ticks.steps() <= mostSteps)
            break;
    }
    return ticks;
}

// The month summary's grouping never changes, so it is set once; the pie summary's is set on each
// rebuild, because the pie dimension can change between rebuilds.
ChartData::ChartData(const TElementy &elements)
    : m_byMonthAndKind(elements)
    , m_byPieDimension(elements)
{
    m_byMonthAndKind.setGrouping({ SummaryDimension::Month, SummaryDimension::Kind });
}

void ChartData::rebuild(const TIntArray &shown)
{
    // Must come first: buildMonths reads m_positionCount, which is taken from this summary.
    m_byMonthAndKind.rebuild(shown, nullptr);
    m_positionCount = m_byMonthAndKind.positionCount();
    m_valueTotal = m_byMonthAndKind.netValueTotal();
    buildMonths();

    // A dimension set with setPieDimension takes effect only here, on the next rebuild.
    m_byPieDimension.setGrouping({ m_pieDimension, std::nullopt });
    m_byPieDimension.setOrder(SummaryRowOrder::ByValue, true);
    m_byPieDimension.rebuild(shown, nullptr);
    buildSlices();
}

void ChartData::buildMonths()
{
    const DimensionSummary &s = m_byMonthAndKind;
    const int quantityColumn = columnTitled(s, kQuantityTitle);
    const int valueColumn = columnTitled(s, kValueTitle);
    // The totals row has a quantity only when every position has one unit.
    double ignored = 0;
    // No positions means no quantity, even though an empty totals row might hold a number.
    m_quantityOffered = m_positionCount > 0 && numberIn(s.cellValue(quantityColumn, s.totalsRow()), ignored);
    m_kindSeen = {};

    std::map<int, ChartMonth> byMonth;
    ChartMonth undated;
    bool anyUndated = false;
    // Rows 1 up to the totals row, subtotal rows skipped; column 0 holds the month and column 1
    // the kind, in the grouping's order.
    for (int row = 1; row < s.totalsRow(); ++row) {
        if (s.isSubtotalRow(row))
            continue;
        const int index = monthIndex(s.cellText(0, row));
        // All undated rows add into one ChartMonth whose month stays 0, so undated() holds for it.
        ChartMonth *month = &undated;
        if (index >= 0) {
            month = &byMonth[index];
            month->year = index / 12;
            month->month = index % 12 + 1;
        } else {
            anyUndated = true;
        }
        const auto kind = size_t(kindOf(s.cellText(1, row)));
        // Marked even when the row's value is not a number, so the kind's series is still drawn.
        m_kindSeen[kind] = true;
        double number = 0;
        if (numberIn(s.cellValue(valueColumn, row), number))
            month->value[kind] += number;
        // Quantities are added only when offered; otherwise every quantity stays zero.
        if (m_quantityOffered && numberIn(s.cellValue(quantityColumn, row), number))
            month->quantity[kind] += number;
    }

    m_months.clear();
    if (!byMonth.empty()) {
        const int first = byMonth.begin()->first;
        const int last = byMonth.rbegin()->first;
        // Fills the gaps with empty months: positions in January and April 2003 give February and
        // March as zero months too. A range of 240 months or more is left with only the months
        // that have positions.
        if (last - first < kMostFilledMonths) {
            for (int index = first; index <= last; ++index) {
                ChartMonth &month = byMonth[index];
                month.year = index / 12;
                month.month = index % 12 + 1;
            }
        }
    }
    for (const auto &[index, month] : byMonth)
        m_months.push_back(month);
    // The undated positions come after every dated month.
    if (anyUndated)
        m_months.push_back(undated);
}

void ChartData::buildSlices()
{
    const DimensionSummary &s = m_byPieDimension;
    const int valueColumn = columnTitled(s, kValueTitle);
    // The key columns are taken to be those before the quantity column; with no such column no key
    // is read and every label is "(puste)".
    const int keyColumns = columnTitled(s, kQuantityTitle);
    const int firstRow = 1;
    const int lastRow = s.totalsRow() - 1;
    // A value that is missing, overflowed or not finite counts as 0, so such a row is left out of
    // the pie.
    const auto valueAt = [&](int row) {
        double value = 0;
        return numberIn(s.cellValue(valueColumn, row), value) && std::isfinite(value) ? value : 0.0;
    };
    const auto labelAt = [&](int row) {
        QStringList parts;
        for (int c = 0; c < keyColumns; ++c) {
            const QString text = s.cellText(c, row).trimmed();
            if (!text.isEmpty())
                parts << text;
        }
        return parts.isEmpty() ? QStringLiteral("(puste)") : parts.join(QLatin1Char(' '));
    };

    m_slices.clear();
    m_leftOutGroups = 0;
    m_leftOutValue = 0;
    // The rows come by value, largest first: the groups that cannot be a slice are at
    // the end, and only they and the largest ones are read, however many groups there are.
    int lastPositive = lastRow;
    // Walks back from the last group while values are zero or negative, which relies on the
    // descending order set in rebuild.
    for (; lastPositive >= firstRow && valueAt(lastPositive) <= 0; --lastPositive) {
        ++m_leftOutGroups;
        m_leftOutValue += valueAt(lastPositive);
    }
    const int positiveGroups = lastPositive - firstRow + 1;
    // A rest of one group is shown as that group.
    const int own = positiveGroups <= kLargestSlices + 1 ? positiveGroups : kLargestSlices;
    double ownTotal = 0;
    for (int row = firstRow; row < firstRow + own; ++row) {
        const double value = valueAt(row);
        m_slices.push_back({ labelAt(row), value, 1, false });
        ownTotal += value;
    }
    if (own < positiveGroups) {
        // What is left of the total after the own slices and the groups left out.
        double rest = 0;
        double total = 0;
        if (numberIn(s.cellValue(valueColumn, s.totalsRow()), total))
            rest = total - ownTotal - m_leftOutValue;
        m_slices.push_back({ QStringLiteral("Pozostałe"), std::max(rest, 0.0), positiveGroups - own, true });
    }
}

QString ChartData::quantityUnavailableReason() const
{
    if (m_quantityOffered)
        return {};
    // Checked before the units reason, because no positions also leaves the quantity not offered.
    if (m_positionCount == 0)
        return QStringLiteral("Brak pozycji do pokazania.");
    return QStringLiteral("Ilości nie można zsumować: pokazane pozycje mają różne jednostki miary. "
                          "Wybierz jeden materiał lub jedną jednostkę, aby zobaczyć ilość.");
}

QString ChartData::pieNote() const
{
    // Empty when no group was left out, so the window shows no note.
    if (m_leftOutGroups == 0)
        return {};
    return QStringLiteral("Pominięto grupy z wartością zerową lub ujemną (więcej zwrotów niż pobrań): %1, "
                          "razem %2.")
        .arg(m_leftOutGroups)
        .arg(FormatNumber(0x21, -1, m_leftOutValue));
}
