// The X11 tests skip where Xvfb or openbox is missing, except where the tools are
// required (the CI script sets the variable): there the same test fails, so a lost
// package cannot pass for a green run. Shown on the real X11 test program, run with a
// PATH in which neither tool can be found.

#include "tests/platform/x_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TestRun
{
    int exitCode = -1;
    QString output;
};

TestRun runWithoutXTools(const QString &filter, const QString &required)
{
    QTemporaryDir emptyPath;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PATH"_s, emptyPath.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.remove(QString::fromLatin1(kRequireX11TestsVariable));
    if (!required.isNull())
        env.insert(QString::fromLatin1(kRequireX11TestsVariable), required);
    QProcess test;
    test.setProcessEnvironment(env);
    test.setProcessChannelMode(QProcess::MergedChannels);
    test.start(QStringLiteral(MB_X11_TEST_PROGRAM), { u"--gtest_filter="_s + filter });
    if (!test.waitForFinished(60000))
        return {};
    return { test.exitCode(), QString::fromLocal8Bit(test.readAll()) };
}

TEST(XToolsRequired, shouldSkipWithoutTheToolsUnlessTheyAreRequired)
{
    struct Case
    {
        const char *what;
        QString filter;
        QString required; // the variable's value; null: not set
        int exitCode;
        QString verdict;
        QString names; // what the output says is missing
    };
    const QString bare = u"WindowManagers/X11DesktopTest.shouldFindAWindowByItsExactTitleOnly/Bare"_s;
    const QString openbox = u"WindowManagers/X11DesktopTest.shouldFindAWindowByItsExactTitleOnly/Openbox"_s;
    const Case cases[] = {
        { "bare, not required", bare, QString(), 0, u"[  SKIPPED ] 1 test"_s, u"Xvfb"_s },
        { "bare, required", bare, u"1"_s, 1, u"[  FAILED  ] 1 test"_s, u"Xvfb"_s },
        { "openbox, required", openbox, u"1"_s, 1, u"[  FAILED  ] 1 test"_s, u"Xvfb, openbox"_s },
        { "switched off with 0", bare, u"0"_s, 0, u"[  SKIPPED ] 1 test"_s, u"Xvfb"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TestRun run = runWithoutXTools(c.filter, c.required);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.verdict)) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(
            u"not installed"_s + (c.required == u"1"_s ? u", but required by "_s : u": "_s)))
            << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(c.names)) << run.output.toStdString();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
