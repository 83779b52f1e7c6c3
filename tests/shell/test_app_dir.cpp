#include "shell/app_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString sep = QDir::separator();

TEST(IncludeBackslash, shouldAppendTheSeparatorOnlyWhereOneIsMissing)
{
    struct Case
    {
        QString path;
        QString expected;
    };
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
    if (sep == u"\\"_s)
        GTEST_SKIP() << "the backslash is the separator here";
    EXPECT_EQ(IncludeBackslash(u"C:\\Prog\\"_s), u"C:\\Prog\\"_s + sep);
}

TEST(AppDir, shouldBeTheExecutablesFolderWithATrailingSeparator)
{
    const QString dir = AppDir();
    EXPECT_TRUE(dir.endsWith(sep));
    EXPECT_EQ(QDir::fromNativeSeparators(dir), QCoreApplication::applicationDirPath() + u'/');
    // Every file is found as AppDir followed by its name.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(QFileInfo::exists(dir + self));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
