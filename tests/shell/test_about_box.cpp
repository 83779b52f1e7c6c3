/*
 * Tests the about box. The version and build-day texts are checked against what the build compiled
 * in, along with the long Polish date, the narrow-then-wide layout toggled by the more button,
 * growth under larger fonts, the system and memory lines, and opening from the main window's help
 * menu. stampedDay parses the first quoted ISO date from the compile-stamp file the build names,
 * so the expected day comes from the build rather than the clock. Formatting of the system line is
 * checked as a table of kernel and distribution inputs.
 */
#include "shell/about_box.h"
#include "shell/compile_info.h"
#include "shell/system_info.h"
#include "tests/shell/form_fixture.h"
#include "widgets/shadow_label.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The day the build wrote into the stamp it compiled into the program.
QDate stampedDay()
{
    // Failures are reported with EXPECT, so the function still returns. It then gives an invalid
    // date, which the caller asserts on.
    QFile stamp(QString::fromUtf8(MB_COMPILE_STAMP));
    EXPECT_TRUE(stamp.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch day
        = QRegularExpression(u"\"(\\d{4}-\\d{2}-\\d{2})\""_s).match(QString::fromUtf8(stamp.readAll()));
    EXPECT_TRUE(day.hasMatch());
    return QDate::fromString(day.captured(1), Qt::ISODate);
}

// The version and the build day shown are the project's version and the day of the
// build, not texts of the code.
TEST(AboutBox, shouldShowTheVersionAndTheBuildDayOfTheBuild)
{
    TAboutBox box;
    box.show();

    const QString projectVersion = QString::fromUtf8(MB_PROJECT_VERSION);
    EXPECT_EQ(projectVersion, u"1.2.0.1"_s);
    EXPECT_EQ(box.versionText(), projectVersion);
    EXPECT_EQ(box.versionLabel()->text(), u"wersja "_s + projectVersion.section(u'.', 0, 1));
    EXPECT_EQ(box.nameLabel()->text(), u"mini Brevik"_s);

    const QDate day = stampedDay();
    ASSERT_TRUE(day.isValid());
    EXPECT_EQ(CompileDate(), day);
    EXPECT_EQ(box.memo()->toPlainText(),
        u"mini Brevik - wersja 1.2.0.1\nData kompilacji: "_s + FormatCompileDate(day) + u"\n"_s);
    EXPECT_TRUE(box.memo()->isReadOnly());
}

TEST(AboutBox, shouldWriteTheBuildDayAsAPolishLongDate)
{
    EXPECT_EQ(FormatCompileDate(QDate(2003, 2, 4)), u"wtorek, 4 lutego 2003"_s);
    EXPECT_EQ(FormatCompileDate(QDate(2026, 11, 1)), u"niedziela, 1 listopada 2026"_s);
}

// Narrow at first; "więcej..." widens it to show the memo; reopened it is narrow again
// with the button back.
TEST(AboutBox, shouldOpenNarrowAndWidenOnMore)
{
    TAboutBox box;
    // A second opening checks that closing resets the box to narrow, with the button shown again.
    for (int opening = 1; opening <= 2; ++opening) {
        box.show();
        EXPECT_EQ(box.width(), TAboutBox::kNarrowClientWidth) << "opening " << opening;
        // Narrow means the memo starts at or beyond the box's right edge, which keeps it out of
        // view.
        EXPECT_LE(box.width(), box.memo()->x()) << "the memo lies outside";
        EXPECT_TRUE(box.moreButton()->isVisible());
        EXPECT_EQ(box.moreButton()->text(), u"więcej..."_s);
        EXPECT_EQ(box.moreButton()->toolTip(), u"Więcej informacji"_s);

        QTest::mouseClick(box.moreButton(), Qt::LeftButton);
        EXPECT_EQ(box.width(), TAboutBox::kWideClientWidth);
        EXPECT_GE(box.width(), box.memo()->geometry().right());
        EXPECT_FALSE(box.moreButton()->isVisible());

        QTest::mouseClick(box.closeButton(), Qt::LeftButton);
        EXPECT_FALSE(box.isVisible());
    }
    EXPECT_EQ(box.closeButton()->text(), u"&Zamknij"_s);
    EXPECT_EQ(box.windowTitle(), u"O programie"_s);
    EXPECT_EQ(box.height(), TAboutBox::kClientHeight);
}

// With a large system font the box grows with it, so that no text is cut; with a
// small one it keeps its design size.
TEST(AboutBox, shouldGrowWithALargeFontAndCutNoText)
{
    const QFont original = QApplication::font();
    for (const int points : { 8, 14, 20 }) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        {
            TAboutBox box;
            box.show();
            const int line = QFontMetrics(box.font()).height();
            SCOPED_TRACE(points);
            // The design size is only required when a line is at most 16 pixels high, so the check
            // follows whatever metrics the platform's font gives.
            if (line <= 16) {
                EXPECT_EQ(box.size(), QSize(TAboutBox::kNarrowClientWidth, TAboutBox::kClientHeight));
            }
            for (QLabel *label : box.findChildren<QLabel *>()) {
                if (label == box.nameLabel() || label->text().isEmpty())
                    continue;
                // Wrapped labels must fit their wrapped height at their own width; single-line
                // labels must fit their line height and their text width.
                const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                     : QFontMetrics(label->font()).height();
                EXPECT_LE(needed, label->height()) << label->objectName().toStdString();
                if (!label->wordWrap()) {
                    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
                        << label->objectName().toStdString();
                }
            }
            EXPECT_LE(box.closeButton()->sizeHint().height(), box.closeButton()->height());
            EXPECT_LE(box.moreButton()->sizeHint().height(), box.moreButton()->height());
            EXPECT_LE(box.moreButton()->geometry().bottom(), box.height());
            EXPECT_FALSE(box.moreButton()->geometry().intersects(box.closeButton()->geometry()));
            // After widening, the memo must also end inside the box at this font size.
            QTest::mouseClick(box.moreButton(), Qt::LeftButton);
            EXPECT_LE(box.memo()->geometry().right(), box.width());
        }
    }
    // Only EXPECT checks come before this, so the original font is always restored for later
    // tests.
    QApplication::setFont(original);
}

