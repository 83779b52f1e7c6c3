#pragma once

#include <QByteArray>
#include <QString>

enum class ExportLayout
{
    FixedColumns,
    TabSeparated
};

// Synthetic export files as the document programs write them: a title line, then
// numbered positions with Polish names, several sites, units, suppliers and takers,
// three document kinds and some undated rows. The same seed gives the same file.
QByteArray generateExport(int positions, ExportLayout layout, unsigned seed = 1);

// Writes (once) and returns the path of a cached file in the temporary folder.
QString cachedExportFile(int positions, ExportLayout layout);
