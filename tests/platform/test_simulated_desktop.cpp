/*
 * Tests the simulated desktop against the shell's waiting loops and SleepPumped, checking exact
 * virtual times. The expected counts take SleepPumped(desktop, ms) to run ms / 20 + 1 slices, each
 * a sleep(20) followed by processEvents(), so a 1000 ms wait advances the clock 1020 ms and a 500
 * ms wait 520 ms; most expected times below are multiples of those. Programs are registered
 * through documentProgram(), driven by startProgram(), posted messages and pumps, and judged by
 * the logs the desktop keeps.
 */
#include "platform/doc_messages.h"
#include "platform/sleep_pumped.h"
#include "tests/platform/simulated_desktop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPz = u"/app/pz"_s;
const QString kRw = u"/app/rw"_s;
const QString kZw = u"/app/zw"_s;

// The waiting loops of the shell, written out here so the tests can show that the
// simulated desktop times them exactly. Each returns how many waits it made.
int waitForWindow(Desktop &desktop, const QString &title)
{
    int waits = 0;
    // At most five looks, each followed by a wait only on a miss; a window seen at the first look
    // costs no wait.
    for (int i = 0; i < 5; ++i) {
        if (desktop.findWindow(title))
            break;
        SleepPumped(desktop, 1000);
        ++waits;
    }
    return waits;
}

int closeAll(Desktop &desktop)
{
    int waits = 0;
    // Each pass re-asks every window still open, so a program that ignores the first request gets
    // one per pass, up to ten.
    for (int pass = 0; pass < 10; ++pass) {
        bool any = false;
        for (const QString &title : { u"RW"_s, u"ZW"_s, u"PZ"_s }) {
            if (const WindowHandle w = desktop.findWindow(title)) {
                desktop.postMessage(w, WM_DOC_CLOSE, 0, 0);
                any = true;
            }
        }
        if (!any)
            break;
        SleepPumped(desktop, 500);
        ++waits;
    }
    return waits;
}

struct ExportWait
{
    int steps = 0;
    int questions = 0;
};

ExportWait waitForExports(Desktop &desktop)
{
    ExportWait result;
    // step starts at 1 and is tested before its increment, so questions come after the waits
    // numbered 60, 120 and so on up to 3600: 60 in all at the cap.
    int step = 1;
    const auto anyOpen = [&desktop] {
        return desktop.findWindow(u"PZ"_s) || desktop.findWindow(u"RW"_s) || desktop.findWindow(u"ZW"_s);
    };
    // Checked before each wait, so windows already gone at the start cost no step.
    while (anyOpen()) {
        SleepPumped(desktop, 1000);
        ++result.steps;
        if (step % 60 == 0)
            ++result.questions;
        // After the 3600th wait step becomes 3601 and the loop stops even with windows still open.
        if (++step > 3600)
            break;
    }
    return result;
}

struct SliceCase
{
    int ms;
    int slices;
};

class SleepPumpedSlices : public ::testing::TestWithParam<SliceCase>
{
};

TEST_P(SleepPumpedSlices, shouldSleepInSlicesOf20MsAndPumpAfterEach)
{
    const SliceCase c = GetParam();
    SimulatedDesktop desktop;
    std::vector<qint64> pumpedAt;
    desktop.setOnProcessEvents([&] { pumpedAt.push_back(desktop.now()); });

    SleepPumped(desktop, c.ms);

    EXPECT_EQ(desktop.sleepCount(), c.slices);
    EXPECT_EQ(desktop.sleptMs(), 20 * c.slices);
    ASSERT_EQ(pumpedAt.size(), size_t(c.slices));
    for (int i = 0; i < c.slices; ++i)
        EXPECT_EQ(pumpedAt[size_t(i)], 20 * (i + 1)) << "events run after each slice, not before";
    EXPECT_EQ(desktop.now(), 20 * c.slices);
}

