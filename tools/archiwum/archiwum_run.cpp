/*
 * Runs the archive tool's commands from an argument list without a window. run reads the leading
 * options, checks the command and its argument count against commandTable, and then takes one of
 * two paths. list reads the archive directly through TZip. Every other command resolves the
 * application folder and hands the work to DocumentArchive, with a CommandLineUi that answers
 * every question Yes and prints notices to out. A UserError or std::exception becomes one line on
 * err and kFailed; a malformed call prints the usage and returns kBadInvocation. Names written to
 * out pass through escaped, so each entry stays on one line.
 */
#include "tools/archiwum/archiwum_run.h"

#include "archive/document_archive.h"
#include "archive/document_folder.h"
#include "archive/regular_file.h"
#include "archive/tzip.h"
#include "data/errors.h"
#include "shell/program_version.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace archiwum {

namespace {

// The answers of a command line: the command itself said Yes; notices go to `out`.
class CommandLineUi final : public DocumentArchiveUi
{
public:
    // closePrograms is kept by reference, so the function object passed in must outlive this UI;
    // in run it is run's own parameter, which does.
    CommandLineUi(const QString &appDir, const CloseProgramsFunction &closePrograms, QTextStream &out)
        : m_appDir(appDir)
        , m_closePrograms(closePrograms)
        , m_out(out)
    { }

    // The question text is ignored; a restore goes ahead just as if the user had confirmed it.
    bool askYesNo(const QString &) override { return true; }
    void information(const QString &text) override { m_out << text << Qt::endl; }
    // No file chooser exists here, so no path is ever given back; the archive path comes only from
    // the command line.
    std::optional<QString> chooseArchiveToSave(const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseArchiveToOpen(const QString &) override { return std::nullopt; }
    // With an empty function nothing is closed and no program is reported as still open.
    QStringList closeDocumentPrograms() override
    {
        return m_closePrograms ? m_closePrograms(m_appDir) : QStringList();
    }

private:
    QString m_appDir;
    const CloseProgramsFunction &m_closePrograms;
    QTextStream &m_out;
};

// Folds multi-line text into one line. CRLF is replaced first so that a pair becomes one space,
// then lone LF and CR; simplified trims and collapses whitespace runs. Example: "a\r\n\r\nb"
// becomes "a  b" and then "a b".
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
    // Escapes only lengthen the text, so the original size is a lower bound.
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
    // list needs no application folder; it only checks that the path is a regular file before
    // opening it.
    requireRegularFile(u"Nie można odczytać pliku"_s, path);
    TZip zip;
    zip.OpenArchive(path);
    // What is listed is what a restore would extract.
    zip.CheckDirectoryAgreement();
    // The archive comment comes first on its own line. Then each directory entry gets one line:
    // the escaped name, a tab, and the uncompressed size. Example: a name containing a real tab,
    // size 10, prints as a, backslash, t, b, then a tab, then 10.
    out << escaped(oneLine(zip.EndOfDirectory.ZipComment)) << '\n';
    for (const TFileInfo &entry : zip.Directory)
        out << escaped(entry.FileName) << '\t' << entry.UncompressedSize << '\n';
    return kDone;
}

} // namespace

// Appended after every bad-invocation message.
QString usageText()
{
    return u"użycie:\n"
           "  minibrevik-archiwum [--app-dir FOLDER] create ARCHIWUM\n"
           "  minibrevik-archiwum [--app-dir FOLDER] restore ARCHIWUM\n"
           "  minibrevik-archiwum [--app-dir FOLDER] new\n"
           "  minibrevik-archiwum [--app-dir FOLDER] list ARCHIWUM\n"
           "  minibrevik-archiwum --help | --version\n"_s;
}

QString helpText()
{
    return u"Archiwum dokumentów programów PZ, RW i ZW bez okna, jak menu „Pliki” programu\n"
           "mini Brevik.\n\n"_s
        + usageText()
        + u"\n"
          "  create ARCHIWUM       zapisuje dokumenty do archiwum (jak „Archiwizuj”)\n"
          "  restore ARCHIWUM      odtwarza dokumenty z archiwum (jak „Odtwórz” z odpowiedzią\n"
          "                        „Tak”), po kopii bezpieczeństwa w Archiwum/\n"
          "  new                   nowe dokumenty (jak „Nowe dokumenty”), po kopii bezpieczeństwa\n"
          "  list ARCHIWUM         komentarz archiwum, potem „nazwa TAB rozmiar” każdego pliku\n"
          "  --app-dir FOLDER      folder aplikacji z dokumentami; domyślnie zmienna MB_APP_DIR,\n"
          "                        a bez niej folder programu (w kopii zainstalowanej\n"
          "                        ~/.local/share/minibrevik)\n"
          "  --version             pokazuje wersję\n"
          "  --help                pokazuje ten opis\n"
          "\n"
          "Kod wyjścia: 0 gotowe, 1 błąd (nic nie usunięto ani nie nadpisano), 2 błędne wywołanie.\n"_s;
}

// Only --app-dir takes a value (a folder); the other options stand alone.
const QList<CommandLineOption> &optionTable()
{
    using Value = CommandLineOption::Value;
    static const QList<CommandLineOption> table {
        { u"--app-dir"_s, Value::Folder, {} },
        { u"--help"_s, Value::None, {} },
        { u"-h"_s, Value::None, {} },
        { u"--version"_s, Value::None, {} },
    };
    return table;
}

