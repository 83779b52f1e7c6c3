#include "output/csv_export.h"

#include "data/number_format.h"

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