INSTANTIATE_TEST_SUITE_P(Cases, SleepPumpedSlices,
    ::testing::Values(SliceCase { 1000, 51 }, SliceCase { 500, 26 }, SliceCase { 0, 1 }, SliceCase { 19, 1 },
        SliceCase { 20, 2 }, SliceCase { 39, 2 },
        // Division truncates toward zero: a small negative wait still sleeps once.
        SliceCase { -1, 1 }, SliceCase { -19, 1 }, SliceCase { -20, 0 }, SliceCase { -40, 0 }));

TEST(SleepPumpedWithStop, shouldEndAfterTheSliceWhoseEventsMadeTheStopHold)
{
    // stop becomes true at: never, during the 10th slice, before the wait
    for (const qint64 stopAt : { qint64(-1), qint64(190), qint64(0) }) {
        SimulatedDesktop desktop;
        bool stop = false;
        // A negative stopAt schedules nothing, so the stop never holds and all 51 slices run.
        if (stopAt >= 0)
            desktop.at(stopAt, [&stop] { stop = true; });
        SleepPumped(desktop, 1000, [&stop] { return stop; });
        // Stop is tested only after a slice's pump: the step at 190 runs during the 10th sleep
        // (180 to 200), the one at 0 during the first.
        const int expectedSlices = stopAt < 0 ? 51 : stopAt == 0 ? 1 : 10;
        EXPECT_EQ(desktop.sleepCount(), expectedSlices) << stopAt;
        EXPECT_EQ(desktop.processEventsCount(), expectedSlices) << stopAt;
    }
}

TEST(SimulatedDesktopWindows, shouldFindOnlyTheExactTitleAndTheTopmostFirst)
{
    SimulatedDesktop desktop;
    const WindowHandle lower = desktop.openWindow(u"PZ"_s);
    // A different title between two equal ones shows matching is exact, not by prefix.
    desktop.openWindow(u"PZ – lista"_s);
    const WindowHandle upper = desktop.openWindow(u"PZ"_s);

    EXPECT_EQ(desktop.findWindow(u"PZ"_s), upper);
    EXPECT_EQ(desktop.findWindow(u"P"_s), 0u);
    EXPECT_EQ(desktop.findWindow(u"pz"_s), 0u);

    desktop.closeWindow(upper);
    // Closing the upper window exposes the lower one with the same title.
    EXPECT_EQ(desktop.findWindow(u"PZ"_s), lower);
}

TEST(SimulatedDesktopWindows, shouldPlaceAndRestackWithoutDelay)
{
    SimulatedDesktop desktop;
    const WindowHandle shell = desktop.openWindow(u"mini Brevik"_s, QRect(0, 0, 1280, 110));
    const WindowHandle doc = desktop.openWindow(u"PZ"_s, QRect(10, 10, 300, 200));
    ASSERT_EQ(desktop.windows().back().handle, doc);

    // Inserted before shell in the bottom-first list, which puts it directly below the shell.
    ASSERT_TRUE(desktop.setWindowPos(doc, shell, QRect(0, 110, 1280, 700)));

    EXPECT_EQ(desktop.windowRect(doc), QRect(0, 110, 1280, 700));
    const auto stack = desktop.windows();
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].handle, doc) << "directly below the window it goes after";
    EXPECT_EQ(stack[1].handle, shell);
    ASSERT_EQ(desktop.placements().size(), 1u);
    EXPECT_EQ(desktop.placements()[0].insertAfter, shell);

    ASSERT_TRUE(desktop.setWindowPos(doc, 0, QRect(0, 60, 1280, 700)));
    EXPECT_EQ(desktop.windows().back().handle, doc) << "0 puts it on top";

    desktop.closeWindow(doc);
    EXPECT_FALSE(desktop.setWindowPos(doc, 0, QRect(0, 0, 1, 1)));
    EXPECT_TRUE(desktop.windowRect(doc).isNull());
}

