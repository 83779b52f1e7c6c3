/*
 * Tests how the shell finds its application folder. IncludeBackslash adds a single trailing
 * separator, AppDir defaults to the executable's folder or follows kAppDirVariable, ChooseAppDir
 * ranks the variable over the installed marker over the programs folder, and TakeAppDirOption
 * moves --app-dir from the arguments into that variable. Tests that set the variable unset it
 * again, so later tests start from the default. The file has its own main because the application
 * paths need a QCoreApplication.
 */
#include "shell/app_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The native separator, so that the expected paths hold whether it is "/" or a backslash.
const QString sep = QDir::separator();

TEST(IncludeBackslash, shouldAppendTheSeparatorOnlyWhereOneIsMissing)
{
    struct Case
    {
        QString path;
        QString expected;
    };
    // For example, "C:" + sep + "Prog" gains one separator. An empty path stays empty, and a lone
    // separator is left alone.
    const Case cases[] = {
        { QString(), QString() },
        { u"C:"_s + sep + u"Prog"_s, u"C:"_s + sep + u"Prog"_s + sep },
        { u"C:"_s + sep + u"Prog"_s + sep, u"C:"_s + sep + u"Prog"_s + sep },
        { sep, sep },
        { u"a"_s, u"a"_s + sep },
        // A trailing separator is looked at once: doubled ones stay as they are.
        { u"a"_s + sep + sep, u"a"_s + sep + sep },
    };
    for (const Case &c : cases)
        EXPECT_EQ(IncludeBackslash(c.path), c.expected) << c.path.toStdString();
}

TEST(IncludeBackslash, shouldTreatABackslashAsTextWhereItIsNoSeparator)
{
    // Where "/" is the separator, a backslash is an ordinary character, so a path ending in one
    // still gets a "/" appended.
    if (sep == u"\\"_s)
        GTEST_SKIP() << "the backslash is the separator here";
    EXPECT_EQ(IncludeBackslash(u"C:\\Prog\\"_s), u"C:\\Prog\\"_s + sep);
}

TEST(AppDir, shouldBeTheExecutablesFolderWithATrailingSeparator)
{
    // Unset first, so that the default folder is what gets tested.
    qunsetenv(kAppDirVariable);
    const QString dir = AppDir();
    EXPECT_TRUE(dir.endsWith(sep));
    EXPECT_EQ(QDir::fromNativeSeparators(dir), QCoreApplication::applicationDirPath() + u'/');
    // Every file is found as AppDir followed by its name.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The joined path must land on an existing file, and the test binary itself is one.
    EXPECT_TRUE(QFileInfo::exists(dir + self));
}

TEST(AppDir, shouldBeTheFolderTheVariableNamesWhenItIsSet)
{
    const QTemporaryDir folder;
    qputenv(kAppDirVariable, QFile::encodeName(folder.path()));
    const QString dir = AppDir();
    // Unset straight after the read, so later tests see the default.
    qunsetenv(kAppDirVariable);
    EXPECT_EQ(QDir::fromNativeSeparators(dir), folder.path() + u'/');
    // ProgramDir ignores the variable and stays the executable's folder, in native form with a
    // separator.
    EXPECT_EQ(
        ProgramDir(), IncludeBackslash(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())))
        << "the programs stay where they are";
}

