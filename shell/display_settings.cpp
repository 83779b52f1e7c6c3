/*
 * Chooses the command that opens the desktop's display settings. A command line in the environment
 * variable wins; otherwise the tools listed for the desktops in XDG_CURRENT_DESKTOP are tried,
 * then every known tool in list order. A candidate counts only when the given finder turns its
 * program name into a path, so callers and tests decide what is installed.
 */
#include "shell/display_settings.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

struct KnownTool
{
    QStringList desktops; // XDG_CURRENT_DESKTOP entries, compared without letter case
    QString program;
    QStringList arguments;
};

// In the order they are tried when the desktop is unknown: the small stand-alone tools
// first, the desktops' settings centres after them.
const QList<KnownTool> &knownTools()
{
    // The arandr entry lists no desktops, so only the final scan reaches it; the three KDE entries
    // are tried in order, and the first one installed wins.
    static const QList<KnownTool> tools {
        { { u"XFCE"_s }, u"xfce4-display-settings"_s, {} },
        { { u"LXQt"_s }, u"lxqt-config-monitor"_s, {} },
        { { u"LXDE"_s }, u"lxrandr"_s, {} },
        { { u"MATE"_s }, u"mate-display-properties"_s, {} },
        { {}, u"arandr"_s, {} },
        { { u"GNOME"_s, u"Unity"_s, u"Budgie"_s, u"Pantheon"_s }, u"gnome-control-center"_s,
            { u"display"_s } },
        { { u"X-Cinnamon"_s, u"Cinnamon"_s }, u"cinnamon-settings"_s, { u"display"_s } },
        { { u"KDE"_s }, u"kcmshell6"_s, { u"kcm_kscreen"_s } },
        { { u"KDE"_s }, u"kcmshell5"_s, { u"kcm_kscreen"_s } },
        { { u"KDE"_s }, u"systemsettings"_s, { u"kcm_kscreen"_s } },
    };
    return tools;
}

std::optional<DisplaySettingsCommand> installed(const KnownTool &tool, const ExecutableFinder &findExecutable)
{
    const QString path = findExecutable(tool.program);
    if (path.isEmpty())
        return std::nullopt;
    return DisplaySettingsCommand { path, tool.arguments };
}

} // namespace

std::optional<DisplaySettingsCommand> displaySettingsCommand(
    const QProcessEnvironment &environment, const ExecutableFinder &findExecutable)
{
    // A variable that is set but blank counts as unset after trimming, and the desktop lookup
    // follows.
    const QString configured = environment.value(QString::fromLatin1(kDisplaySettingsVariable)).trimmed();
    if (!configured.isEmpty()) {
        QStringList words = QProcess::splitCommand(configured);
        // When the configured command has no words or its program is not found, the result is none
        // and the defaults are not tried.
        if (words.isEmpty())
            return std::nullopt;
        const QString path = findExecutable(words.takeFirst());
        if (path.isEmpty())
            return std::nullopt;
        return DisplaySettingsCommand { path, words };
    }

    // For example, "ubuntu:GNOME" is tried as "ubuntu" and then "GNOME", each compared without
    // letter case against every tool's desktops.
    const QStringList desktops = environment.value(u"XDG_CURRENT_DESKTOP"_s).split(u':', Qt::SkipEmptyParts);
    for (const QString &desktop : desktops) {
        for (const KnownTool &tool : knownTools()) {
            if (!tool.desktops.contains(desktop.trimmed(), Qt::CaseInsensitive))
                continue;
            if (auto command = installed(tool, findExecutable))
                return command;
        }
    }
    for (const KnownTool &tool : knownTools()) {
        if (auto command = installed(tool, findExecutable))
            return command;
    }
    return std::nullopt;
}

QString findExecutableInPath(const QString &name)
{
    // An absolute name counts only as an executable regular file and is returned as its absolute
    // path; other names are searched in PATH, where an empty result means not found.
    if (QFileInfo(name).isAbsolute()) {
        const QFileInfo file(name);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}
