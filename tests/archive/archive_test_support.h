#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>
#include <zlib.h>

// Small helpers for the archive tests: files, outside ZIP programs, and hand-made
// archives that no sane ZIP program would write.
namespace archive_test {

inline void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end (at most a minute).
inline ProcessResult runProgram(
    const QString &program, const QStringList &arguments, const QString &workingDir = {})
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return { -2, {}, QStringLiteral("cannot start ") + program };
    process.waitForFinished(60000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Runs a Python script, for archives that only Python's zipfile makes easily.
inline ProcessResult runPython(const QString &script, const QStringList &arguments)
{
    return runProgram(QStringLiteral("python3"), QStringList { QStringLiteral("-c"), script } + arguments);
}

// An archive written by Python's zipfile: `body` runs with the archive open as `z`, one
// statement per line.
inline ProcessResult zipWithPython(const QString &archive, const QString &body)
{
    QString script = QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n");
    for (const QString &line : body.split(u'\n', Qt::SkipEmptyParts))
        script += QStringLiteral("    ") + line + u'\n';
    return runPython(script, { archive });
}

// A second reader besides Info-ZIP: Python's zipfile checks every CRC and prints the
// comment, then "name size crc" per entry.
inline ProcessResult readWithPython(const QString &archive)
{
    static const QString script
        = QStringLiteral("import sys, zipfile\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "bad = z.testzip()\n"
                         "if bad: sys.exit('bad entry ' + bad)\n"
                         "sys.stdout.buffer.write(z.comment + b'\\n')\n"
                         "for i in z.infolist(): print(i.filename, i.file_size, '%08x' % i.CRC)\n");
    return runProgram(QStringLiteral("python3"), { QStringLiteral("-c"), script, archive });
}

inline quint32 crcOf(const QByteArray &data)
{
    return quint32(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

// One entry of a hand-made archive, stored without compression.
struct RawEntry
{
    QByteArray name;
    QByteArray data;
    quint8 host = 3; // Unix
    quint32 externalAttributes = 0100644u << 16;
};

// A whole archive: local headers, central directory and end record. `offsetBase` is added
// to every stored offset, as if the archive stood that far into a file.
inline QByteArray buildArchive(
    const std::vector<RawEntry> &entries, const QByteArray &comment = {}, quint32 offsetBase = 0)
{
    QByteArray body;
    QByteArray directory;
    const auto le16 = [](QByteArray &out, quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const auto le32 = [](QByteArray &out, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    for (const RawEntry &e : entries) {
        const quint32 offset = quint32(body.size());
        const quint32 crc = crcOf(e.data);
        le32(body, 0x04034b50);
        le16(body, 20);
        le16(body, 0);
        le16(body, 0);
        le16(body, 0);
        le16(body, 0x5821); // 2024-01-01
        le32(body, crc);
        le32(body, quint32(e.data.size()));
        le32(body, quint32(e.data.size()));
        le16(body, quint16(e.name.size()));
        le16(body, 0);
        body += e.name;
        body += e.data;

        le32(directory, 0x02014b50);
        directory.append(char(20));
        directory.append(char(e.host));
        le16(directory, 20);
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0x5821);
        le32(directory, crc);
        le32(directory, quint32(e.data.size()));
        le32(directory, quint32(e.data.size()));
        le16(directory, quint16(e.name.size()));
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le32(directory, e.externalAttributes);
        le32(directory, offsetBase + offset);
        directory += e.name;
    }
    QByteArray archive = body + directory;
    le32(archive, 0x06054b50);
    le16(archive, 0);
    le16(archive, 0);
    le16(archive, quint16(entries.size()));
    le16(archive, quint16(entries.size()));
    le32(archive, quint32(directory.size()));
    le32(archive, offsetBase + quint32(body.size()));
    le16(archive, quint16(comment.size()));
    archive += comment;
    return archive;
}

// The 22-byte end record alone, with chosen fields.
inline QByteArray endRecord(
    quint16 thisDisk, quint16 startDisk, quint16 entries, quint32 size, quint32 offset, quint16 commentLength)
{
    QByteArray record(22, '\0');
    char *p = record.data();
    qToLittleEndian<quint32>(0x06054b50, p);
    qToLittleEndian<quint16>(thisDisk, p + 4);
    qToLittleEndian<quint16>(startDisk, p + 6);
    qToLittleEndian<quint16>(entries, p + 8);
    qToLittleEndian<quint16>(entries, p + 10);
    qToLittleEndian<quint32>(size, p + 12);
    qToLittleEndian<quint32>(offset, p + 16);
    qToLittleEndian<quint16>(commentLength, p + 20);
    return record;
}

} // namespace archive_test
