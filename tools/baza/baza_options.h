#pragma once

#include "base_window/dimension_summary.h"
#include "base_window/filter_panel.h"
#include "base_window/saved_view.h"
#include "base_window/sort_order.h"
#include "tools/command_line_option.h"

#include <QString>
#include <QStringList>

#include <optional>

// One --where: a column's cell texts to keep, or for a number or date column "od..do".
using WhereFilter = ColumnValueChoice;

// What the command line of minibrevik-baza asks for.
struct BazaOptions
{
    QStringList files;
    std::optional<QString> site;
    FilterPanel filters;
    SortOrder sortOrder = SortOrder::WgLp;
    QString format = QStringLiteral("txt"); // txt, slk, html, pdf, xlsx, csv
    QChar separator = QLatin1Char('\t');
    bool withTitles = true;
    QString outputFile; // empty: standard output
    bool fitWidth = false; // pdf: the report scaled to fit every column
    bool summary = false;
    bool group = false; // the material summary instead of the positions
    // --group with dimensions: the summary by them instead (the material summary's
    // columns are those of --group alone).
    std::optional<SummaryGrouping> grouping;
    SummaryRowOrder groupOrder = SummaryRowOrder::ByKey;
    bool groupDescending = false;
    QList<WhereFilter> where; // column value filters, all of them, one per column
    // --view: a saved view, taken before every other option; --views-file: the exported
    // file it is found in (else the program's settings).
    QString viewName;
    QString viewsFile;
    // The view's columns (visible ones, widths) for the table written.
    std::optional<WindowLayout> viewColumns;
    // The site came from the view: one the files do not hold is told of, and all sites
    // are shown.
    bool siteFromView = false;
    bool window = false; // --okno
    bool help = false;
    bool version = false;
};

// Either the options or a one-line Polish message for a usage error.
struct BazaParseResult
{
    BazaOptions options;
    QString error;
};

// The options over `start` (a saved view's), so that each option given overrides it.
BazaParseResult parseBazaArguments(const QStringList &arguments, const BazaOptions &start = {});
// What a saved view sets: the site, the filter panel, the column value filters, the sort
// order, the summaries and the columns.
BazaOptions bazaOptionsFromView(const SavedView &view);
// Every option the parser takes, with the values it accepts where they are a choice.
// A new option or value goes into this table (baza_options.cpp); the parser checks
// choices against it and the shell's completion is written from it.
const QList<CommandLineOption> &bazaOptionTable();
// The accepted values of a choice option, empty for others.
QStringList bazaOptionChoices(const QString &option);
QString bazaHelpText();
// The command-line names of the position view's columns, in column order.
QStringList whereColumnNames();
// Parses "COLUMN=VALUE[|VALUE…]" (or "COLUMN=OD..DO" for a number or date column, either
// bound left out); an error message for anything else.
std::optional<WhereFilter> parseWhere(const QString &text, QString &error);
// The command-line name of a sort order and back.
std::optional<SortOrder> sortOrderFromName(const QString &name);
