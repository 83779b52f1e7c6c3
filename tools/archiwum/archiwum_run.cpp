#include "tools/archiwum/archiwum_run.h"

#include "archive/document_archive.h"
#include "archive/document_folder.h"
#include "archive/regular_file.h"
#include "archive/tzip.h"
#include "data/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

using namespace Qt::StringLiterals;

namespace archiwum {

namespace {

// The answers of a command line: the command itself said Yes; notices go to `out`.
class CommandLineUi final : public DocumentArchiveUi
{
public:
    CommandLineUi(const QString &appDir, const CloseProgramsFunction &closePrograms, QTextStream &out)
        : m_appDir(appDir)
        , m_closePrograms(closePrograms)
        , m_out(out)
    { }

    bool askYesNo(const QString &) override { return true; }
    void information(const QString &text) override { m_out << text << Qt::endl; }
    std::optional<QString> chooseArchiveToSave(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseArchiveToOpen(const QString &) override { return std::nullopt; }
    QStringList closeDocumentPrograms() override
    {
        return m_closePrograms ? m_closePrograms(m_appDir) : QStringList();
    }

private:
    QString m_appDir;
    const CloseProgramsFunction &m_closePrograms;
    QTextStream &m_out;
};

QString oneLine(QString text)
{
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text.simplified();
}

// A name as one line that cannot be taken for two: a backslash and the characters that
// break or rewrite a line (controls, line and paragraph separators) written as escapes.
QString escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            result += u"\\\\"_s;
        else if (u == u'\n')
            result += u"\\n"_s;
        else if (u == u'\r')
            result += u"\\r"_s;
        else if (u == u'\t')
            result += u"\\t"_s;
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            result += u"\\x%1"_s.arg(int(u), 2, 16, QChar(u'0'));
        else if (u == 0x2028 || u == 0x2029)
            result += u"\\u%1"_s.arg(int(u), 4, 16, QChar(u'0'));
        else
            result += c;
    }
    return result;
}

int list(const QString &path, QTextStream &out)
{
    requireRegularFile(u"Nie można odczytać pliku"_s, path);
    TZip zip;
    zip.OpenArchive(path);
    // What is listed is what a restore would extract.
    zip.CheckDirectoryAgreement();
    out << escaped(oneLine(zip.EndOfDirectory.ZipComment)) << '\n';
    for (const TFileInfo &entry : zip.Directory)
        out << escaped(entry.FileName) << '\t' << entry.UncompressedSize << '\n';
    return kDone;
}

} // namespace

QString usageText()
{
    return u"użycie:\n"
           "  minibrevik-archiwum [--app-dir FOLDER] create ARCHIWUM\n"
           "  minibrevik-archiwum [--app-dir FOLDER] restore ARCHIWUM\n"
           "  minibrevik-archiwum [--app-dir FOLDER] new\n"
           "  minibrevik-archiwum [--app-dir FOLDER] list ARCHIWUM\n"_s;
}

int run(const QStringList &arguments, const QString &defaultAppDir,
    const CloseProgramsFunction &closePrograms, QTextStream &out, QTextStream &err)
{
    QString appDir = defaultAppDir;
    QStringList rest = arguments;
    const auto badInvocation = [&err](const QString &why) {
        err << "minibrevik-archiwum: " << why << '\n' << usageText();
        err.flush();
        return kBadInvocation;
    };
    while (!rest.isEmpty() && rest.first().startsWith(u"--"_s)) {
        const QString option = rest.takeFirst();
        if (option == u"--app-dir"_s && !rest.isEmpty()) {
            appDir = rest.takeFirst();
        } else if (option.startsWith(u"--app-dir="_s)) {
            appDir = option.mid(10);
        } else {
            return badInvocation(u"nieznana opcja lub brak jej wartości: %1"_s.arg(option));
        }
    }
    if (rest.isEmpty())
        return badInvocation(u"brak polecenia"_s);
    const QString command = rest.takeFirst();
    const bool needsArchive = command == u"create"_s || command == u"restore"_s || command == u"list"_s;
    if (!needsArchive && command != u"new"_s)
        return badInvocation(u"nieznane polecenie: %1"_s.arg(command));
    if (rest.size() != (needsArchive ? 1 : 0))
        return badInvocation(u"zła liczba argumentów polecenia %1"_s.arg(command));
    if (appDir.isEmpty())
        return badInvocation(u"pusty --app-dir"_s);

    try {
        const QString archivePath = needsArchive ? QFileInfo(rest.first()).absoluteFilePath() : QString();
        if (command == u"list"_s)
            return list(archivePath, out);
        const QFileInfo folder(appDir);
        if (!folder.isDir())
            throw UserError(u"Folder aplikacji „%1” nie istnieje."_s.arg(appDir));
        const QString dir = QDir(folder.absoluteFilePath()).absolutePath() + u'/';
        RemoveArchiveLeftovers(dir);
        CommandLineUi ui(dir, closePrograms, out);
        TZip zip;
        DocumentArchive archive(zip, dir, ui);
        if (command == u"create"_s) {
            archive.createArchive(archivePath);
        } else if (command == u"restore"_s) {
            const DocumentArchive::RestoreOutcome outcome = archive.restoreArchive(archivePath);
            for (const QString &name : outcome.others)
                out << u"pominięto (nie jest plikiem dokumentów): "_s << escaped(name) << '\n';
            for (const QString &name : outcome.notRestored)
                out << u"nie odtworzono (pliku nie można odczytać): "_s << escaped(name) << '\n';
            if (!outcome.keptIn.isEmpty())
                out << u"dotychczasowe dokumenty zachowano w pliku: "_s << escaped(outcome.keptIn) << '\n';
        } else {
            archive.newDocuments();
        }
        out.flush();
        return kDone;
    } catch (const UserError &error) {
        err << "minibrevik-archiwum: " << oneLine(error.message()) << '\n';
    } catch (const std::exception &error) {
        err << "minibrevik-archiwum: " << oneLine(QString::fromLocal8Bit(error.what())) << '\n';
    }
    err.flush();
    return kFailed;
}

} // namespace archiwum
