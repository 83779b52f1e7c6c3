#include "output/xlsx_export.h"

#include "data/errors.h"
#include "output/byte_sink.h"
#include "output/output_file.h"
#include "output/table_source.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <locale.h>
#include <memory>
#include <string>

namespace {

// Above this many rows the sheet is written row by row without keeping it in memory.
constexpr int kConstantMemoryRows = 10000;
// A cell holds at most 32767 characters; a longer text is cut at a character boundary
// (counted in bytes, which is never fewer than the characters).
constexpr size_t kMaxTextBytes = 32767;

size_t utf8Prefix(const std::string &text, size_t limit)
{
    size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

QString fileError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Nie można zapisać pliku „%1”: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

// What makes two cells share a format.
struct FormatKey
{
    CellValue::Kind kind = CellValue::Kind::Text;
    int decimals = 0;
    bool grouped = false;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    friend bool operator==(const FormatKey &, const FormatKey &) = default;
};

size_t qHash(const FormatKey &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.decimals, key.grouped, key.bold, int(key.alignment));
}

// libxlsxwriter writes numbers with printf, which follows LC_NUMERIC: under a Polish
// locale "74,432" would land in the XML, and spreadsheets read 74. The C locale holds
// for this thread while a workbook is written.
class CNumericLocale final
{
public:
    CNumericLocale()
        : m_c(newlocale(LC_NUMERIC_MASK, "C",
            uselocale(nullptr) == LC_GLOBAL_LOCALE ? duplocale(LC_GLOBAL_LOCALE)
                                                   : duplocale(uselocale(nullptr))))
        , m_previous(m_c ? uselocale(m_c) : nullptr)
    { }
    ~CNumericLocale()
    {
        if (!m_c)
            return;
        uselocale(m_previous);
        freelocale(m_c);
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c;
    locale_t m_previous;
};

class Workbook final
{
public:
    Workbook(const QString &fileName, bool constantMemory)
        : m_fileName(fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        lxw_workbook_options options {};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        m_book = workbook_new_opt(path.constData(), &options);
        if (!m_book)
            throw EFileError(fileError(fileName, QStringLiteral("brak pamięci na skoroszyt")));
    }
    ~Workbook()
    {
        // A workbook that was not closed by close() is closed here, its error dropped:
        // the caller is already handling another error, and the file is a temporary one.
        if (m_book)
            workbook_close(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_book; }

    lxw_format *format(const FormatKey &key)
    {
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *f = workbook_add_format(m_book);
        if (key.bold)
            format_set_bold(f);
        switch (key.kind) {
        case CellValue::Kind::Number: {
            QByteArray code = key.grouped ? "#,##0" : "0";
            if (key.decimals > 0)
                code += '.' + QByteArray(key.decimals, '0');
            format_set_num_format(f, code.constData());
            break;
        }
        case CellValue::Kind::Date:
            format_set_num_format(f, "d.m.yyyy");
            [[fallthrough]];
        case CellValue::Kind::Text:
            // Aligned as the grid's column; a date would stand right as a number does.
            if (key.alignment & Qt::AlignRight)
                format_set_align(f, LXW_ALIGN_RIGHT);
            else if (key.alignment & Qt::AlignHCenter)
                format_set_align(f, LXW_ALIGN_CENTER);
            else
                format_set_align(f, LXW_ALIGN_LEFT);
            break;
        }
        m_formats.insert(key, f);
        return f;
    }

    void close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            throw EFileError(fileError(m_fileName, QString::fromUtf8(lxw_strerror(error))));
    }

private:
    QString m_fileName;
    lxw_workbook *m_book = nullptr;
    QHash<FormatKey, lxw_format *> m_formats;
};

void check(lxw_error error, const QString &fileName)
{
    if (error != LXW_NO_ERROR)
        throw EFileError(fileError(fileName, QString::fromUtf8(lxw_strerror(error))));
}

// Days since 30.12.1899 as a date and time; false for no date or one out of range.
bool toDateTime(double day, lxw_datetime &out)
{
    if (!(day > 0) || day > 2958465)
        return false;
    const double whole = std::floor(day);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    const long seconds = std::lround((day - whole) * 86400.0);
    out.year = date.year();
    out.month = date.month();
    out.day = date.day();
    out.hour = int(seconds / 3600);
    out.min = int(seconds / 60 % 60);
    out.sec = double(seconds % 60);
    return date.isValid() && seconds < 86400;
}

// The grid's widths are in pixels of its own font; a sheet's in characters of its
// standard font. A column keeps room for as many digits as the grid's column shows.
double characterWidth(int pixels, int pointSize)
{
    const double digitPixels = 0.556 * qMax(1, pointSize) * 96.0 / 72.0;
    return std::round(pixels / digitPixels * 4) / 4;
}

// The description's sheet after the table's; named apart from it when the table's sheet
// (named after a site) is already called so, as a workbook takes no name twice.
void writeDescriptionSheet(
    Workbook &book, const QByteArray &tableSheet, const XlsxOptions &options, const QString &fileName)
{
    QString name = QString::fromUtf16(kXlsxDescriptionSheet);
    if (QString::fromUtf8(tableSheet).compare(name, Qt::CaseInsensitive) == 0)
        name += QStringLiteral(" (2)");
    const QByteArray sheetName = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), sheetName.constData());
    if (!sheet)
        throw EFileError(fileError(fileName, QStringLiteral("niepoprawna nazwa arkusza „%1”").arg(name)));
    check(worksheet_set_column(sheet, 0, 0, 120, nullptr), fileName);
    lxw_row_t row = 0;
    if (!options.title.isEmpty()) {
        const QByteArray title = options.title.toUtf8();
        check(worksheet_write_string(sheet, row++, 0, title.constData(),
                  book.format({ CellValue::Kind::Text, 0, false, true, Qt::AlignLeft })),
            fileName);
    }
    for (const QString &line : options.descriptionLines) {
        std::string text = line.toStdString();
        if (text.size() > kMaxTextBytes)
            text.resize(utf8Prefix(text, kMaxTextBytes));
        check(worksheet_write_string(sheet, row++, 0, text.c_str(), nullptr), fileName);
    }
}

} // namespace

