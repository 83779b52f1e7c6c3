#include "shell/tool_tip_timing.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimerEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A window with two buttons that carry tips, shown and active, so that Qt shows tips.
class TipWindow
{
public:
    TipWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QPushButton(u"Pierwszy"_s);
        first->setToolTip(u"Podpowiedź pierwszego"_s);
        second = new QPushButton(u"Drugi"_s);
        second->setToolTip(u"Podpowiedź drugiego"_s);
        layout->addWidget(first);
        layout->addWidget(second);
        window.resize(240, 120);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~TipWindow() { closeTips(); }

    // Closes any tip at once (Qt would fade it out over a while).
    static void closeTips()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowType() == Qt::ToolTip)
                widget->close();
        }
    }

    QWidget window;
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
};

// The tip's text while one is showing; empty otherwise.
QString shownTip()
{
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Qt's own expiry timer of the tip window: the one longer than its fade.
int qtExpiryTimer(QWidget *tip)
{
    for (const QAbstractEventDispatcher::TimerInfo &timer :
        QAbstractEventDispatcher::instance()->registeredTimers(tip)) {
        if (timer.interval > 300)
            return timer.timerId;
    }
    return 0;
}

// A clock the test moves.
struct VirtualClock
{
    qint64 now = 1'000'000;
    ToolTipTiming::Clock clock()
    {
        return [this] { return now; };
    }
};

class ToolTipTimingTest : public ::testing::Test
{
protected:
    ~ToolTipTimingTest() override { TipWindow::closeTips(); }
};

// The pause set by the user, not Qt's 700 ms, decides when a tip appears after the mouse
// comes to rest; measured on the steady clock from the mouse move to the tip.
TEST_F(ToolTipTimingTest, shouldShowTheTipAfterThePauseSet)
{
    int x = 5;
    for (const int pause : { 150, 1600 }) {
        ToolTipTiming timing(*qApp);
        timing.setTiming({ pause, 5000, 0 });
        TipWindow tips;

        QElapsedTimer elapsed;
        elapsed.start();
        // Somewhere new each time: Qt drops a move to where the mouse already is.
        QTest::mouseMove(tips.first, QPoint(x += 5, 10));
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, pause + 5000)) << pause;
        const qint64 waited = elapsed.elapsed();

        EXPECT_EQ(shownTip(), u"Podpowiedź pierwszego"_s);
        // Qt's timers may fire up to 5 % early.
        EXPECT_GE(waited, pause * 95 / 100) << "pause " << pause;
    }
}

// What the style tells Qt before each tip: the pause, or the short pause while a tip is
// showing and for two seconds after it has gone.
TEST_F(ToolTipTimingTest, shouldAnswerQtWithTheShortPauseRightAfterATip)
{
    VirtualClock clock;
    ToolTipTiming timing(*qApp, clock.clock());
    timing.setTiming({ 900, 2500, 150 });
    TipWindow tips;
    const auto wakeUp = [&tips] {
        return tips.first->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, tips.first);
    };

    EXPECT_EQ(wakeUp(), 900) << "before any tip";
    QToolTip::showText(tips.first->mapToGlobal(QPoint(5, 5)), u"Podpowiedź pierwszego"_s, tips.first);
    ASSERT_NE(timing.visibleTip(), nullptr);
    EXPECT_EQ(wakeUp(), 150) << "while a tip shows";
    EXPECT_EQ(tips.first->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, tips.first), 0)
        << "Qt's fixed 20 ms after a tip is not used";

    timing.visibleTip()->close();
    clock.now += 1999;
    EXPECT_EQ(wakeUp(), 150) << "just after the tip went";
    clock.now += 1;
    EXPECT_EQ(wakeUp(), 900) << "two seconds after the tip went";
}

// A tip stays the hide pause and no longer; Qt's own expiry (ten seconds or more) is
// held back until then, so long pauses hold too. Time runs on the test's clock.
TEST_F(ToolTipTimingTest, shouldKeepTheTipForTheHidePauseOnly)
{
    VirtualClock clock;
    ToolTipTiming timing(*qApp, clock.clock());
    timing.setTiming({ 500, 30'000, 0 });
    TipWindow tips;

    QToolTip::showText(tips.first->mapToGlobal(QPoint(5, 5)), u"Podpowiedź pierwszego"_s, tips.first);
    QWidget *tip = timing.visibleTip();
    ASSERT_NE(tip, nullptr);
    const int expiry = qtExpiryTimer(tip);
    ASSERT_NE(expiry, 0);

    clock.now += 29'999;
    timing.hideTipIfDue();
    QTimerEvent qtExpires(expiry);
    QCoreApplication::sendEvent(tip, &qtExpires);
    EXPECT_TRUE(tip->isVisible()) << "a millisecond before the hide pause: neither we nor Qt hide it";

    clock.now += 1;
    timing.hideTipIfDue();
    EXPECT_FALSE(tip->isVisible()) << "at the hide pause";
    EXPECT_EQ(timing.visibleTip(), nullptr);
}

// Qt reuses the window of a showing tip for the next control's tip: the next tip gets
// its own full hide pause.
TEST_F(ToolTipTimingTest, shouldGiveAReusedTipItsOwnHidePause)
{
    VirtualClock clock;
    ToolTipTiming timing(*qApp, clock.clock());
    timing.setTiming({ 500, 1000, 0 });
    TipWindow tips;

    QToolTip::showText(tips.first->mapToGlobal(QPoint(5, 5)), u"Podpowiedź pierwszego"_s, tips.first);
    QWidget *tip = timing.visibleTip();
    ASSERT_NE(tip, nullptr);
    clock.now += 800;
    QToolTip::showText(tips.second->mapToGlobal(QPoint(5, 5)), u"Podpowiedź drugiego"_s, tips.second);
    ASSERT_EQ(shownTip(), u"Podpowiedź drugiego"_s);
    QCoreApplication::processEvents(); // the reused window repaints with its new text

    clock.now += 999;
    timing.hideTipIfDue();
    EXPECT_EQ(shownTip(), u"Podpowiedź drugiego"_s) << "999 ms after the second tip came";
    clock.now += 1;
    timing.hideTipIfDue();
    EXPECT_EQ(shownTip(), QString());
}

// Without a clock of its own the hide pause runs on the steady clock through its timer.
TEST_F(ToolTipTimingTest, shouldHideTheTipByItselfOnTheSteadyClock)
{
    ToolTipTiming timing(*qApp);
    timing.setTiming({ 500, 300, 0 });
    TipWindow tips;

    // Started before the tip, so that it cannot measure less than the tip stayed.
    QElapsedTimer elapsed;
    elapsed.start();
    QToolTip::showText(tips.first->mapToGlobal(QPoint(5, 5)), u"Podpowiedź pierwszego"_s, tips.first);
    ASSERT_TRUE(QToolTip::isVisible());
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));

    EXPECT_GE(elapsed.elapsed(), 300);
}

} // namespace
