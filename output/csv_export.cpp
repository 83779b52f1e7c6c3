/*
 * Builds CSV into a std::string. appendField adds one cell and quotes and escapes it in place,
 * working only from the offset where that cell begins. appendLine joins fields with the separator
 * and ends with CR LF. CsvLine returns a single line. ExportTableCsvTo starts a buffer with the
 * byte-order mark and passes it to the sink in pieces of about 64 KiB. ExportTableCsv does the
 * same into an OutputFile and calls commit only after every row is written.
 */
#include "output/csv_export.h"

#include "data/number_format.h"
#include "output/byte_sink.h"
#include "output/output_file.h"
#include "output/spreadsheet_text.h"
#include "output/table_source.h"

#include <string>
#include <string_view>

namespace {

// Spreadsheets split a line at any of these when the reader ticks them as separators
// (Calc offers tab, comma and semicolon together); a field holding one is quoted.
constexpr SpreadsheetText::QuotingBytes kQuotedWhenHeld(";,\"\r\n\t");

void appendField(std::string &out, const CellValue &cell, QChar decimalPoint)
{
    const QByteArray shown = cell.kind == CellValue::Kind::Number
        ? FormatNumber(0, cell.decimals, cell.number, decimalPoint).toUtf8()
        : cell.text.toUtf8();
    const size_t start = out.size();
    out.append(shown.constData(), size_t(shown.size()));
    // The need for quotes is judged on the shown bytes alone, before an apostrophe or doubled
    // quotes are added.
    bool quoted = kQuotedWhenHeld.inside(std::string_view(out).substr(start));
    if (cell.kind == CellValue::Kind::Text) {
        SpreadsheetText::escapeControls(out, start);
        if (SpreadsheetText::startsLikeFormula(std::string_view(out).substr(start))) {
            // A formula-like text always ends up quoted, even when it holds no separator.
            out.insert(out.begin() + ptrdiff_t(start), SpreadsheetText::kTextMark);
            quoted = true;
        }
    }
    if (quoted) {
        // Replacing from start only leaves the fields written earlier on this line untouched.
        SpreadsheetText::replaceAll(out, start, "\"", "\"\"");
        out.insert(out.begin() + ptrdiff_t(start), '"');
        out.push_back('"');
    }
}

void appendLine(std::string &out, const QList<CellValue> &cells, QChar decimalPoint)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out.push_back(Csv::kSeparator);
        appendField(out, cells[i], decimalPoint);
    }
    out.append("\r\n");
}

} // namespace

QByteArray CsvLine(const QList<CellValue> &cells, QChar decimalPoint)
{
    std::string line;
    appendLine(line, cells, decimalPoint);
    return QByteArray(line.data(), qsizetype(line.size()));
}

void ExportTableCsvTo(const TableSource &table, ByteSink &sink, bool withTitles, QChar decimalPoint)
{
    constexpr size_t kChunk = 1 << 16;
    std::string chunk(Csv::kByteOrderMark);
    const int columns = table.visibleColumnCount();
    QList<CellValue> cells(columns);
    // Row 0 holds the titles and is read as plain text. Without titles, the loop starts at row 1.
    for (int row = withTitles ? 0 : 1; row < table.rowCount(); ++row) {
        for (int c = 0; c < columns; ++c)
            cells[c] = row == 0 ? CellValue::ofText(table.cellText(c, 0)) : table.cellValue(c, row);
        appendLine(chunk, cells, decimalPoint);
        // Flushing whenever the buffer reaches kChunk keeps memory near one chunk plus one line.
        // The final write sends whatever is left, even if that is only the byte-order mark.
        if (chunk.size() >= kChunk) {
            sink.write(chunk);
            chunk.clear();
        }
    }
    sink.write(chunk);
}

void ExportTableCsv(const TableSource &table, const QString &fileName, bool withTitles, QChar decimalPoint)
{
    OutputFile file(fileName);
    ExportTableCsvTo(table, file, withTitles, decimalPoint);
    // If the export throws, commit is never reached.
    file.commit();
}