TEST(AboutBox, shouldShowTheRunningSystemAndItsMemory)
{
    TAboutBox box;
    box.show();

    EXPECT_TRUE(box.systemLabel()->text().startsWith(u"Linux w. "_s))
        << box.systemLabel()->text().toStdString();
    QFile meminfo(u"/proc/meminfo"_s);
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch total
        = QRegularExpression(u"MemTotal:\\s+(\\d+) kB"_s).match(QString::fromUtf8(meminfo.readAll()));
    ASSERT_TRUE(total.hasMatch());
    EXPECT_EQ(box.memoryLabel()->text(), total.captured(1) + u" KB"_s);
}

// One row of the table: the three inputs of FormatSystemLine and the line it should give.
struct SystemCase
{
    const char16_t *kernelType;
    const char16_t *kernelVersion;
    const char16_t *distribution;
    const char16_t *line;
};

class SystemLineTest : public ::testing::TestWithParam<SystemCase>
{
};

TEST_P(SystemLineTest, shouldNameTheSystemInTheShapeOfTheAboutBox)
{
    const SystemCase &c = GetParam();
    EXPECT_EQ(FormatSystemLine(QString::fromUtf16(c.kernelType), QString::fromUtf16(c.kernelVersion),
                  QString::fromUtf16(c.distribution)),
        QString::fromUtf16(c.line));
}

// The rows pin these rules. The kernel version is cut at the first non-digit and padded to three
// fields, so 6.8 gives 6.8.0. An empty distribution adds nothing. A field of 70000 is expected as
// 4464, that is 70000 minus 65536. A kernel type other than linux is shown as "?" instead of
// Linux.
INSTANTIATE_TEST_SUITE_P(Systems, SystemLineTest,
    ::testing::Values(SystemCase { u"linux", u"6.1.0-18-amd64", u"Debian GNU/Linux 12 (bookworm)",
                          u"Linux w. 6.1.0 Debian GNU/Linux 12 (bookworm)" },
        SystemCase { u"linux", u"5.15.0", u"", u"Linux w. 5.15.0" },
        SystemCase { u"linux", u"6.8", u"Ubuntu 24.04 LTS", u"Linux w. 6.8.0 Ubuntu 24.04 LTS" },
        SystemCase { u"linux", u"4.19.70000-rt", u"", u"Linux w. 4.19.4464" },
        SystemCase { u"freebsd", u"14.0-RELEASE", u"FreeBSD 14.0", u"?  w. 14.0.0 FreeBSD 14.0" }));

class AboutMenuTest : public FormMainFixture
{
};

// "O programie" shows the box modally.
TEST_F(AboutMenuTest, shouldOpenFromTheHelpMenu)
{
    TAboutBox box;
    create();
    // The box goes in the second slot of the form's shell dialogs, so the menu action opens this
    // instance.
    form->setShellDialogs({ nullptr, &box, nullptr });

    bool shownModally = false;
    // The modal loop blocks trigger(), so a zero-delay timer runs the check from inside that loop
    // and rejects the box to let trigger return.
    QTimer::singleShot(0, &box, [&] {
        shownModally = box.isVisible() && QApplication::activeModalWidget() == &box;
        box.reject();
    });
    action(u"Oprogramie2"_s)->trigger();

    EXPECT_TRUE(shownModally);
}

} // namespace
