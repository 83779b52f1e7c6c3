/*
 * Tests how displaySettingsCommand chooses the program that opens the display settings, and that
 * findExecutableInPath accepts only existing executable files. Each choosing case builds its own
 * QProcessEnvironment and a finder that knows just the listed programs. The choice therefore
 * depends on neither the host's environment nor its installed tools. describe flattens the chosen
 * command to one string, which is compared with the expected text.
 */
#include "shell/display_settings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A PATH that holds exactly the given programs, in /usr/bin.
ExecutableFinder installedOnly(const QStringList &programs)
{
    // Absolute names match only an identical listed entry, and bare names resolve to
    // /usr/bin/<name> when listed. Anything else yields an empty string, meaning not installed.
    return [programs](const QString &name) {
        if (name.startsWith(u'/'))
            return programs.contains(name) ? name : QString();
        return programs.contains(name) ? u"/usr/bin/"_s + name : QString();
    };
}

QString describe(const std::optional<DisplaySettingsCommand> &command)
{
    if (!command)
        return u"none"_s;
    // Joins program and arguments with single spaces, so the quoting is lost in the text:
    // /opt/tools/my screen appears unquoted.
    return (QStringList { command->program } + command->arguments).join(u' ');
}

TEST(DisplaySettings, shouldChooseTheToolOfTheRunningDesktop)
{
    struct Case
    {
        QString setting; // MB_DISPLAY_SETTINGS
        QString desktop; // XDG_CURRENT_DESKTOP
        QStringList installed;
        QString expected;
    };
    const QStringList everything { u"xfce4-display-settings"_s, u"lxqt-config-monitor"_s, u"lxrandr"_s,
        u"mate-display-properties"_s, u"arandr"_s, u"gnome-control-center"_s, u"cinnamon-settings"_s,
        u"kcmshell6"_s, u"kcmshell5"_s, u"systemsettings"_s };
    // The KDE case with only kcmshell5 shows that kcmshell6 is preferred when both exist. Hyprland
    // shows that systemsettings alone is passed over for arandr. nosuchtool shows that a setting
    // naming a missing program gives no command rather than the desktop's tool.
    const Case cases[] = {
        { {}, u"GNOME"_s, everything, u"/usr/bin/gnome-control-center display"_s },
        { {}, u"ubuntu:GNOME"_s, everything, u"/usr/bin/gnome-control-center display"_s },
        { {}, u"KDE"_s, everything, u"/usr/bin/kcmshell6 kcm_kscreen"_s },
        { {}, u"KDE"_s, { u"kcmshell5"_s, u"systemsettings"_s }, u"/usr/bin/kcmshell5 kcm_kscreen"_s },
        { {}, u"XFCE"_s, everything, u"/usr/bin/xfce4-display-settings"_s },
        { {}, u"X-Cinnamon"_s, everything, u"/usr/bin/cinnamon-settings display"_s },
        { {}, u"MATE"_s, everything, u"/usr/bin/mate-display-properties"_s },
        { {}, u"LXQt"_s, everything, u"/usr/bin/lxqt-config-monitor"_s },
        { {}, u"lxde"_s, everything, u"/usr/bin/lxrandr"_s }, // letter case of the desktop name is free
        // The desktop's own tool is missing, or the desktop is unknown: the first common one.
        { {}, u"GNOME"_s, { u"arandr"_s }, u"/usr/bin/arandr"_s },
        { {}, u"Hyprland"_s, { u"systemsettings"_s, u"arandr"_s }, u"/usr/bin/arandr"_s },
        { {}, {}, { u"gnome-control-center"_s }, u"/usr/bin/gnome-control-center display"_s },
        { {}, u"GNOME"_s, {}, u"none"_s },
        // The setting wins, with its arguments, when its program exists.
        { u"arandr --verbose"_s, u"GNOME"_s, everything, u"/usr/bin/arandr --verbose"_s },
        { u"/opt/tools/\"my screen\" -x"_s, {}, { u"/opt/tools/my screen"_s }, u"/opt/tools/my screen -x"_s },
        { u"nosuchtool"_s, u"GNOME"_s, everything, u"none"_s },
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment;
        // Values are inserted only when non-empty, so the {} cases test an unset variable, not one
        // set to an empty string.
        if (!c.setting.isEmpty())
            environment.insert(QString::fromLatin1(kDisplaySettingsVariable), c.setting);
        if (!c.desktop.isEmpty())
            environment.insert(u"XDG_CURRENT_DESKTOP"_s, c.desktop);
        EXPECT_EQ(describe(displaySettingsCommand(environment, installedOnly(c.installed))), c.expected)
            << c.setting.toStdString() << " / " << c.desktop.toStdString();
    }
}

TEST(DisplaySettings, shouldFindOnlyExecutableFiles)
{
    EXPECT_EQ(findExecutableInPath(u"/bin/sh"_s), u"/bin/sh"_s);
    // Resolved through the real PATH, so this relies on the host providing sh somewhere on it.
    EXPECT_FALSE(findExecutableInPath(u"sh"_s).isEmpty());
    EXPECT_TRUE(findExecutableInPath(u"/etc/hostname-that-does-not-exist"_s).isEmpty());
    EXPECT_TRUE(findExecutableInPath(u"/etc"_s).isEmpty()) << "a folder is no program";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