QString XlsxSheetName(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (QStringView(u":\\/?*[]").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    out = out.trimmed().left(31);
    while (out.startsWith(QLatin1Char('\'')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('\'')))
        out.chop(1);
    // Excel keeps this name for itself.
    if (out.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0)
        out += QStringLiteral(" 1");
    return out.isEmpty() ? QStringLiteral("Arkusz1") : out;
}

void WriteXlsxWorkbook(const TableSource &table, const QString &fileName, const XlsxOptions &options)
{
    const int columns = table.visibleColumnCount();
    const int firstRow = options.withTitles ? 0 : 1;
    const int rows = table.rowCount() - firstRow;
    if (rows > kXlsxMaxRows)
        throw EFileError(fileError(fileName,
            QStringLiteral("arkusz mieści najwyżej %1 wierszy, a tabela ma %2").arg(kXlsxMaxRows).arg(rows)));

    const CNumericLocale cNumbers;
    Workbook book(fileName, rows > kConstantMemoryRows);
    if (!options.title.isEmpty()) {
        const QByteArray title = options.title.toUtf8();
        lxw_doc_properties properties {};
        properties.title = const_cast<char *>(title.constData());
        check(workbook_set_properties(book.get(), &properties), fileName);
    }
    const QByteArray sheetName = XlsxSheetName(options.sheetName).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), sheetName.constData());
    if (!sheet)
        throw EFileError(
            fileError(fileName, QStringLiteral("niepoprawna nazwa arkusza „%1”").arg(options.sheetName)));

    const int pointSize = table.font().pointSize;
    for (int c = 0; c < columns; ++c)
        check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                  characterWidth(table.columnWidth(c), pointSize), nullptr),
            fileName);
    if (options.withTitles) {
        worksheet_freeze_panes(sheet, 1, 0);
        // Printed, the title row heads every page.
        check(worksheet_repeat_rows(sheet, 0, 0), fileName);
    }
    // A wide table prints across the page, as the window's report does.
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);

    const int lastRow = table.rowCount() - 1;
    std::string text;
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto sheetRow = lxw_row_t(row - firstRow);
        const bool titleRow = row == 0;
        const bool bold = titleRow || (options.boldLastRow && row == lastRow && row > 0)
            || (row > 0 && table.isRowBold(row));
        for (int c = 0; c < columns; ++c) {
            const auto sheetCol = lxw_col_t(c);
            CellValue cell;
            lxw_datetime when {};
            const bool typed = !titleRow && table.cellNumber(c, row, cell)
                && (cell.kind == CellValue::Kind::Number || toDateTime(cell.number, when));
            if (typed) {
                lxw_format *format = book.format({ cell.kind, cell.decimals, cell.grouped, bold,
                    cell.kind == CellValue::Kind::Date ? table.columnAlignment(c) : Qt::AlignRight });
                if (cell.kind == CellValue::Kind::Number)
                    check(worksheet_write_number(sheet, sheetRow, sheetCol, cell.number, format), fileName);
                else
                    check(worksheet_write_datetime(sheet, sheetRow, sheetCol, &when, format), fileName);
                continue;
            }
            text.clear();
            table.appendCellUtf8(c, row, text);
            lxw_format *format = book.format({ CellValue::Kind::Text, 0, false, bold,
                titleRow ? table.titleAlignment(c) : table.columnAlignment(c) });
            if (text.empty()) {
                // An empty cell of a bold row still carries the row's look.
                if (bold)
                    check(worksheet_write_blank(sheet, sheetRow, sheetCol, format), fileName);
                continue;
            }
            if (text.size() > kMaxTextBytes)
                text.resize(utf8Prefix(text, kMaxTextBytes));
            check(worksheet_write_string(sheet, sheetRow, sheetCol, text.c_str(), format), fileName);
        }
    }
    if (!options.descriptionLines.isEmpty())
        writeDescriptionSheet(book, sheetName, options, fileName);
    book.close();
}

void ExportTableXlsxTo(const TableSource &table, ByteSink &sink, const XlsxOptions &options)
{
    QTemporaryFile workbook(QDir::tempPath() + QStringLiteral("/minibrevik-XXXXXX.xlsx"));
    if (!workbook.open())
        throw EFileError(fileError(workbook.fileTemplate(), workbook.errorString()));
    WriteXlsxWorkbook(table, workbook.fileName(), options);
    // libxlsxwriter wrote the file anew under the same name: read it through a new handle.
    QFile written(workbook.fileName());
    if (!written.open(QIODevice::ReadOnly))
        throw EFileError(fileError(workbook.fileName(), written.errorString()));
    std::string chunk(1 << 16, '\0');
    for (;;) {
        const qint64 n = written.read(chunk.data(), qint64(chunk.size()));
        if (n < 0)
            throw EFileError(fileError(workbook.fileName(), written.errorString()));
        if (n == 0)
            break;
        sink.write(std::string_view(chunk.data(), size_t(n)));
    }
}

void ExportTableXlsx(const TableSource &table, const QString &fileName, const XlsxOptions &options)
{
    OutputFile file(fileName);
    ExportTableXlsxTo(table, file, options);
    file.commit();
}