TEST(SimulatedDesktopPrograms, shouldShowAWindowThatOpensLateOnTheFourthLook)
{
    SimulatedDesktop desktop;
    desktop.addProgram(kPz, SimulatedDesktop::documentProgram(u"PZ"_s, { .openAfterMs = 2500 }));

    ASSERT_TRUE(desktop.startProgram(kPz, { embeddedArgument() }, ShowMode::Normal));
    // Opens at 2500: looks at 0, 1020 and 2040 miss, the one at 3060 finds it after three waits.
    EXPECT_EQ(waitForWindow(desktop, u"PZ"_s), 3);

    EXPECT_NE(desktop.findWindow(u"PZ"_s), 0u);
    EXPECT_EQ(desktop.now(), 3 * 1020);
    ASSERT_EQ(desktop.startedPrograms().size(), 1u);
    EXPECT_EQ(desktop.startedPrograms()[0].arguments, QStringList { embeddedArgument() });
    EXPECT_EQ(desktop.startedPrograms()[0].showMode, ShowMode::Normal);
}

TEST(SimulatedDesktopPrograms, shouldGiveUpOnAWindowThatNeverOpensAfterFiveWaits)
{
    SimulatedDesktop desktop;
    desktop.addProgram(
        kPz, SimulatedDesktop::documentProgram(u"PZ"_s, { .openAfterMs = SimulatedDesktop::kNever }));

    ASSERT_TRUE(desktop.startProgram(kPz, { embeddedArgument() }, ShowMode::Normal));

    // Five misses and five waits: the loop waits after its last look too.
    EXPECT_EQ(waitForWindow(desktop, u"PZ"_s), 5);
    EXPECT_EQ(desktop.now(), 5 * 1020);
    EXPECT_EQ(desktop.findWindow(u"PZ"_s), 0u);
}

TEST(SimulatedDesktopPrograms, shouldReportAProgramThatIsNotThere)
{
    SimulatedDesktop desktop;
    EXPECT_FALSE(desktop.startProgram(kRw, { embeddedArgument() }, ShowMode::Normal));
    ASSERT_EQ(desktop.startedPrograms().size(), 1u);
    EXPECT_FALSE(desktop.startedPrograms()[0].started);
    EXPECT_EQ(desktop.startedPrograms()[0].program, kRw);
}

TEST(SimulatedDesktopPrograms, shouldHandlePostedMessagesOnlyWhenTheQueueRuns)
{
    SimulatedDesktop desktop;
    desktop.addProgram(kRw, SimulatedDesktop::documentProgram(u"RW"_s));
    desktop.startProgram(kRw, { embeddedArgument() }, ShowMode::Normal);
    desktop.processEvents();
    const WindowHandle rw = desktop.findWindow(u"RW"_s);
    ASSERT_NE(rw, 0u);

    ASSERT_TRUE(desktop.postMessage(rw, WM_DOC_CLOSE, 0, 0));
    EXPECT_EQ(desktop.findWindow(u"RW"_s), rw) << "a posted message is not handled inside postMessage";

    // Delivers the close; with closeAfterMs 0 the close step lands at the same time and runs in
    // this same pump.
    desktop.processEvents();
    EXPECT_EQ(desktop.findWindow(u"RW"_s), 0u);
    EXPECT_FALSE(desktop.postMessage(rw, WM_DOC_CLOSE, 0, 0)) << "the window is gone";
    // Only the first post was logged; a post to a vanished window returns false before logging.
    EXPECT_EQ(desktop.postedMessages().size(), 1u);
}

