#pragma once

#include "base_window/dimension_summary.h"
#include "base_window/filter_panel.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ColumnValueFilters;
class MaterialBaseModel;

// One column value filter as its reader needs it: the column's title and either the
// cell texts it keeps or the bounds of its range.
struct ColumnFilterChoice
{
    QString columnTitle;
    QStringList values;
    bool range = false;
    bool dates = false; // the bounds are day numbers
    std::optional<double> from;
    std::optional<double> to;
};

// Which table of the window is shown.
enum class ShownView
{
    Positions,
    MaterialSummary,
    Groups, // "Zestawienie wg"
    GroupPositions, // the positions behind one row of the groups
};

// Everything that decides which rows a printed or exported table holds and in what
// order, as plain values.
struct ShownTableState
{
    std::optional<QString> site; // none: all sites
    FilterPanel panel;
    FilterValues values; // the panel's values in force (a date left empty is today)
    std::vector<ColumnFilterChoice> columnFilters;

    ShownView view = ShownView::Positions;
    SummaryGrouping grouping; // of Groups and GroupPositions
    SummaryRowOrder groupOrder = SummaryRowOrder::ByKey;
    bool groupDescending = false;
    QString groupRow; // GroupPositions: what the opened summary row stands for

    QString sortCaption; // the "Sortowanie:" drop-down's text
    // A sort by a column title, which takes the place of the drop-down's order while it
    // is on; named here so that the paper says which order the rows are in.
    struct ColumnSort
    {
        QString columnTitle;
        bool descending = false;
    };
    std::optional<ColumnSort> columnSort;

    QChar decimalPoint = QLatin1Char(',');
};

// The site, the panel's filters, the column value filters and the sort order of the
// model's view; the view is the positions until the caller says otherwise.
ShownTableState ShownTableStateOf(const MaterialBaseModel &model, const ColumnValueFilters *valueFilters);

// The state in Polish words, one line each, for the top of a report and a workbook's
// "Filtry" sheet: "Budowa: …" or "Wszystkie budowy"; "Filtry: …" with each ticked line
// of the filter panel named as the panel names it ("bez dostaw./odbior.: Castorama;
// od daty: 01.01.2003 do daty: 31.03.2003 (data dokumentu)"), or "Bez filtrów";
// "Filtry kolumn: …" ("Dostaw./Odbior.: A, B", "Ilość: 1–10", long lists ending in
// "i jeszcze N"); the summary shown; the order of the rows.
QStringList DescribeShownTable(const ShownTableState &state);

// How many values of one column filter are named before "i jeszcze N".
inline constexpr int kNamedFilterValues = 8;

// The caption of a summary order, as the "Zestawienie wg" menu shows it.
QString summaryRowOrderCaption(SummaryRowOrder order);
