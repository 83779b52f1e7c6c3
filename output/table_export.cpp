#include "output/table_export.h"

#include "data/date_utils.h"
#include "data/parallel.h"
#include "output/byte_sink.h"
#include "output/ordered_batches.h"
#include "output/output_file.h"
#include "output/spreadsheet_text.h"
#include "output/table_source.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <thread>

namespace {

constexpr std::string_view kEol = "\r\n";
// Rows made in one piece; small enough to keep memory flat, big enough to keep the
// threads busy.
constexpr int kRowsPerBatch = 2048;
// In HTML a cell formatted as text keeps a formula-like text a text: Calc reads the
// number format from sdnum, Excel from the style ("@" is the text format in both).
constexpr std::string_view kTextCellAttributes = " SDNUM=\"1033;1033;@\" STYLE=\"mso-number-format:'\\@'\"";
// A line break inside a SYLK text: ESC, a blank and a colon.
constexpr std::string_view kSylkLineBreak = "\x1B :";

void appendNumber(std::string &out, int value)
{
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void appendUtf8(std::string &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), size_t(utf8.size()));
}

// A text inside a SYLK record, from out[start..]: a bare ';' would end the field and a
// line break the record (a text could end the file with a line "E" or forge a record),
// so semicolons are doubled, line breaks become the escape SYLK readers take for one,
// and other control characters their visible signs.
void escapeSylkText(std::string &out, size_t start)
{
    // Most texts hold none of these; one pass tells (0xC2 leads the C1 controls).
    if (std::none_of(out.begin() + ptrdiff_t(start), out.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u < 0x20 || u == ';' || u == 0x7F || u == 0xC2;
        }))
        return;
    SpreadsheetText::escapeControls(out, start);
    SpreadsheetText::replaceAll(out, start, "\r\n", "\n");
    SpreadsheetText::replaceAll(out, start, "\r", "\n");
    SpreadsheetText::replaceAll(out, start, "\n", kSylkLineBreak);
    SpreadsheetText::replaceAll(out, start, ";", ";;");
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Makes the lines of one format; a data row is made without touching shared state, so
// rows can be made on several threads.
class RowMaker final
{
public:
    RowMaker(const TableSource &table, int format, QChar separator, bool withTitles)
        : m_table(table)
        , m_format(format)
        , m_columns(table.visibleColumnCount())
        , m_withTitles(withTitles)
    {
        const QByteArray sep = QString(separator).toUtf8();
        m_separator.assign(sep.constData(), size_t(sep.size()));
        if (m_separator.size() == 1)
            m_quoting = SpreadsheetText::QuotingBytes(m_separator + "\"\r\n");
    }

    // Row `row` (0 = titles) with its line end.
    void appendRow(int row, std::string &out) const
    {
        switch (m_format) {
        case int(ExportFormat::Html):
            appendHtmlRow(row, out);
            break;
        case int(ExportFormat::Sylk):
            appendSylkRow(row, out);
            break;
        default:
            appendDelimitedRow(row, out);
            break;
        }
        out.append(kEol);
    }

private:
    // SYLK: one C record per cell, each on its own line; a title row starts each column
    // with its width record.
    void appendSylkRow(int row, std::string &out) const
    {
        const int y = row + (m_withTitles ? 1 : 0);
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0)
                out.append(kEol);
            const int x = c + 1;
            if (row == 0) {
                const int fontSize = std::max(1, m_table.font().pointSize);
                out.append("F;W");
                appendNumber(out, x);
                out.push_back(' ');
                appendNumber(out, x);
                out.push_back(' ');
                appendNumber(out, m_table.columnWidth(c) / fontSize);
                out.append(kEol);
            }
            out.append("C;X");
            appendNumber(out, x);
            out.append(";Y");
            appendNumber(out, y);
            out.append(";K\"");
            const size_t start = out.size();
            m_table.appendCellUtf8(c, row, out);
            escapeSylkText(out, start);
            out.push_back('"');
        }
    }

    // A text a spreadsheet opening the page would run as a formula; a number with its
    // sign is none.
    bool runsAsFormula(int column, int row, std::string_view text) const
    {
        if (!SpreadsheetText::startsLikeFormula(text))
            return false;
        CellValue number;
        return row == 0 || !m_table.cellNumber(column, row, number) || number.kind != CellValue::Kind::Number;
    }

    void appendHtmlRow(int row, std::string &out) const
    {
        const size_t lineStart = out.size();
        out.append(row == 0 ? "<TR BGCOLOR=\"#CCCCCC\"><TD>" : "<TR><TD>");
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0)
                out.append("</TD><TD>");
            const size_t start = out.size();
            m_table.appendCellUtf8(c, row, out);
            if (out.size() == start) {
                out.append("&nbsp;");
                continue;
            }
            size_t text = start;
            if (runsAsFormula(c, row, std::string_view(out).substr(start))) {
                // Attributes inside the cell's opening tag, which ends where the text starts.
                out.insert(start - 1, kTextCellAttributes);
                text += kTextCellAttributes.size();
            }
            SpreadsheetText::replaceAll(out, text, "&", "&amp;");
            SpreadsheetText::replaceAll(out, text, "\"", "&quot;");
            SpreadsheetText::replaceAll(out, text, "<", "&lt;");
            SpreadsheetText::replaceAll(out, text, ">", "&gt;");
        }
        out.append("</TD></TR>");
        // The first empty cell pair of the line, in any letter case, goes.
        constexpr std::string_view empty = "<TD></TD>";
        for (size_t at = lineStart; (at = out.find('<', at)) != std::string::npos; ++at) {
            if (out.size() - at >= empty.size()
                && equalsIgnoringCase(std::string_view(out).substr(at, empty.size()), empty)) {
                out.erase(at, empty.size());
                break;
            }
        }
    }

    // A cell holding the separator, a double quote or a line break would shift the
    // cells after it or swallow the lines after it: it is quoted the way spreadsheets
    // read it, in double quotes with its own quotes doubled. Any other cell goes out as
    // it is.
    void appendDelimitedRow(int row, std::string &out) const
    {
        for (int c = 0; c < m_columns; ++c) {
            if (c > 0)
                out.append(m_separator);
            const size_t start = out.size();
            m_table.appendCellUtf8(c, row, out);
            if (!needsQuotes(std::string_view(out).substr(start)))
                continue;
            SpreadsheetText::replaceAll(out, start, "\"", "\"\"");
            out.insert(start, 1, '"');
            out.push_back('"');
        }
    }

    // Whether a delimited cell holds the separator, a quote or a line break.
    bool needsQuotes(std::string_view cell) const
    {
        return m_quoting.inside(cell)
            || (m_separator.size() > 1 && cell.find(m_separator) != std::string_view::npos);
    }

    const TableSource &m_table;
    int m_format;
    int m_columns;
    bool m_withTitles;
    std::string m_separator;
    // A quote, CR, LF and a one-byte separator (a longer one is looked for as a whole).
    SpreadsheetText::QuotingBytes m_quoting { "\"\r\n" };
};