TEST(SimulatedDesktopPrograms, shouldMoveADocumentWindowAsThePlaceMessageSays)
{
    SimulatedDesktop desktop;
    desktop.addProgram(kZw, SimulatedDesktop::documentProgram(u"ZW"_s));
    desktop.startProgram(kZw, { embeddedArgument() }, ShowMode::Normal);
    desktop.processEvents();
    const WindowHandle zw = desktop.findWindow(u"ZW"_s);

    const DocPlaceParams place = packDocPlace(-1280, 60, 1280, 700);
    desktop.postMessage(zw, WM_DOC_PLACE, place.wParam, place.lParam);
    // A 0 ms wait is one 20 ms slice, enough to deliver the queued message.
    SleepPumped(desktop, 0);

    // The negative left survives packing into and unpacking from the 16-bit halves.
    EXPECT_EQ(desktop.windowRect(zw), QRect(-1280, 60, 1280, 700));
    const auto &posted = desktop.postedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].title, u"ZW"_s);
    EXPECT_EQ(posted[0].message, WM_DOC_PLACE);
    EXPECT_EQ(posted[0].wParam, place.wParam);
    EXPECT_EQ(posted[0].lParam, place.lParam);
}

TEST(SimulatedDesktopPrograms, shouldCloseASlowProgramAtItsOwnPaceDespiteRepeatedRequests)
{
    SimulatedDesktop desktop;
    desktop.addProgram(kRw, SimulatedDesktop::documentProgram(u"RW"_s, { .closeAfterMs = 700 }));
    desktop.startProgram(kRw, { embeddedArgument() }, ShowMode::Normal);
    desktop.processEvents();

    // Pass 1 asks at 0 ms, pass 2 at 520 ms; the window goes at 700 ms, pass 3 finds none.
    EXPECT_EQ(closeAll(desktop), 2);
    EXPECT_EQ(desktop.now(), 2 * 520);
    // Both requests are logged, though the second is ignored because the window is already
    // closing.
    EXPECT_EQ(desktop.postedMessages().size(), 2u);
}

TEST(SimulatedDesktopPrograms, shouldKeepAProgramThatNeverClosesThroughAllTenPasses)
{
    SimulatedDesktop desktop;
    desktop.addProgram(
        kPz, SimulatedDesktop::documentProgram(u"PZ"_s, { .closeAfterMs = SimulatedDesktop::kNever }));
    desktop.startProgram(kPz, { embeddedArgument() }, ShowMode::Normal);
    desktop.processEvents();

    // Found in every pass, so all ten waits of 520 ms happen.
    EXPECT_EQ(closeAll(desktop), 10);

    EXPECT_EQ(desktop.now(), 10 * 520);
    EXPECT_EQ(desktop.postedMessages().size(), 10u) << "one close request per pass";
    EXPECT_NE(desktop.findWindow(u"PZ"_s), 0u);
}

TEST(SimulatedDesktopPrograms, shouldWriteTheExportWhileTheWindowIsStillOpen)
{
    SimulatedDesktop desktop;
    bool windowOpenWhileWriting = false;
    qint64 writtenAt = -1;
    desktop.addProgram(kZw, SimulatedDesktop::documentProgram(u"ZW"_s, { .exportMs = 2500, .onExported = [&] {
                                                                            windowOpenWhileWriting
                                                                                = desktop.findWindow(u"ZW"_s)
                                                                                != 0;
                                                                            writtenAt = desktop.now();
                                                                        } }));

    desktop.startProgram(kZw, { exportArgument() }, ShowMode::Normal);
    SleepPumped(desktop, 0); // the program needs a moment to show its window
    // Opened at 0, the window finishes at 2500; waits end at 1040, 2060 and 3080, and only the
    // third finds it gone.
    const ExportWait wait = waitForExports(desktop);

    EXPECT_TRUE(windowOpenWhileWriting);
    EXPECT_EQ(writtenAt, 2500);
    EXPECT_EQ(wait.steps, 3);
    EXPECT_EQ(wait.questions, 0);
}

