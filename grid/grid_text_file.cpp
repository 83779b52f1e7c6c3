/*
 * Reads and writes the grid's delimited text files. WriteRows checks every cell with CellProblem
 * and encodes it with EncodeCell. It then joins and length-checks each line, and only after all
 * rows pass does it hand the lines to Write, which replaces the target through QSaveFile. Read
 * decodes each UTF-8 line on its own and splits it with SplitLine, the inverse of EncodeCell.
 * Every failure leaves as EFileError with a Polish message naming the file in native separators.
 */
#include "grid/grid_text_file.h"

#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace GridTextFile {

namespace {

// Both CR LF and a lone CR or LF inside a cell become this mark, but SplitLine turns it back into
// CR LF only, so a cell's own "~~" cannot survive a round trip.
const QString kCellBreak = QStringLiteral("~~");
const QString kLineBreak = QStringLiteral("\r\n");
constexpr QChar kByteOrderMark = QChar(0xFEFF);
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Every read or write failure goes through here, so each message has one form: the file name with
// native separators, then the reason.
[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    throw EFileError(QStringLiteral("Plik \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason));
}

QString reasonOf(const QFileDevice &file)
{
    // OpenError is split by whether the path exists, because a missing file and an unreadable one
    // need different advice; errors not listed fall back to Qt's own error text.
    switch (file.error()) {
    case QFileDevice::OpenError:
        if (!QFileInfo::exists(file.fileName()))
            return QStringLiteral("plik nie istnieje");
        return QStringLiteral("brak uprawnień lub plik nie jest zwykłym plikiem");
    case QFileDevice::PermissionsError:
        return QStringLiteral("brak uprawnień");
    case QFileDevice::ResourceError:
        return QStringLiteral("brak miejsca na dysku");
    default:
        return file.errorString();
    }
}

QString breaksToCell(QString text)
{
    // Every kind of line break would end the row; the file keeps one mark for all.
    text.replace(kLineBreak, kCellBreak);
    // CR LF is replaced first; replacing the lone characters first would turn one CR LF into two
    // marks, "~~~~".
    text.replace(u'\n', kCellBreak);
    text.replace(u'\r', kCellBreak);
    return text;
}

} // namespace

QString EncodeCell(const QString &text, QChar separator)
{
    const QString plain = breaksToCell(text);
    // A mark at the start of a line would be taken for the file's byte-order mark.
    if (!plain.contains(separator) && !plain.startsWith(u'"') && !plain.startsWith(kByteOrderMark))
        return plain;
    // Quotes are doubled and the whole cell is wrapped. For example, with separator ';' the cell
    // x;"y is written as "x;""y".
    QString quoted = plain;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CellProblem(const QString &text, QChar separator)
{
    // Read rejects any line holding a zero byte, so a NUL could be written but never read back.
    if (text.contains(QChar(0)))
        return QStringLiteral("znak NUL, którego plik tekstowy nie przenosi");
    // A lone surrogate has no UTF-8 form, so toUtf8 in Write would not keep it.
    if (!QStringView(text).isValidUtf16())
        return QStringLiteral("niepełny znak Unicode, którego nie da się zapisać w UTF-8");
    // Normalises every break to the CR LF that SplitLine returns. CR LF goes to LF first so it is
    // not doubled, then a lone CR goes to LF, then every LF goes to CR LF.
    QString expected = text;
    expected.replace(kLineBreak, QStringLiteral("\n"));
    expected.replace(u'\r', u'\n');
    expected.replace(u'\n', kLineBreak);
    // Round-trip test: encode, split again, and demand exactly one cell equal to the expected
    // text. For example, "a~" followed by LF encodes as "a~~~" and reads back as "a", CR LF, "~",
    // so it is refused; a plain "a~~b" reads back as "a", CR LF, "b", which is also refused.
    if (SplitLine(EncodeCell(text, separator), separator) != QStringList { expected })
        return QStringLiteral("„~~” albo „~” przy końcu wiersza, a plik zapisuje tak koniec wiersza w "
                              "komórce: tekst wróciłby zmieniony");
    return {};
}

QStringList SplitLine(const QString &line, QChar separator)
{
    // Each loop iteration reads one cell; i is left either on the separator that ended the cell or
    // at n.
    QStringList cells;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString cell;
        // A cell opens quoted only when its very first character is a quote; a quote elsewhere is
        // plain text.
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    // A doubled quote stands for one quote character; a single quote closes the
                    // quoted part.
                    if (i + 1 < n && line[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A quoted cell with no closing quote takes the rest of the line.
                cell += line[i++];
            }
            // Whatever follows the closing quote up to the separator belongs to the cell.
            const qsizetype end = line.indexOf(separator, i);
            cell += line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? n : end;
        } else {
            const qsizetype end = line.indexOf(separator, i);
            // An unquoted cell runs up to the next separator, or to the end when there is none.
            cell = line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? n : end;
        }
        // The break mark is turned back into CR LF in quoted cells too, which matches EncodeCell
        // turning breaks into marks before it quotes.
        cells.append(cell.replace(kCellBreak, kLineBreak));
        // An empty line gives one empty cell; "a;b" gives two cells.
        if (i >= n)
            break;
        ++i; // the separator; a separator at the very end leaves one empty cell after it
        // For example, "a;" gives "a" and then an empty cell, so the cell count of a row with an
        // empty last cell is kept.
        if (i == n) {
            cells.append(QString());
            break;
        }
    }
    return cells;
}

std::vector<QStringList> Read(const QString &fileName, QChar separator)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(fileName, reasonOf(file));
    std::vector<QStringList> rows;
    // Only the file's first bytes may be a byte-order mark; one at the start of any
    // other line is a cell's own character.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Counts the lines read so far, for error messages; the first line is 1.
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        // readLine keeps one byte of its limit for itself: room for the longest line,
        // its CR LF and that byte.
        QByteArray bytes = file.readLine(kMaxLineBytes + 3);
        // A read error part way through is raised at once, with the rows read so far discarded.
        if (file.error() != QFileDevice::NoError)
            fail(fileName, reasonOf(file));
        // A line without LF that is not at the end of the file was cut at the readLine limit, so
        // it is too long; only the file's last line may lack its LF.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        else if (!file.atEnd())
            fail(fileName,
                QStringLiteral("wiersz %1 jest dłuższy niż %2 bajtów").arg(lineNumber).arg(kMaxLineBytes));
        // One trailing CR is dropped, so CR LF and LF line ends both read the same.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Only the first line loses a UTF-8 byte-order mark. On later lines the stateless decoder
        // with ConvertInitialBom keeps it as U+FEFF inside the cell.
        if (lineNumber == 1 && bytes.startsWith(kUtf8ByteOrderMark))
            bytes.remove(0, 3);
        // The limit counts content bytes only, after the line end and the first-line mark are
        // removed. readLine with kMaxLineBytes + 3 returns at most kMaxLineBytes + 2 bytes, just
        // enough for a full line plus CR LF.
        if (bytes.size() > kMaxLineBytes)
            fail(fileName,
                QStringLiteral("wiersz %1 jest dłuższy niż %2 bajtów").arg(lineNumber).arg(kMaxLineBytes));
        const QString line = decoder.decode(bytes);
        // hasError catches invalid UTF-8; a zero byte is valid UTF-8, so it is checked on its own.
        if (decoder.hasError() || bytes.contains('\0'))
            fail(fileName, QStringLiteral("wiersz %1 nie jest tekstem (UTF-8)").arg(lineNumber));
        // Every line gives a row, so a blank line in the file reads as a row of one empty cell.
        rows.push_back(SplitLine(line, separator));
    }
    return rows;
}

