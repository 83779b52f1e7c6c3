#include "output/clipboard_table.h"

#include "data/number_format.h"
#include "output/spreadsheet_text.h"

#include <QLocale>

namespace {

// The text with its control characters, but tab and line breaks, as visible signs.
QString withVisibleControls(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string out(utf8.constData(), size_t(utf8.size()));
    SpreadsheetText::escapeControls(out);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

// A text cell as spreadsheets should paste it: control characters but tab and line
// breaks made visible, and an apostrophe in front of a text that would run as a formula.
QString pastedText(const QString &text)
{
    const QByteArray utf8 = withVisibleControls(text).toUtf8();
    std::string out(utf8.constData(), size_t(utf8.size()));
    if (SpreadsheetText::startsLikeFormula(out))
        out.insert(out.begin(), SpreadsheetText::kTextMark);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

QString plainText(const CellValue &cell, QChar decimalPoint)
{
    switch (cell.kind) {
    case CellValue::Kind::Number:
        return FormatNumber(0, cell.decimals, cell.number, decimalPoint);
    case CellValue::Kind::Date:
        return cell.text;
    case CellValue::Kind::Text:
        break;
    }
    return pastedText(cell.text);
}

// A spreadsheet splits pasted text at tabs and line breaks; such a cell, and one that
// starts with a quote, goes between quotes with its own quotes doubled.
QString tsvField(const QString &text)
{
    const bool quote = text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n'))
        || text.contains(QLatin1Char('\r')) || text.startsWith(QLatin1Char('"'));
    if (!quote)
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString htmlEscaped(const QString &text)
{
    QString out = withVisibleControls(text).toHtmlEscaped();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

// The shortest C-notation text that gives back the same double.
QString cNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Calc's sdnum: the language the sdval is written in (1033, a C-notation number), the
// language of the number format (1045 for a decimal comma) and the format code in it.
QString numberFormat(const CellValue &cell, QChar decimalPoint)
{
    const bool comma = decimalPoint == QLatin1Char(',');
    QString code
        = cell.grouped ? (comma ? QStringLiteral("# ##0") : QStringLiteral("#,##0")) : QStringLiteral("0");
    if (cell.decimals > 0)
        code += (comma ? QLatin1Char(',') : QLatin1Char('.')) + QString(cell.decimals, QLatin1Char('0'));
    return (comma ? QStringLiteral("1033;1045;") : QStringLiteral("1033;1033;")) + code;
}

QString htmlCell(const CellValue &cell, QChar decimalPoint)
{
    switch (cell.kind) {
    case CellValue::Kind::Number: {
        const QString value = cNumber(cell.number);
        return QStringLiteral("<td align=\"right\" sdval=\"%1\" sdnum=\"%2\" x:num=\"%1\">%3</td>")
            .arg(value, numberFormat(cell, decimalPoint), plainText(cell, decimalPoint));
    }
    case CellValue::Kind::Date:
        // D.MM.YYYY is a date code in Calc's Polish; the value makes it a date in any.
        return QStringLiteral("<td sdval=\"%1\" sdnum=\"1033;1045;D.MM.YYYY\">%2</td>")
            .arg(cNumber(cell.number), htmlEscaped(cell.text));
    case CellValue::Kind::Text:
        break;
    }
    if (cell.text.isEmpty())
        return QStringLiteral("<td></td>");
    return QStringLiteral("<td sdnum=\"1033;1033;@\" style=\"mso-number-format:'\\@'\">%1</td>")
        .arg(htmlEscaped(cell.text));
}

} // namespace

ClipboardTable MakeClipboardTable(
    const QStringList &titles, const QList<QList<CellValue>> &rows, QChar decimalPoint)
{
    ClipboardTable out;
    QStringList lines;
    QStringList fields;
    for (const QString &title : titles)
        fields << tsvField(pastedText(title));
    lines << fields.join(QLatin1Char('\t'));

    QString html = QStringLiteral(
        "<html xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><head><meta charset=\"utf-8\"></head>"
        "<body><table border=\"1\">\n<tr>");
    for (const QString &title : titles)
        html += QStringLiteral("<th>%1</th>").arg(htmlEscaped(title));
    html += QStringLiteral("</tr>\n");

    for (const QList<CellValue> &row : rows) {
        fields.clear();
        html += QStringLiteral("<tr>");
        for (const CellValue &cell : row) {
            fields << tsvField(plainText(cell, decimalPoint));
            html += htmlCell(cell, decimalPoint);
        }
        lines << fields.join(QLatin1Char('\t'));
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table></body></html>\n");
    // Spreadsheets end every copied row with a line break, the last one too.
    out.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    out.html = html;
    return out;
}