TEST(SimulatedDesktopPrograms, shouldStopAnEndlessExportAfter3600StepsWithAQuestionEvery60)
{
    SimulatedDesktop desktop;
    for (const auto &[path, title] : { std::pair { kPz, u"PZ"_s }, { kRw, u"RW"_s }, { kZw, u"ZW"_s } }) {
        // RW never finishes, so the loop runs to its cap, while PZ and ZW close at 1500.
        const qint64 exportMs = title == u"RW"_s ? SimulatedDesktop::kNever : 1500;
        desktop.addProgram(path, SimulatedDesktop::documentProgram(title, { .exportMs = exportMs }));
        desktop.startProgram(path, { exportArgument() }, ShowMode::Normal);
    }
    SleepPumped(desktop, 0);

    const ExportWait wait = waitForExports(desktop);

    EXPECT_EQ(wait.steps, 3600);
    EXPECT_EQ(wait.questions, 60);
    // 20 ms from the first pump plus 3600 waits of 1020 ms.
    EXPECT_EQ(desktop.now(), 20 + qint64(3600) * 1020);
    EXPECT_EQ(desktop.findWindow(u"PZ"_s), 0u);
    EXPECT_NE(desktop.findWindow(u"RW"_s), 0u);
}

TEST(SimulatedDesktopPrograms, shouldNotFinishAnExportThatWasAskedToClose)
{
    SimulatedDesktop desktop;
    bool exported = false;
    desktop.addProgram(kPz, SimulatedDesktop::documentProgram(u"PZ"_s, { .exportMs = 5000, .onExported = [&] {
                                                                            exported = true;
                                                                        } }));
    desktop.startProgram(kPz, { exportArgument() }, ShowMode::Normal);
    desktop.processEvents();

    // Delivered in the first slice, the close removes the window at once; the finish step at 5000
    // then finds it gone and skips onExported.
    desktop.postMessage(desktop.findWindow(u"PZ"_s), WM_DOC_CLOSE, 0, 0);
    SleepPumped(desktop, 6000);

    EXPECT_FALSE(exported);
    EXPECT_EQ(desktop.findWindow(u"PZ"_s), 0u);
}

TEST(SimulatedDesktopPrograms, shouldRunAProgramWithAnUnknownCommandWithoutAWindow)
{
    SimulatedDesktop desktop;
    desktop.addProgram(kPz, SimulatedDesktop::documentProgram(u"PZ"_s));
    // A single argument that is neither exactly embedded nor export: the program starts but its
    // run has no title.
    EXPECT_TRUE(desktop.startProgram(kPz, { u"embedded extra"_s }, ShowMode::Normal));
    SleepPumped(desktop, 1000);
    EXPECT_EQ(desktop.findWindow(u"PZ"_s), 0u);
}

TEST(SimulatedDesktopScript, shouldRunScriptedStepsAtTheirTime)
{
    SimulatedDesktop desktop;
    qint64 ranAt = -1;
    desktop.at(1234, [&] {
        ranAt = desktop.now();
        desktop.openWindow(u"RW"_s);
    });

    // This wait ends at 1020, before the step at 1234.
    SleepPumped(desktop, 1000);
    EXPECT_EQ(ranAt, -1);
    EXPECT_EQ(desktop.findWindow(u"RW"_s), 0u);

    SleepPumped(desktop, 1000);
    // The step saw its own time, 1234, not the 2040 this wait ends at.
    EXPECT_EQ(ranAt, 1234);
    EXPECT_NE(desktop.findWindow(u"RW"_s), 0u);
}

TEST(SimulatedDesktopScript, shouldReportDesktopGeometryAndOpenedDocuments)
{
    SimulatedDesktop desktop(QRect(0, 0, 1024, 738), QSize(2048, 768));
    EXPECT_EQ(desktop.workArea(), QRect(0, 0, 1024, 738));
    EXPECT_EQ(desktop.virtualDesktopSize(), QSize(2048, 768));

    // The result is the configured one, true by default, and every path is logged whatever is
    // returned.
    EXPECT_TRUE(desktop.openDocument(u"/app/tabela.slk"_s));
    desktop.setOpenDocumentResult(false);
    EXPECT_FALSE(desktop.openDocument(u"/app/miniBrevik.chm"_s));
    EXPECT_EQ(desktop.openedDocuments(), (QStringList { u"/app/tabela.slk"_s, u"/app/miniBrevik.chm"_s }));
}

} // namespace
