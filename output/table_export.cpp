#include "output/table_export.h"

#include "data/date_utils.h"
#include "data/errors.h"
#include "output/table_source.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace {

QString sylkText(QString text)
{
    // A bare ';' would end the record; SYLK readers take ";;" as one semicolon.
    text.replace(QLatin1Char(';'), QStringLiteral(";;"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QStringList sylkLines(const TableSource &table, const QString &programId, bool withTitles)
{
    QStringList lines;
    lines << QStringLiteral("ID;") + programId;
    lines << QString(); // the bounds record, filled in at the end
    const int columns = table.visibleColumnCount();
    const int fontSize = qMax(1, table.font().pointSize);
    int x = 0;
    int y = 0;
    if (withTitles) {
        y = 1;
        QStringList records;
        for (int c = 0; c < columns; ++c) {
            ++x;
            const int w = table.columnWidth(c) / fontSize;
            records << QStringLiteral("F;W%1 %1 %2").arg(x).arg(w);
            records << QStringLiteral("C;X%1;Y1;K").arg(x) + sylkText(table.cellText(c, 0));
        }
        lines << records.join(QStringLiteral("\r\n"));
    }
    for (int row = 1; row < table.rowCount(); ++row) {
        ++y;
        x = 0;
        QStringList records;
        for (int c = 0; c < columns; ++c) {
            ++x;
            records << QStringLiteral("C;X%1;Y%2;K").arg(x).arg(y) + sylkText(table.cellText(c, row));
        }
        lines << records.join(QStringLiteral("\r\n"));
    }
    lines[1] = QStringLiteral("B;X%1;Y%2").arg(x).arg(y);
    lines << QStringLiteral("E");
    return lines;
}

QString htmlText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("&nbsp;");
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

QString htmlRow(const TableSource &table, int row, const QString &opening)
{
    QStringList cells;
    for (int c = 0; c < table.visibleColumnCount(); ++c)
        cells << htmlText(table.cellText(c, row));
    QString line = opening + cells.join(QStringLiteral("</TD><TD>")) + QStringLiteral("</TD></TR>");
    static const QRegularExpression emptyCell(
        QStringLiteral("<TD></TD>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = emptyCell.match(line);
    if (m.hasMatch())
        line.remove(m.capturedStart(), m.capturedLength());
    return line;
}

QStringList htmlLines(const TableSource &table, const QString &fileName, bool withTitles)
{
    const QDateTime now = QDateTime::currentDateTime();
    QStringList lines;
    lines << QStringLiteral("<HTML><HEAD><TITLE>") + QFileInfo(fileName).fileName() + QLatin1Char(' ')
            + FormatDate(DateFromQDate(now.date())) + QLatin1Char(' ') + now.time().toString(u"HH:mm:ss")
            + QStringLiteral("</TITLE></HEAD>");
    lines << QStringLiteral("<BODY TEXT=\"Black\" BGCOLOR=\"White\"><TABLE BORDER=\"1\">");
    if (withTitles)
        lines << htmlRow(table, 0, QStringLiteral("<TR BGCOLOR=\"#CCCCCC\"><TD>"));
    for (int row = 1; row < table.rowCount(); ++row)
        lines << htmlRow(table, row, QStringLiteral("<TR><TD>"));
    lines << QStringLiteral("</TABLE></BODY></HTML>");
    return lines;
}

// A cell holding the separator is quoted the way spreadsheets read it: in double quotes,
// with its own quotes doubled; any other cell goes out as it is.
QString delimitedCell(const QString &text, QChar separator)
{
    if (!text.contains(separator))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList delimitedLines(const TableSource &table, QChar separator, bool withTitles)
{
    QStringList lines;
    for (int row = withTitles ? 0 : 1; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < table.visibleColumnCount(); ++c)
            cells << delimitedCell(table.cellText(c, row), separator);
        lines << cells.join(separator);
    }
    return lines;
}

} // namespace

QByteArray ExportGridTableBytes(const TableSource &table, const QString &fileName, int format,
    const QString &programId, QChar separator, bool withTitles)
{
    QStringList lines;
    switch (format) {
    case int(ExportFormat::Html):
        lines = htmlLines(table, fileName, withTitles);
        break;
    case int(ExportFormat::Sylk):
        lines = sylkLines(table, programId, withTitles);
        break;
    default:
        lines = delimitedLines(table, separator, withTitles);
        break;
    }
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    return text.toUtf8();
}

void ExportGridTable(const TableSource &table, const QString &fileName, int format, const QString &programId,
    QChar separator, bool withTitles)
{
    const QByteArray bytes = ExportGridTableBytes(table, fileName, format, programId, separator, withTitles);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw EFileError(QStringLiteral("Nie można zapisać pliku \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
}
