#pragma once

#include <QByteArray>
#include <QString>

enum class ExportLayout
{
    FixedColumns,
    TabSeparated
};

// The material names of a file: the usual few thousand repeating ones, or one of its own
// per position, all of one length and differing only in bytes in their middle (a worst
// case for any table that finds texts by a hash of only some of their bytes).
enum class ExportNames
{
    Repeating,
    LookAlike
};

// Synthetic export files as the document programs write them: a title line, then
// numbered positions with Polish names, several sites, units, suppliers and takers,
// three document kinds and some undated rows. The same seed gives the same file.
QByteArray generateExport(
    int positions, ExportLayout layout, unsigned seed = 1, ExportNames names = ExportNames::Repeating);

// Writes (once) and returns the path of a cached file in the temporary folder.
// Other seeds make other files of the same kind (several files given together).
QString cachedExportFile(
    int positions, ExportLayout layout, ExportNames names = ExportNames::Repeating, unsigned seed = 1);