// A File value marks a command that takes exactly one archive argument; run checks the argument
// count from this field.
const QList<CommandLineOption> &commandTable()
{
    using Value = CommandLineOption::Value;
    static const QList<CommandLineOption> table {
        { u"create"_s, Value::File, {} },
        { u"restore"_s, Value::File, {} },
        { u"new"_s, Value::None, {} },
        { u"list"_s, Value::File, {} },
    };
    return table;
}

// Arguments that start with '-' are options until the first one that does not. --help and
// --version return at once, so later arguments are never checked. Both "--app-dir X" and
// "--app-dir=X" are accepted, and the last one given wins.
int run(const QStringList &arguments, const DefaultAppDirFunction &defaultAppDir,
    const CloseProgramsFunction &closePrograms, QTextStream &out, QTextStream &err)
{
    QString appDir;
    QStringList rest = arguments;
    const auto badInvocation = [&err](const QString &why) {
        err << "minibrevik-archiwum: " << why << '\n' << usageText();
        err.flush();
        return kBadInvocation;
    };
    bool appDirGiven = false;
    while (!rest.isEmpty() && rest.first().startsWith(u'-')) {
        const QString option = rest.takeFirst();
        if (option == u"--help"_s || option == u"-h"_s) {
            out << helpText();
            out.flush();
            return kDone;
        }
        if (option == u"--version"_s) {
            out << VersionLine(u"minibrevik-archiwum");
            out.flush();
            return kDone;
        }
        // An --app-dir given as the last argument has no value and falls through to the
        // unknown-option error.
        if (option == u"--app-dir"_s && !rest.isEmpty()) {
            appDir = rest.takeFirst();
            appDirGiven = true;
        } else if (option.startsWith(u"--app-dir="_s)) {
            // Skips the 10 characters of "--app-dir=".
            appDir = option.mid(10);
            appDirGiven = true;
        } else {
            return badInvocation(u"nieznana opcja lub brak jej wartości: %1"_s.arg(option));
        }
    }
    if (rest.isEmpty())
        return badInvocation(u"brak polecenia"_s);
    const QString command = rest.takeFirst();
    const auto known = std::find_if(commandTable().begin(), commandTable().end(),
        [&command](const CommandLineOption &entry) { return entry.name == command; });
    if (known == commandTable().end())
        return badInvocation(u"nieznane polecenie: %1"_s.arg(command));
    const bool needsArchive = known->value == CommandLineOption::Value::File;
    // Example: "create a.zip" leaves one argument and passes; "new x" leaves one where none is
    // expected and fails.
    if (rest.size() != (needsArchive ? 1 : 0))
        return badInvocation(u"zła liczba argumentów polecenia %1"_s.arg(command));
    // An explicitly empty folder, as in "--app-dir=", is rejected rather than replaced by the
    // default.
    if (appDirGiven && appDir.isEmpty())
        return badInvocation(u"pusty --app-dir"_s);

    try {
        // The archive path is made absolute against the current directory.
        const QString archivePath = needsArchive ? QFileInfo(rest.first()).absoluteFilePath() : QString();
        // list returns before the folder is resolved, so defaultAppDir is never called for it and
        // the folder need not exist.
        if (command == u"list"_s)
            return list(archivePath, out);
        if (!appDirGiven)
            appDir = defaultAppDir();
        const QFileInfo folder(appDir);
        if (!folder.isDir())
            throw UserError(u"Folder aplikacji „%1” nie istnieje."_s.arg(appDir));
        // Normalised to an absolute path with a trailing slash; for example "docs" run from
        // /home/u gives "/home/u/docs/".
        const QString dir = QDir(folder.absoluteFilePath()).absolutePath() + u'/';
        RemoveArchiveLeftovers(dir);
        // ui and zip are declared before archive, so they are destroyed after it.
        CommandLineUi ui(dir, closePrograms, out);
        TZip zip;
        DocumentArchive archive(zip, dir, ui);
        if (command == u"create"_s) {
            archive.createArchive(archivePath);
        } else if (command == u"restore"_s) {
            // Each reported name is escaped so that one notice stays on one line.
            const DocumentArchive::RestoreOutcome outcome = archive.restoreArchive(archivePath);
            for (const QString &name : outcome.others)
                out << u"pominięto (nie jest plikiem dokumentów): "_s << escaped(name) << '\n';
            for (const QString &name : outcome.notRestored)
                out << u"nie odtworzono (pliku nie można odczytać): "_s << escaped(name) << '\n';
            if (!outcome.keptIn.isEmpty())
                out << u"dotychczasowe dokumenty zachowano w pliku: "_s << escaped(outcome.keptIn) << '\n';
        } else {
            // Any command that reaches this point other than create and restore runs as new.
            archive.newDocuments();
        }
        out.flush();
        return kDone;
    } catch (const UserError &error) {
        err << "minibrevik-archiwum: " << oneLine(error.message()) << '\n';
    } catch (const std::exception &error) {
        err << "minibrevik-archiwum: " << oneLine(QString::fromLocal8Bit(error.what())) << '\n';
    }
    // Every caught failure ends here with kFailed.
    err.flush();
    return kFailed;
}

} // namespace archiwum
