#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// `path` with the platform's directory separator appended, unless it is empty or
// already ends in one.
QString IncludeBackslash(const QString &path);

// The folder of the running executable with a trailing separator: where the programs
// (the shell, the document programs, the tools) and the help book lie. Needs the
// application object.
QString ProgramDir();

// The environment variable that names the application folder. A program given
// `--app-dir` sets it, so that the programs it starts work in the same folder.
inline constexpr char kAppDirVariable[] = "MB_APP_DIR";
// A file of this name beside the programs marks an installed copy, whose folder the user
// cannot write: each user's documents then live in a folder of their own.
inline constexpr QStringView kInstalledMarker = u"minibrevik-installed";
// That folder's name under the user's data folder (XDG data home).
inline constexpr QStringView kPerUserFolderName = u"minibrevik";

// Which application folder a program works in, and why.
struct AppDirChoice
{
    enum class Source
    {
        Environment, // MB_APP_DIR
        PerUser, // an installed copy: the user's data folder
        ProgramDir, // a portable folder: beside the programs
    };
    QString path; // with a trailing separator
    Source source = Source::ProgramDir;
};

// The choice from its inputs: the variable's value (empty: not set), the programs'
// folder and the user's data folder (for the installed case).
AppDirChoice ChooseAppDir(const QString &fromEnvironment, const QString &programDir, const QString &dataHome);

// The application folder of this process, with a trailing separator: where every file of
// the documents (the data files, the export files, Archiwum) is kept and looked for.
// The per-user folder of an installed copy is made here when it is missing. Needs the
// application object.
QString AppDir();

// Takes `--app-dir FOLDER` and `--app-dir=FOLDER` out of `arguments` (the last one
// counts) and sets MB_APP_DIR to the folder made absolute. An empty string when there
// was none or it was used well, else a Polish message for a usage error.
QString TakeAppDirOption(QStringList &arguments);

// Empty when `dir` is a folder the documents can be kept in, else a Polish message
// naming it.
QString AppDirProblem(const QString &dir);
