#include "output/csv_export.h"

#include "data/number_format.h"
#include "output/byte_sink.h"
#include "output/output_file.h"
#include "output/table_source.h"

#include <string>

namespace {

QByteArray field(const CellValue &cell, QChar decimalPoint)
{
    if (cell.kind == CellValue::Kind::Number)
        return FormatNumber(0, cell.decimals, cell.number, decimalPoint).toUtf8();
    QByteArray text = cell.text.toUtf8();
    if (text.contains(Csv::kSeparator) || text.contains('"') || text.contains('\n') || text.contains('\r')) {
        text.replace('"', "\"\"");
        text = '"' + text + '"';
    }
    return text;
}

} // namespace

QByteArray CsvLine(const QList<CellValue> &cells, QChar decimalPoint)
{
    QByteArray line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += Csv::kSeparator;
        line += field(cells[i], decimalPoint);
    }
    line += "\r\n";
    return line;
}

void ExportTableCsvTo(const TableSource &table, ByteSink &sink, bool withTitles, QChar decimalPoint)
{
    constexpr size_t kChunk = 1 << 16;
    std::string chunk(Csv::kByteOrderMark);
    const int columns = table.visibleColumnCount();
    QList<CellValue> cells(columns);
    for (int row = withTitles ? 0 : 1; row < table.rowCount(); ++row) {
        for (int c = 0; c < columns; ++c)
            cells[c] = row == 0 ? CellValue::ofText(table.cellText(c, 0)) : table.cellValue(c, row);
        const QByteArray line = CsvLine(cells, decimalPoint);
        chunk.append(line.constData(), size_t(line.size()));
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
    file.commit();
}
