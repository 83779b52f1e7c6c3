/*
 * Reads and writes the material base window's layout in one QSettings group. Every read starts
 * from the standard layout, and an item is replaced only when its stored value parses and lies in
 * range. Each anonymous helper reads one kind of value: a boolean, an integer, a fixed-length
 * width list or a list of hidden column indices. write stores a width list and its hidden-index
 * list together, under the keys that ReadWindowLayout reads back.
 */
#include "base_window/window_layout.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace {

// Accepts only "true", "1", "false" or "0", trimmed and in any case, so " TRUE " gives true.
// "yes", an empty value or a missing key gives the fallback.
bool readBool(const QSettings &settings, QStringView key, bool fallback)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return fallback;
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

// value is changed only when the text parses as an int. The caller uses the result only when this
// returns true.
bool readInt(const QSettings &settings, QStringView key, int &value)
{
    bool ok = false;
    const int read = settings.value(key).toString().trimmed().toInt(&ok);
    if (ok)
        value = read;
    return ok;
}

// A stored list of any other length than N is ignored as a whole. In a list of the right length,
// each entry is taken only if it is an integer from 1 to kMaximumColumnWidth. "0", "2500" or "abc"
// leaves that column's earlier width in place.
template <size_t N> void readWidths(const QSettings &settings, QStringView key, std::array<int, N> &widths)
{
    const QStringList stored = settings.value(key).toStringList();
    if (stored.size() != qsizetype(N))
        return;
    for (size_t c = 0; c < N; ++c) {
        bool ok = false;
        const int w = stored[qsizetype(c)].trimmed().toInt(&ok);
        if (ok && w > 0 && w <= WindowLayout::kMaximumColumnWidth)
            widths[c] = w;
    }
}

// Hidden columns from `first` on; when none would be left, the standard ones stand.
template <size_t N>
void readHidden(const QSettings &settings, QStringView key, size_t first, std::array<bool, N> &visible)
{
    // Works on a copy, so a list that would hide every column from first on changes nothing.
    // Indices below first or at or beyond N are skipped, and a repeated index does no harm.
    std::array<bool, N> read = visible;
    for (const QString &hidden : settings.value(key).toStringList()) {
        bool ok = false;
        const int c = hidden.trimmed().toInt(&ok);
        if (ok && c >= int(first) && c < int(N))
            read[size_t(c)] = false;
    }
    if (std::any_of(read.begin() + qsizetype(first), read.end(), [](bool v) { return v; }))
        visible = read;
}

// Every width is written, in column order. Hidden columns are written as their indices, so an
// empty list means all are shown.
template <size_t N>
void write(QSettings &settings, QStringView widthsKey, QStringView hiddenKey,
    const std::array<int, N> &widths, const std::array<bool, N> &visible)
{
    QStringList w;
    QStringList hidden;
    for (size_t c = 0; c < N; ++c) {
        w << QString::number(widths[c]);
        if (!visible[c])
            hidden << QString::number(c);
    }
    settings.setValue(widthsKey, w);
    settings.setValue(hiddenKey, hidden);
}

} // namespace

// Widths come from each column's definition, and every column in both tables starts visible.
WindowLayout WindowLayout::standard()
{
    WindowLayout layout;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        layout.columnWidths[size_t(c)] = columnDef(c).width;
        layout.columnVisible[size_t(c)] = true;
    }
    for (int c = 0; c < SummaryColumnCount; ++c) {
        layout.summaryColumnWidths[size_t(c)] = summaryColumnDef(c).width;
        layout.summaryColumnVisible[size_t(c)] = true;
    }
    return layout;
}

WindowLayout ReadWindowLayout(QSettings &settings)
{
    using namespace WindowLayoutSettings;
    // Starting from the standard layout means any key that is missing or fails its check keeps the
    // standard value.
    WindowLayout layout = WindowLayout::standard();
    settings.beginGroup(kGroup);

    readWidths(settings, kColumnWidths, layout.columnWidths);
    // The fixed "ID" column is never hidden.
    readHidden(settings, kHiddenColumns, ColId + 1, layout.columnVisible);
    readWidths(settings, kSummaryColumnWidths, layout.summaryColumnWidths);
    readHidden(settings, kSummaryHiddenColumns, 0, layout.summaryColumnVisible);

    const QString order = settings.value(kSortOrder).toString();
    // An order is taken only when the stored text equals one of the kSortOrderCount captions. Any
    // other text keeps the standard WgLp.
    for (int i = 0; i < kSortOrderCount; ++i) {
        if (order == sortOrderCaption(SortOrder(i)))
            layout.sortOrder = SortOrder(i);
    }
    // Written quoted; typed in by hand without quotes, the comma makes it a list.
    const QVariant columnSort = settings.value(kColumnSort);
    // Joining with ',' rebuilds the text as written, so ColumnSort::fromText sees the same form
    // either way.
    const QString columnSortText = columnSort.typeId() == QMetaType::QStringList
        ? columnSort.toStringList().join(QLatin1Char(','))
        : columnSort.toString();
    if (const auto state = ColumnSort::fromText(columnSortText))
        layout.columnSort = *state;
    layout.filterPanelShown = readBool(settings, kFilterPanel, layout.filterPanelShown);
    layout.summaryShown = readBool(settings, kSummary, layout.summaryShown);
    // Groups are never shown together with the summary. If both are stored as true, the summary
    // stays and the groups are turned off.
    layout.groupsShown = readBool(settings, kGroups, layout.groupsShown) && !layout.summaryShown;
    if (const auto grouping = parseSummaryGrouping(settings.value(kGrouping).toString()))
        layout.grouping = *grouping;
    if (const auto groupOrder = parseSummaryRowOrder(settings.value(kGroupOrder).toString()))
        std::tie(layout.groupOrder, layout.groupDescending) = *groupOrder;
    int width = 0;
    // An unreadable width keeps the standard 100. A readable one is clamped to 20..800, so 5
    // becomes 20 and 1000 becomes 800.
    if (readInt(settings, kSitePanelWidth, width))
        layout.sitePanelWidth
            = std::clamp(width, WindowLayout::kMinimumSitePanelWidth, WindowLayout::kMaximumSitePanelWidth);

    // Closes the group opened at the start, so later reads on the same QSettings are not left
    // inside it.
    settings.endGroup();
    return layout;
}

void WriteWindowLayout(QSettings &settings, const WindowLayout &layout)
{
    using namespace WindowLayoutSettings;
    settings.beginGroup(kGroup);
    write(settings, kColumnWidths, kHiddenColumns, layout.columnWidths, layout.columnVisible);
    write(settings, kSummaryColumnWidths, kSummaryHiddenColumns, layout.summaryColumnWidths,
        layout.summaryColumnVisible);
    // The sort order is stored as its caption, the same text that ReadWindowLayout compares
    // against.
    settings.setValue(kSortOrder, sortOrderCaption(layout.sortOrder));
    settings.setValue(kColumnSort, ColumnSort::toText(layout.columnSort));
    settings.setValue(kFilterPanel, layout.filterPanelShown);
    settings.setValue(kSitePanelWidth, layout.sitePanelWidth);
    settings.setValue(kSummary, layout.summaryShown);
    settings.setValue(kGroups, layout.groupsShown);
    settings.setValue(kGrouping, summaryGroupingName(layout.grouping));
    settings.setValue(kGroupOrder, summaryRowOrderName(layout.groupOrder, layout.groupDescending));
    settings.endGroup();
}
