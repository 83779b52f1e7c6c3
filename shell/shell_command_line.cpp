/*
 * Turns the shell's arguments into a ShellCommandLine and answers help, version and usage errors
 * on the console before any window exists. ParseShellCommandLine picks the action, and help and
 * version win over every other argument. AnswerWithoutWindow then prints the matching text and
 * returns the exit code, or returns nothing when the program should go on to its window.
 */
#include "shell/shell_command_line.h"

#include "shell/app_dir.h"
#include "shell/program_version.h"

#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

ShellCommandLine ParseShellCommandLine(QStringList arguments)
{
    ShellCommandLine result;
    // Sets BadInvocation with the reason and returns a copy of the result, so each failed check
    // ends in a single `return bad(...)`.
    const auto bad = [&result](const QString &why) {
        result.action = ShellCommandLine::Action::BadInvocation;
        result.error = why;
        return result;
    };
    // Help and version are searched for anywhere in the list before any other check, so "a.rga
    // --bogus --help" still prints the help and not a usage error.
    if (arguments.contains(u"--help"_s) || arguments.contains(u"-h"_s)) {
        result.action = ShellCommandLine::Action::Help;
        return result;
    }
    if (arguments.contains(u"--version"_s)) {
        result.action = ShellCommandLine::Action::Version;
        return result;
    }
    // A non-empty text from TakeAppDirOption is the reason for a usage error, and it is checked
    // before the first argument is looked at below.
    if (const QString problem = TakeAppDirOption(arguments); !problem.isEmpty())
        return bad(problem);
    // A leading "--" is dropped so that an archive name starting with "-" can be given. Only the
    // first argument is tested for a dash, so "a.rga -x" fails as two archives and not as an
    // unknown option.
    if (!arguments.isEmpty() && arguments.first() == u"--"_s)
        arguments.removeFirst();
    else if (!arguments.isEmpty() && arguments.first().startsWith(u'-'))
        return bad(u"nieznana opcja %1"_s.arg(arguments.first()));
    if (arguments.size() > 1)
        return bad(u"podano więcej niż jedno archiwum"_s);
    // A relative name is made absolute against the current directory. With no argument the archive
    // stays empty, which means none.
    if (!arguments.isEmpty())
        result.archive = QFileInfo(arguments.first()).absoluteFilePath();
    return result;
}

QString ShellHelpText()
{
    return u"Użycie: minibrevik [--app-dir FOLDER] [ARCHIWUM.rga]\n"
           "Powłoka programów dokumentów PZ, RW i ZW: okno główne, tworzenie bazy materiałów,\n"
           "archiwum dokumentów.\n"
           "\n"
           "  ARCHIWUM.rga          po starcie pyta, czy odtworzyć dokumenty z tego archiwum\n"
           "                        (jak „Pliki → Odtwórz zarchiwizowane dokumenty”)\n"
           "  --app-dir FOLDER      folder aplikacji (dokumenty, pliki eksportu, Archiwum);\n"
           "                        domyślnie zmienna MB_APP_DIR, a bez niej folder programu,\n"
           "                        w kopii zainstalowanej zaś folder minibrevik w folderze\n"
           "                        danych użytkownika (~/.local/share/minibrevik)\n"
           "  --version             pokazuje wersję\n"
           "  --help                pokazuje ten opis\n"
           "\n"
           "Kod wyjścia: 0 gotowe, 1 błąd (brak ekranu, folder aplikacji niedostępny),\n"
           "2 błędne wywołanie.\n"_s;
}

// Exit codes follow the help text: 0 after help or version on stdout, 2 after a usage error on
// stderr. Run gives no value, so the caller goes on.
std::optional<int> AnswerWithoutWindow(const ShellCommandLine &commandLine)
{
    switch (commandLine.action) {
    case ShellCommandLine::Action::Run:
        return std::nullopt;
    case ShellCommandLine::Action::Help:
        std::fputs(ShellHelpText().toUtf8().constData(), stdout);
        return 0;
    case ShellCommandLine::Action::Version:
        std::fputs(VersionLine(u"minibrevik").toUtf8().constData(), stdout);
        return 0;
    case ShellCommandLine::Action::BadInvocation:
        std::fputs(u"minibrevik: %1 (zobacz --help)\n"_s.arg(commandLine.error).toUtf8().constData(), stderr);
        return 2;
    }
    Q_UNREACHABLE();
    return 2;
}