// A portable folder keeps its documents beside the programs, an installed one (marked by
// its file) in the user's data folder; the variable overrides both.
TEST(ChooseAppDir, shouldTakeTheVariableThenTheInstalledMarkThenTheProgramsFolder)
{
    const QTemporaryDir root;
    const QString portable = root.filePath(u"przenosny"_s);
    const QString installed = root.filePath(u"usr/lib/minibrevik"_s);
    const QString dataHome = root.filePath(u"home/.local/share"_s);
    ASSERT_TRUE(QDir().mkpath(portable));
    ASSERT_TRUE(QDir().mkpath(installed));
    // An empty file with the marker's name is enough to make the folder count as installed.
    QFile marker(QDir(installed).filePath(kInstalledMarker.toString()));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString documents = root.filePath(u"dokumenty"_s);
    using Source = AppDirChoice::Source;
    struct Case
    {
        QString variable;
        QString programDir;
        QString expected;
        Source source;
    };
    // In these rows a portable folder, with or without a separator, is used as given. The marked
    // folder sends documents to dataHome/minibrevik. Any variable wins and is normalised, so
    // a/../dokumenty resolves to dokumenty.
    const Case cases[] = {
        { {}, portable + u'/', portable + u'/', Source::ProgramDir },
        // Exactly the folder as given, as before there was any other choice.
        { {}, portable, portable + u'/', Source::ProgramDir },
        { {}, installed + u'/', dataHome + u"/minibrevik/"_s, Source::PerUser },
        { documents, installed + u'/', documents + u'/', Source::Environment },
        { documents + u'/', portable + u'/', documents + u'/', Source::Environment },
        { root.filePath(u"a/../dokumenty"_s), portable, documents + u'/', Source::Environment },
    };
    for (const Case &c : cases) {
        const AppDirChoice choice = ChooseAppDir(c.variable, c.programDir, dataHome);
        EXPECT_EQ(QDir::fromNativeSeparators(choice.path), c.expected)
            << c.variable.toStdString() << " / " << c.programDir.toStdString();
        EXPECT_EQ(choice.source, c.source) << c.variable.toStdString() << " / " << c.programDir.toStdString();
    }
    // A relative variable is taken from the current folder.
    EXPECT_EQ(QDir::fromNativeSeparators(ChooseAppDir(u"dok"_s, portable, dataHome).path),
        QDir::current().absoluteFilePath(u"dok"_s) + u'/');
}

TEST(TakeAppDirOption, shouldTakeTheOptionOutAndSetTheVariable)
{
    const QString here = QDir::currentPath();
    struct Case
    {
        QStringList arguments;
        QStringList rest;
        QString variable; // empty: left unset
        bool error;
    };
    // The rows cover both --app-dir forms, a relative value made absolute against the current
    // folder, and the last of several values winning. They also check that "--" stops option
    // parsing and is itself kept, and that a missing or empty value returns an error.
    const Case cases[] = {
        { {}, {}, {}, false },
        { { u"a.rga"_s }, { u"a.rga"_s }, {}, false },
        { { u"--app-dir"_s, u"/d"_s, u"a.rga"_s }, { u"a.rga"_s }, u"/d"_s, false },
        { { u"export"_s, u"--app-dir=/d"_s }, { u"export"_s }, u"/d"_s, false },
        { { u"--app-dir"_s, u"d"_s }, {}, here + u"/d"_s, false },
        { { u"--app-dir=/a"_s, u"--app-dir"_s, u"/b"_s }, {}, u"/b"_s, false },
        // After "--" everything is an argument.
        { { u"--"_s, u"--app-dir"_s, u"/d"_s }, { u"--"_s, u"--app-dir"_s, u"/d"_s }, {}, false },
        { { u"--app-dir"_s }, {}, {}, true },
        { { u"--app-dir="_s }, {}, {}, true },
        { { u"--app-dir"_s, QString() }, {}, {}, true },
    };
    for (const Case &c : cases) {
        // Each case starts with the variable unset, so a case that expects it left unset is not
        // misled by an earlier one.
        qunsetenv(kAppDirVariable);
        QStringList arguments = c.arguments;
        const QString error = TakeAppDirOption(arguments);
        const QString trace = c.arguments.join(u' ');
        EXPECT_EQ(!error.isEmpty(), c.error) << trace.toStdString() << ": " << error.toStdString();
        // On error the remaining arguments are not checked, but the variable must still be left
        // unset.
        if (!c.error) {
            EXPECT_EQ(arguments, c.rest) << trace.toStdString();
        }
        EXPECT_EQ(qEnvironmentVariable(kAppDirVariable), c.variable) << trace.toStdString();
    }
    // Leaves no variable behind for later tests.
    qunsetenv(kAppDirVariable);
}

} // namespace

int main(int argc, char **argv)
{
    // The QCoreApplication must exist before the tests ask for applicationDirPath and
    // applicationFilePath.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
