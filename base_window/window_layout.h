#pragma once

#include "base_window/column_sort.h"
#include "base_window/columns.h"
#include "base_window/dimension_summary.h"
#include "base_window/material_summary.h"
#include "base_window/sort_order.h"

#include <QStringView>

#include <array>

class QSettings;

// How the user left the material base window, kept between openings in the program's
// settings: the column widths, the columns hidden in the column dialog, the sort order (or a column's sort),
// whether the filter panel is shown, how wide the site list is, whether the material
// summary is shown, with its own column widths and hidden columns, and the summary by
// dimensions (shown or not, its levels as "site,material", its order as "value-desc"). The standard layout
// is the window as it first opens.
struct WindowLayout
{
    static constexpr int kStandardSitePanelWidth = 100;
    static constexpr int kMinimumSitePanelWidth = 20;
    static constexpr int kMaximumSitePanelWidth = 800;
    static constexpr int kMaximumColumnWidth = 2000;

    std::array<int, MaterialColumnCount> columnWidths {};
    std::array<bool, MaterialColumnCount> columnVisible {};
    SortOrder sortOrder = SortOrder::WgLp;
    // A column's sort, put in place of the sort order by a title click; kept as "Nazwa,malejąco".
    ColumnSortState columnSort;
    bool filterPanelShown = false;
    int sitePanelWidth = kStandardSitePanelWidth;
    bool summaryShown = false;
    std::array<int, SummaryColumnCount> summaryColumnWidths {};
    std::array<bool, SummaryColumnCount> summaryColumnVisible {};
    // "Zestawienie wg": shown or not, its levels and the order of its groups.
    bool groupsShown = false;
    SummaryGrouping grouping;
    SummaryRowOrder groupOrder = SummaryRowOrder::ByKey;
    bool groupDescending = false;

    static WindowLayout standard();
    friend bool operator==(const WindowLayout &, const WindowLayout &) = default;
};

namespace WindowLayoutSettings {
inline constexpr QStringView kGroup = u"OknoBazyMaterialow";
inline constexpr QStringView kColumnWidths = u"SzerokosciKolumn";
inline constexpr QStringView kHiddenColumns = u"UkryteKolumny";
inline constexpr QStringView kSortOrder = u"Sortowanie";
inline constexpr QStringView kColumnSort = u"SortowanieKolumny";
inline constexpr QStringView kFilterPanel = u"PanelFiltrow";
inline constexpr QStringView kSitePanelWidth = u"SzerokoscListyBudow";
inline constexpr QStringView kSummary = u"Zestawienie";
inline constexpr QStringView kSummaryColumnWidths = u"SzerokosciKolumnZestawienia";
inline constexpr QStringView kSummaryHiddenColumns = u"UkryteKolumnyZestawienia";
inline constexpr QStringView kGroups = u"ZestawienieWg";
inline constexpr QStringView kGrouping = u"ZestawienieWgCech";
inline constexpr QStringView kGroupOrder = u"PorzadekZestawieniaWg";
} // namespace WindowLayoutSettings

// The remembered layout; what is missing or damaged (a width out of range, an unknown
// sort order, a list of the wrong length) is taken from the standard layout, item by
// item, so a hand-edited settings file cannot upset the window.
WindowLayout ReadWindowLayout(QSettings &settings);
void WriteWindowLayout(QSettings &settings, const WindowLayout &layout);
