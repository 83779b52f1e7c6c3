#pragma once

// LibreOffice as a second reader of the files the program writes: a file converted
// headless to flat ODS (or CSV) shows what Calc made of every cell.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace libreoffice {

// A cell as Calc read it: its value type ("float", "date", "string", "" when empty),
// its value attribute (office:value or office:date-value), its text, and the formula
// when Calc made the cell one.
struct Cell
{
    QString type;
    QString value;
    QString text;
    QString formula;
};

// Converts `file` into `format` ("fods", "csv", or a format with filter options) in
// `outDir`; `inFilter` names the import filter when the extension alone would not
// choose Calc. Returns the converted file, or an empty path with `error` set.
inline QString convert(const QString &file, const QString &format, const QString &outDir, QString &error,
    const QString &inFilter = {})
{
    // One profile for the test program, apart from any the user has, so that tests
    // running side by side do not wait for each other's lock.
    static QTemporaryDir profile;
    QStringList args { QStringLiteral("--headless"), QStringLiteral("--norestore"),
        QStringLiteral("-env:UserInstallation=file://") + profile.path() };
    if (!inFilter.isEmpty())
        args << QStringLiteral("--infilter=") + inFilter;
    args << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir << file;
    QProcess process;
    process.start(QStringLiteral("libreoffice"), args);
    if (!process.waitForStarted(10000)) {
        error = QStringLiteral("libreoffice does not start (the libreoffice-calc package)");
        return {};
    }
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        error
            = QStringLiteral("libreoffice failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    const QString result
        = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
    if (!QFileInfo::exists(result))
        error
            = QStringLiteral("no converted file: ") + QString::fromLocal8Bit(process.readAllStandardOutput());
    return QFileInfo::exists(result) ? result : QString();
}

// The cells of the first sheet of a flat ODS document, row by row; repeated cells and
// rows are spelled out, trailing empty cells dropped.
inline QList<QList<Cell>> readFlatOds(const QByteArray &xml)
{
    QList<QList<Cell>> rows;
    QXmlStreamReader reader(xml);
    int tables = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == u"table:table" && ++tables > 1)
            break;
        if (!reader.isStartElement() || reader.qualifiedName() != u"table:table-row")
            continue;
        const int rowRepeat
            = qMax(1, reader.attributes().value(QStringLiteral("table:number-rows-repeated")).toInt());
        QList<Cell> row;
        while (!(reader.isEndElement() && reader.qualifiedName() == u"table:table-row") && !reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement()
                || (reader.qualifiedName() != u"table:table-cell"
                    && reader.qualifiedName() != u"table:covered-table-cell"))
                continue;
            const QXmlStreamAttributes a = reader.attributes();
            Cell cell;
            cell.type = a.value(QStringLiteral("office:value-type")).toString();
            cell.formula = a.value(QStringLiteral("table:formula")).toString();
            cell.value = a.hasAttribute(QStringLiteral("office:date-value"))
                ? a.value(QStringLiteral("office:date-value")).toString()
                : a.value(QStringLiteral("office:value")).toString();
            const int repeat = qMax(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt());
            QStringList paragraphs;
            while (!(reader.isEndElement()
                       && (reader.qualifiedName() == u"table:table-cell"
                           || reader.qualifiedName() == u"table:covered-table-cell"))
                && !reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement() && reader.qualifiedName() == u"text:p")
                    paragraphs << reader.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            cell.text = paragraphs.join(QLatin1Char('\n'));
            for (int i = 0; i < repeat && i < 1000; ++i)
                row << cell;
        }
        while (!row.isEmpty() && row.last().type.isEmpty() && row.last().text.isEmpty())
            row.removeLast();
        for (int i = 0; i < rowRepeat && i < 1000; ++i)
            rows << row;
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

// The cells of `file` as Calc reads it (with `inFilter` when the extension alone would
// not choose the import); empty with `error` set when Calc could not read it.
inline QList<QList<Cell>> cellsOf(const QString &file, QString &error, const QString &inFilter = {})
{
    QTemporaryDir out;
    const QString converted = convert(file, QStringLiteral("fods"), out.path(), error, inFilter);
    QFile fods(converted);
    if (converted.isEmpty() || !fods.open(QIODevice::ReadOnly)) {
        if (error.isEmpty())
            error = fods.errorString();
        return {};
    }
    return readFlatOds(fods.readAll());
}

// The same for `bytes` written into a file `name` first.
inline QList<QList<Cell>> cellsOf(
    const QString &name, const QByteArray &bytes, QString &error, const QString &inFilter = {})
{
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        error = file.errorString();
        return {};
    }
    file.close();
    return cellsOf(file.fileName(), error, inFilter);
}

} // namespace libreoffice
