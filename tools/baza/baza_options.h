#pragma once

#include "base_window/filter_panel.h"
#include "base_window/sort_order.h"

#include <QString>
#include <QStringList>

#include <optional>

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
    bool summary = false;
    bool group = false; // the material summary instead of the positions
    bool window = false; // --okno
    bool help = false;
};

// Either the options or a one-line Polish message for a usage error.
struct BazaParseResult
{
    BazaOptions options;
    QString error;
};

BazaParseResult parseBazaArguments(const QStringList &arguments);
QString bazaHelpText();
// The command-line name of a sort order and back.
std::optional<SortOrder> sortOrderFromName(const QString &name);