std::string htmlHead(const QString &fileName)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::string out = "<HTML><HEAD><TITLE>";
    appendUtf8(out,
        QFileInfo(fileName).fileName() + QLatin1Char(' ') + FormatDate(DateFromQDate(now.date()))
            + QLatin1Char(' ') + now.time().toString(u"HH:mm:ss"));
    out.append("</TITLE></HEAD>").append(kEol);
    out.append("<BODY TEXT=\"Black\" BGCOLOR=\"White\"><TABLE BORDER=\"1\">").append(kEol);
    return out;
}

} // namespace

void ExportGridTableTo(const TableSource &table, ByteSink &sink, const QString &fileName, int format,
    const QString &programId, QChar separator, bool withTitles)
{
    const RowMaker rows(table, format, separator, withTitles);
    const int dataRows = std::max(0, table.rowCount() - 1);

    std::string head;
    if (format == int(ExportFormat::Sylk)) {
        // The bounds record comes first, but its numbers are known before any row is made.
        const int x = (withTitles || dataRows > 0) ? table.visibleColumnCount() : 0;
        const int y = dataRows + (withTitles ? 1 : 0);
        // "P" marks the program's name, by which spreadsheets know the file as SYLK.
        head.append("ID;P");
        const size_t idStart = head.size();
        appendUtf8(head, programId);
        escapeSylkText(head, idStart);
        head.append(kEol).append("B;X");
        appendNumber(head, x);
        head.append(";Y");
        appendNumber(head, y);
        head.append(kEol);
    } else if (format == int(ExportFormat::Html)) {
        head = htmlHead(fileName);
    }
    if (withTitles)
        rows.appendRow(0, head);
    sink.write(head);

    const int batches = (dataRows + kRowsPerBatch - 1) / kRowsPerBatch;
    const int threads = table.concurrentReads() ? coreCount() : 1;
    makeBatchesInOrder(
        batches, threads,
        [&](int batch, std::string &out) {
            const int first = 1 + batch * kRowsPerBatch;
            const int last = std::min(first + kRowsPerBatch, dataRows + 1);
            for (int row = first; row < last; ++row)
                rows.appendRow(row, out);
        },
        [&](std::string &bytes) { sink.write(bytes); });

    if (format == int(ExportFormat::Sylk))
        sink.write(std::string("E").append(kEol));
    else if (format == int(ExportFormat::Html))
        sink.write(std::string("</TABLE></BODY></HTML>").append(kEol));
}

void ExportGridTable(const TableSource &table, const QString &fileName, int format, const QString &programId,
    QChar separator, bool withTitles)
{
    OutputFile file(fileName);
    ExportGridTableTo(table, file, fileName, format, programId, separator, withTitles);
    file.commit();
}

QByteArray ExportGridTableBytes(const TableSource &table, const QString &fileName, int format,
    const QString &programId, QChar separator, bool withTitles)
{
    StringSink sink;
    ExportGridTableTo(table, sink, fileName, format, programId, separator, withTitles);
    return QByteArray(sink.bytes().data(), qsizetype(sink.bytes().size()));
}
