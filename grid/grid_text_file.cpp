#include "grid/grid_text_file.h"

#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace GridTextFile {

namespace {

const QString kCellBreak = QStringLiteral("~~");
const QString kLineBreak = QStringLiteral("\r\n");

[[noreturn]] void fail(const QString &fileName, const QString &reason)
{
    throw EFileError(QStringLiteral("Plik \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason));
}

QString reasonOf(const QFileDevice &file)
{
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
    text.replace(u'\n', kCellBreak);
    text.replace(u'\r', kCellBreak);
    return text;
}

} // namespace

QString EncodeCell(const QString &text, QChar separator)
{
    const QString plain = breaksToCell(text);
    if (!plain.contains(separator) && !plain.startsWith(u'"'))
        return plain;
    QString quoted = plain;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList SplitLine(const QString &line, QChar separator)
{
    QStringList cells;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString cell;
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += line[i++];
            }
            // Whatever follows the closing quote up to the separator belongs to the cell.
            const qsizetype end = line.indexOf(separator, i);
            cell += line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? n : end;
        } else {
            const qsizetype end = line.indexOf(separator, i);
            cell = line.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? n : end;
        }
        cells.append(cell.replace(kCellBreak, kLineBreak));
        if (i >= n)
            break;
        ++i; // the separator; a separator at the very end leaves one empty cell after it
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QByteArray bytes = file.readLine(kMaxLineBytes + 2);
        if (file.error() != QFileDevice::NoError)
            fail(fileName, reasonOf(file));
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        else if (!file.atEnd())
            fail(fileName,
                QStringLiteral("wiersz %1 jest dłuższy niż %2 bajtów").arg(lineNumber).arg(kMaxLineBytes));
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.size() > kMaxLineBytes)
            fail(fileName,
                QStringLiteral("wiersz %1 jest dłuższy niż %2 bajtów").arg(lineNumber).arg(kMaxLineBytes));
        const QString line = decoder.decode(bytes);
        if (decoder.hasError() || bytes.contains('\0'))
            fail(fileName, QStringLiteral("wiersz %1 nie jest tekstem (UTF-8)").arg(lineNumber));
        rows.push_back(SplitLine(line, separator));
    }
    return rows;
}

void Write(const QString &fileName, const QStringList &lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(fileName, reasonOf(file));
    for (const QString &line : lines) {
        if (file.write((line + kLineBreak).toUtf8()) < 0)
            break;
    }
    if (!file.commit())
        fail(fileName, reasonOf(file));
}

} // namespace GridTextFile
