#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// The grid's delimited text files: one line per row, the cells joined by one separator
// character, line breaks inside a cell written as "~~". A cell that holds the separator,
// or starts with a double quote or a byte-order mark, is written between double quotes
// with its quotes doubled, so that every file the grid writes reads back into the same
// cells; files without such cells are plain delimited text. What no line can carry back
// (a NUL, "~~" meant as two tildes, a line longer than a file may have) is refused
// before anything is written.
namespace GridTextFile {

// Longest line a file may have; a longer one is not a table the grid wrote.
inline constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;

// A cell as it goes into a line, and a line split back into cells.
QString EncodeCell(const QString &text, QChar separator);
QStringList SplitLine(const QString &line, QChar separator);

// Why the cell could not be written so that it reads back the same, in Polish after
// "zawiera" (the cell holds …), or an empty text when it can. A lone CR or LF is no
// such reason: it comes back as the grid's line break, CR LF.
QString CellProblem(const QString &text, QChar separator);

// The rows of a UTF-8 text file, each split into its cells with "~~" turned back into
// CR LF. Raises EFileError (a Polish message naming the file, and the line where there
// is one) for a file that is missing, unreadable, not text or has a line that is too long.
std::vector<QStringList> Read(const QString &fileName, QChar separator);

// Writes the lines (already encoded) through a temporary file renamed over the old one,
// so that a failed save leaves the old file whole. Raises EFileError.
void Write(const QString &fileName, const QStringList &lines);

// Writes `headerLine` (when not empty) and one line per row of cells, each cell encoded.
// A cell or line that would not read back the same is refused with EFileError naming
// the line and field, before the file is touched.
void WriteRows(const QString &fileName, const QString &headerLine, const std::vector<QStringList> &rows,
    QChar separator);

} // namespace GridTextFile
