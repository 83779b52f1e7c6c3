// The ZIP component's progress window: its layout, the bar over archives past 2 GB, and
// "&Anuluj" (also Escape) cancelling the operation.

#include "shell/progress_form.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The title comes from the application name, and the geometry is fixed at 300x100. The button is
// centred horizontally, so its x is (300 - width) / 2.
TEST(ProgressForm, shouldBeLaidOutAsTheComponentsWindow)
{
    QApplication::setApplicationName(u"mini Brevik"_s);
    TProgressForm form(nullptr, [] {});

    EXPECT_EQ(form.windowTitle(), u"mini Brevik"_s);
    EXPECT_EQ(form.size(), QSize(300, 100));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.label()->text(), u"czekaj ..."_s);
    EXPECT_EQ(form.label()->geometry().topLeft(), QPoint(10, 15));
    EXPECT_EQ(form.label()->width(), 280);
    EXPECT_EQ(form.progressBar()->geometry().topLeft(), QPoint(10, 35));
    EXPECT_EQ(form.progressBar()->width(), 280);
    EXPECT_EQ(form.cancelButton()->text(), u"&Anuluj"_s);
    EXPECT_EQ(form.cancelButton()->y(), 60);
    EXPECT_EQ(form.cancelButton()->x(), (300 - form.cancelButton()->width()) / 2);
    EXPECT_TRUE(form.cancelButton()->isDefault());
}

// With a large system font the label, the bar and the button stand one under the other
// and the window grows to hold them.
TEST(ProgressForm, shouldGrowWithALargeFont)
{
    // The normal font is restored right after construction. The checks below measure the layout
    // built while the large font was in force, and restoring it keeps later tests at the normal
    // size.
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSize(20);
    QApplication::setFont(large);
    TProgressForm form(nullptr, [] {});
    QApplication::setFont(normal);

    const QRect label = form.label()->geometry();
    const QRect bar = form.progressBar()->geometry();
    const QRect button = form.cancelButton()->geometry();
    EXPECT_GE(label.height(), form.label()->sizeHint().height());
    EXPECT_GT(bar.top(), label.bottom());
    EXPECT_GT(button.top(), bar.bottom());
    EXPECT_LE(button.bottom(), form.height());
    EXPECT_GT(form.height(), 100);
    EXPECT_EQ(form.width(), 300);
}

TEST(ProgressForm, shouldShowTheShareDoneOfAnyLengthAndCutLongNames)
{
    TProgressForm form(nullptr, [] {});
    // 6 GiB does not fit the bar's int range, so positions must be scaled. Only proportions are
    // checked: a quarter of the total gives value * 4 == maximum, and the full total gives value
    // == maximum.
    const qint64 total = 6LL * 1024 * 1024 * 1024; // past the int range of the bar
    form.setMaximum(total);

    form.setPosition(total / 4);
    EXPECT_EQ(form.progressBar()->value() * 4, form.progressBar()->maximum());
    form.setPosition(total);
    EXPECT_EQ(form.progressBar()->value(), form.progressBar()->maximum());

    // A 204-character name is elided to fit the label's 280 pixels. The cut keeps the ".tbl"
    // ending, so it is not made at the end of the text.
    const QString longName = QString(200, u'x') + u".tbl"_s;
    form.setLabel(longName);
    EXPECT_LE(form.label()->fontMetrics().horizontalAdvance(form.label()->text()), 280);
    EXPECT_TRUE(form.label()->text().endsWith(u".tbl"_s));
}

TEST(ProgressForm, shouldCancelAndHideOnTheButtonAndOnEscape)
{
    int cancelled = 0;
    // The second constructor argument is the cancel callback. Counting its calls shows that each
    // way of cancelling fires it exactly once.
    TProgressForm form(nullptr, [&cancelled] { ++cancelled; });
    form.showWindow();
    ASSERT_TRUE(form.isVisible());

    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(form.isVisible());

    // The form is shown again so that Escape is checked on its own, both firing the callback and
    // hiding the window.
    form.showWindow();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
