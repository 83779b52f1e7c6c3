/*
 * Decides which folder the documents live in, in this order: MB_APP_DIR if it is set, then the
 * current user's data folder when an installed marker lies beside the programs, else the programs'
 * own folder. TakeAppDirOption turns a command-line folder into that variable, so it must run
 * before AppDir, and child processes inherit the variable. AppDirProblem checks the folder that
 * was chosen.
 */
#include "shell/app_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString IncludeBackslash(const QString &path)
{
    const QChar separator = QDir::separator();
    // An empty path stays empty rather than becoming the root separator.
    if (path.isEmpty() || path.endsWith(separator))
        return path;
    return path + separator;
}

QString ProgramDir()
{
    // Qt reports '/' everywhere; native separators keep the path in one style with the
    // separator that IncludeBackslash appends.
    return IncludeBackslash(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

AppDirChoice ChooseAppDir(const QString &fromEnvironment, const QString &programDir, const QString &dataHome)
{
    // The path is made absolute against the current directory and cleaned: "data/../docs" under
    // /home/u becomes "/home/u/docs/".
    const auto folder = [](const QString &path) {
        return IncludeBackslash(QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath())));
    };
    if (!fromEnvironment.isEmpty())
        return { folder(fromEnvironment), AppDirChoice::Source::Environment };
    if (QFileInfo::exists(QDir(programDir).filePath(kInstalledMarker.toString())))
        return { folder(QDir(dataHome).filePath(kPerUserFolderName.toString())),
            AppDirChoice::Source::PerUser };
    // Unlike the other two branches, programDir is not cleaned or made absolute; only a separator
    // is appended.
    return { IncludeBackslash(programDir), AppDirChoice::Source::ProgramDir };
}

QString AppDir()
{
    const AppDirChoice choice = ChooseAppDir(qEnvironmentVariable(kAppDirVariable), ProgramDir(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // Made at the first start; whatever fails here is named by the first file that cannot
    // be written there.
    if (choice.source == AppDirChoice::Source::PerUser)
        QDir().mkpath(choice.path);
    return choice.path;
}

QString TakeAppDirOption(QStringList &arguments)
{
    std::optional<QString> given;
    // The index advances only when nothing was removed, because removing shifts the next argument
    // into position i.
    for (qsizetype i = 0; i < arguments.size();) {
        const QString &argument = arguments.at(i);
        // Arguments after "--" are left untouched, and "--" itself stays in the list.
        if (argument == u"--"_s)
            break;
        if (argument == u"--app-dir"_s) {
            // Returns before any variable is set, even if an earlier --app-dir had given a folder.
            if (i + 1 >= arguments.size())
                return u"opcja --app-dir wymaga wartości (folderu)"_s;
            given = arguments.at(i + 1);
            arguments.remove(i, 2);
        } else if (argument.startsWith(u"--app-dir="_s)) {
            // 10 is the length of "--app-dir=", so "--app-dir=/x" yields "/x".
            given = argument.mid(10);
            arguments.remove(i);
        } else {
            ++i;
        }
    }
    if (!given)
        return {};
    // "--app-dir=" alone, or an empty following argument, ends up here.
    if (given->isEmpty())
        return u"pusty folder w opcji --app-dir"_s;
    // Relative folders are resolved against the current directory at this moment, and the path is
    // stored in the local file-name encoding.
    qputenv(kAppDirVariable, QFile::encodeName(QDir(*given).absolutePath()));
    return {};
}

QString AppDirProblem(const QString &dir)
{
    const QFileInfo info(dir);
    // The per-user folder that AppDir failed to create is reported here as well.
    if (!info.exists())
        return u"Folder aplikacji „%1” nie istnieje i nie można go utworzyć."_s.arg(
            QDir::toNativeSeparators(dir));
    if (!info.isDir())
        return u"„%1” nie jest folderem, a ma być folderem aplikacji."_s.arg(QDir::toNativeSeparators(dir));
    return {};
}
