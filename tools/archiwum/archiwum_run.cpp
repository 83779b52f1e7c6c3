#include "tools/archiwum/archiwum_run.h"

#include "archive/document_archive.h"
#include "archive/tzip.h"
#include "data/errors.h"
#include "data/file_errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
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

int list(const QString &path, QTextStream &out)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw UserError(u"Nie można odczytać pliku „%1”: %2."_s.arg(
            path, fileErrorReason(file.exists() ? EISDIR : ENOENT)));
    TZip zip;
    zip.OpenArchive(path);
    out << oneLine(zip.EndOfDirectory.ZipComment) << '\n';
    for (const TFileInfo &entry : zip.Directory)
        out << entry.FileName << '\t' << entry.UncompressedSize << '\n';
    return kDone;
}

} // namespace

QString usageText()
{
    return u"użycie:\n"
           "  minibrevik-archiwum [--app-dir FOLDER] create ARCHIWUM\n"
           "  minibrevik-archiwum [--app-dir FOLDER] restore ARCHIWUM\n"
           "  minibrevik-archiwum [--app-dir FOLDER] new\n"
           "  minibrevik-archiwum list ARCHIWUM\n"_s;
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
    bool appDirGiven = false;
    while (!rest.isEmpty() && rest.first().startsWith(u"--"_s)) {
        const QString option = rest.takeFirst();
        if (option == u"--app-dir"_s && !rest.isEmpty()) {
            appDir = rest.takeFirst();
            appDirGiven = true;
        } else if (option.startsWith(u"--app-dir="_s)) {
            appDir = option.mid(10);
            appDirGiven = true;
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
    if (command == u"list"_s && appDirGiven)
        return badInvocation(u"polecenie list nie używa --app-dir"_s);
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
        CommandLineUi ui(dir, closePrograms, out);
        TZip zip;
        DocumentArchive archive(zip, dir, ui);
        if (command == u"create"_s) {
            archive.createArchive(archivePath);
        } else if (command == u"restore"_s) {
            const QStringList others = archive.restoreArchive(archivePath);
            for (const QString &name : others)
                out << u"pominięto (nie jest plikiem dokumentów): "_s << name << '\n';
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