void Write(const QString &fileName, const QStringList &lines)
{
    // QSaveFile writes into a temporary file and replaces the target only in commit.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(fileName, reasonOf(file));
    for (const QString &line : lines) {
        // A failed write stops the loop; commit then reports the failure and the old file stays as
        // it was.
        if (file.write((line + kLineBreak).toUtf8()) < 0)
            break;
    }
    if (!file.commit())
        fail(fileName, reasonOf(file));
}

void WriteRows(
    const QString &fileName, const QString &headerLine, const std::vector<QStringList> &rows, QChar separator)
{
    QStringList lines;
    // The header line is written as given, without CellProblem or the length check.
    if (!headerLine.isEmpty())
        lines.append(headerLine);
    const auto refuse = [&](const QString &what) {
        throw EFileError(QStringLiteral("Plik \"%1\" nie został zapisany: %2.")
                             .arg(QDir::toNativeSeparators(fileName), what));
    };
    for (const QStringList &cells : rows) {
        const int lineNumber = int(lines.size()) + 1;
        QStringList encoded;
        encoded.reserve(cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QString problem = CellProblem(cells[i], separator);
            if (!problem.isEmpty())
                refuse(
                    QStringLiteral("wiersz %1, pole %2 zawiera %3").arg(lineNumber).arg(i + 1).arg(problem));
            encoded.append(EncodeCell(cells[i], separator));
        }
        QString line = encoded.join(separator);
        // The reader's limit counts UTF-8 bytes, at most three per UTF-16 unit.
        if (line.size() * 3 > kMaxLineBytes && line.toUtf8().size() > kMaxLineBytes)
            refuse(QStringLiteral("wiersz %1 miałby więcej niż %2 bajtów, a dłuższego nie da się wczytać")
                       .arg(lineNumber)
                       .arg(kMaxLineBytes));
        lines.append(std::move(line));
    }
    // Reached only when every row passed, so a refused row leaves the existing file untouched.
    Write(fileName, lines);
}

} // namespace GridTextFile
