/*
 * Checks that ParseShellCommandLine sorts arguments into run, help, version or bad invocation, and
 * makes a relative archive path absolute against the current directory. It also checks that
 * --app-dir places its folder in the environment variable named by kAppDirVariable. Because
 * parsing sets that variable as a side effect, it is cleared before each case and at the end.
 */
#include "shell/app_dir.h"
#include "shell/shell_command_line.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ShellCommandLine, shouldTellHelpVersionAnArchiveAndUsageErrors)
{
    using Action = ShellCommandLine::Action;
    const QString here = QDir::currentPath();
    struct Case
    {
        QStringList arguments;
        Action action;
        QString archive;
    };
    // "--" ends the options, so "-dziwna.rga" is taken as an archive. --version wins even after an
    // archive. Two archives, or --app-dir with no folder, are usage errors.
    const Case cases[] = {
        { {}, Action::Run, {} },
        { { u"kopia.rga"_s }, Action::Run, here + u"/kopia.rga"_s },
        { { u"/a/b.rga"_s }, Action::Run, u"/a/b.rga"_s },
        { { u"--app-dir"_s, u"/d"_s, u"/a/b.rga"_s }, Action::Run, u"/a/b.rga"_s },
        { { u"--"_s, u"-dziwna.rga"_s }, Action::Run, here + u"/-dziwna.rga"_s },
        { { u"--help"_s }, Action::Help, {} },
        { { u"-h"_s }, Action::Help, {} },
        { { u"--version"_s }, Action::Version, {} },
        { { u"/a/b.rga"_s, u"--version"_s }, Action::Version, {} },
        { { u"--bogus"_s }, Action::BadInvocation, {} },
        { { u"a.rga"_s, u"b.rga"_s }, Action::BadInvocation, {} },
        { { u"--app-dir"_s }, Action::BadInvocation, {} },
    };
    for (const Case &c : cases) {
        qunsetenv(kAppDirVariable);
        const ShellCommandLine parsed = ParseShellCommandLine(c.arguments);
        const std::string trace = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(parsed.action, c.action) << trace;
        EXPECT_EQ(parsed.archive, c.archive) << trace;
        // An error text is present exactly for bad invocations and empty otherwise.
        EXPECT_EQ(parsed.error.isEmpty(), c.action != Action::BadInvocation) << trace;
    }
    qunsetenv(kAppDirVariable);
}

TEST(ShellCommandLine, shouldLetTheProgramsItStartsWorkInTheFolderItWasGiven)
{
    qunsetenv(kAppDirVariable);
    ParseShellCommandLine({ u"--app-dir"_s, u"/srv/dokumenty"_s });
    EXPECT_EQ(qEnvironmentVariable(kAppDirVariable), u"/srv/dokumenty"_s);
    qunsetenv(kAppDirVariable);
}

} // namespace
