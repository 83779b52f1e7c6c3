// The protocol with the document programs, timed on the simulated desktop's clock: one
// SleepPumped(1000) lasts 51 slices of 20 ms (1020 ms), one SleepPumped(500) 26 (520 ms).

#include "shell/document_link.h"
#include "tests/shell/simulated_shell.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace simulated_shell;

namespace {

class DocumentLinkTest : public ::testing::Test
{
protected:
    // Installs the document programs on this fixture's desktop; tests that need slow or
    // never-finishing programs pass their own timings.
    void install(SimulatedDesktop::DocumentProgramTimings timings = {}) { installPrograms(desktop, timings); }

    // Watches the main window during every pumped wait.
    void watchMainWindow()
    {
        link.setMainWindow(&mainWindow);
        // Both flags start true and are only ever ANDed, so one pumped pass with the window in the
        // other state clears a flag for good. If no wait happens at all, both flags stay true.
        desktop.setOnProcessEvents([this] {
            enabledDuringWait = enabledDuringWait && mainWindow.isEnabled();
            disabledDuringWait = disabledDuringWait && !mainWindow.isEnabled();
        });
    }

    SimulatedDesktop desktop;
    // Declared after desktop, so the desktop is already constructed when the link receives it.
    DocumentLink link { desktop, kAppDir };
    QWidget mainWindow;
    bool enabledDuringWait = true;
    bool disabledDuringWait = true;
};

TEST_F(DocumentLinkTest, shouldStartProgramsByAbsolutePathWithOneArgument)
{
    install();
    link.StartDocumentProgram(DocumentKind::RW);
    link.StartExport(DocumentKind::ZW);
    // The export starts at 1020 ms because StartDocumentProgram first spent one SleepPumped(1000)
    // waiting for the RW window, which default timings open on the first pass.
    EXPECT_EQ(starts(desktop),
        QStringList({ u"0 /opt/minibrevik/rw embedded"_s, u"1020 /opt/minibrevik/zw export"_s }));
    EXPECT_EQ(desktop.startedPrograms().at(0).showMode, ShowMode::Normal);
    EXPECT_EQ(desktop.startedPrograms().at(1).showMode, ShowMode::Normal);
}

TEST_F(DocumentLinkTest, shouldWaitForTheStartedWindowAtMostFiveTimes)
{
    struct Case
    {
        qint64 openAfterMs;
        int waits; // SleepPumped(1000) made
        bool open; // the window exists when the wait ends
    };
    // Trace with 1500: the first wait ends at 1020 with no window and the second at 2040 with it,
    // so there are two waits. 4080 is exactly four waits. With 4500 the window exists once the
    // fifth wait ends at 5100, but that is the last look, so the count stays five, as with a
    // window that never comes.
    const Case cases[] = {
        { 0, 1, true }, // the window comes with the first event processing
        { 1000, 1, true },
        { 1500, 2, true },
        { 4080, 4, true },
        { 4500, 5, true }, // there after the last look: no sixth look, no seventh wait
        { kNever, 5, false },
    };
    for (const Case &c : cases) {
        SimulatedDesktop d;
        installPrograms(d, { .openAfterMs = c.openAfterMs });
        DocumentLink l(d, kAppDir);
        QWidget window;
        l.setMainWindow(&window);
        bool disabled = true;
        d.setOnProcessEvents([&] { disabled = disabled && !window.isEnabled(); });

        l.StartDocumentProgram(DocumentKind::PZ);

        EXPECT_EQ(d.now(), c.waits * kSecondWait) << "open after " << c.openAfterMs;
        // Each SleepPumped(1000) is 51 pumped slices, so the sleep count pins the number of waits
        // independently of the clock.
        EXPECT_EQ(d.sleepCount(), c.waits * 51) << "open after " << c.openAfterMs;
        EXPECT_EQ(d.findWindow(u"PZ"_s) != 0, c.open) << "open after " << c.openAfterMs;
        EXPECT_TRUE(disabled) << "the main window is disabled while waiting";
        EXPECT_TRUE(window.isEnabled()) << "and enabled again after";
        EXPECT_TRUE(d.postedMessages().empty());
    }
}

TEST_F(DocumentLinkTest, shouldStartTheExportWithoutWaiting)
{
    // The export program never finishes, yet the call returns at time zero with no sleeps and
    // leaves the main window enabled.
    install({ .exportMs = kNever });
    watchMainWindow();
    link.StartExport(DocumentKind::PZ);
    EXPECT_EQ(desktop.now(), 0);
    EXPECT_EQ(desktop.sleepCount(), 0);
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(DocumentLinkTest, shouldAskEveryRunningProgramToCloseInTheOrderRwZwPz)
{
    install({ .closeAfterMs = 100 });
    // The programs start as PZ, ZW, RW, but the close requests come RW, ZW, PZ: the order is the
    // link's own, not the start order.
    for (const DocumentKind kind : { DocumentKind::PZ, DocumentKind::ZW, DocumentKind::RW })
        runEmbedded(desktop, kind);
    watchMainWindow();

    link.CloseDocumentPrograms();

    EXPECT_EQ(messages(desktop), QStringList({ u"0 RW close"_s, u"0 ZW close"_s, u"0 PZ close"_s }));
    // All three requests go out before the single 520 ms wait, and each program closes after 100
    // ms, so one pass suffices.
    EXPECT_EQ(desktop.now(), kHalfSecondWait);
    EXPECT_TRUE(titles(desktop).isEmpty());
    EXPECT_TRUE(disabledDuringWait);
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(DocumentLinkTest, shouldRepeatTheCloseRequestOncePerPassUntilTheWindowIsGone)
{
    struct Case
    {
        qint64 closeAfterMs;
        QStringList expected;
        qint64 endsAt;
        bool leftRunning;
    };
    QStringList tenRequests;
    for (int pass = 0; pass < 10; ++pass)
        tenRequests << u"%1 PZ close"_s.arg(pass * kHalfSecondWait);
    // Trace with 1200: requests go out at 0, 520 and 1040. The wait after the third ends at 1560,
    // past 1200, so the window is gone and the passes stop.
    const Case cases[] = {
        { 0, { u"0 PZ close"_s }, kHalfSecondWait, false },
        { 1200, { u"0 PZ close"_s, u"520 PZ close"_s, u"1040 PZ close"_s }, 3 * kHalfSecondWait, false },
        // Gives up after ten passes, about five seconds, and leaves the program running.
        { kNever, tenRequests, 10 * kHalfSecondWait, true },
    };
    for (const Case &c : cases) {
        SimulatedDesktop d;
        installPrograms(d, { .closeAfterMs = c.closeAfterMs });
        runEmbedded(d, DocumentKind::PZ);
        DocumentLink l(d, kAppDir);

        l.CloseDocumentPrograms();

        EXPECT_EQ(messages(d), c.expected) << "close after " << c.closeAfterMs;
        EXPECT_EQ(d.now(), c.endsAt) << "close after " << c.closeAfterMs;
        EXPECT_EQ(d.findWindow(u"PZ"_s) != 0, c.leftRunning) << "close after " << c.closeAfterMs;
    }
}

TEST_F(DocumentLinkTest, shouldNeitherWaitNorTouchTheMainWindowWhenNothingRuns)
{
    install();
    link.CloseDocumentPrograms();
    EXPECT_TRUE(desktop.postedMessages().empty());
    EXPECT_EQ(desktop.sleepCount(), 0);

    // Before the main window exists the programs are closed all the same.
    runEmbedded(desktop, DocumentKind::RW);
    link.CloseDocumentPrograms();
    EXPECT_EQ(desktop.findWindow(u"RW"_s), 0u);
}

TEST_F(DocumentLinkTest, shouldOpenAProgramOnlyWhenItsWindowIsNotThere)
{
    install();
    runEmbedded(desktop, DocumentKind::PZ);
    // PZ's window already exists, so nothing is started and nothing is posted.
    link.OpenDocumentProgram(DocumentKind::PZ);
    EXPECT_EQ(desktop.startedPrograms().size(), 1u) << "only the test's own start";
    EXPECT_TRUE(desktop.postedMessages().empty());

    // Another kind: the running one is closed and awaited first.
    link.OpenDocumentProgram(DocumentKind::RW);
    EXPECT_EQ(messages(desktop), QStringList({ u"0 PZ close"_s }));
    EXPECT_EQ(starts(desktop).last(), u"520 /opt/minibrevik/rw embedded"_s);
    EXPECT_EQ(titles(desktop), QStringList({ u"RW"_s }));
}

TEST_F(DocumentLinkTest, shouldDockPzBeforeRwBeforeZw)
{
    struct Case
    {
        QStringList open;
        QString docked;
    };
    // PZ outranks RW, which outranks ZW. Lower-case pz and a trailing space do not match, so the
    // last case docks nothing.
    const Case cases[] = {
        { {}, QString() }, { { u"ZW"_s }, u"ZW"_s }, { { u"ZW"_s, u"RW"_s }, u"RW"_s },
        { { u"RW"_s, u"PZ"_s, u"ZW"_s }, u"PZ"_s },
        { { u"pz"_s, u"PZ "_s }, QString() }, // titles match exactly
    };
    for (const Case &c : cases) {
        SimulatedDesktop d;
        for (const QString &title : c.open)
            d.openWindow(title);
        DocumentLink l(d, kAppDir);
        const WindowHandle docked = l.DocumentWindow();
        EXPECT_EQ(docked ? d.window(docked)->title : QString(), c.docked) << c.open.join(u',').toStdString();
    }
}

TEST_F(DocumentLinkTest, shouldPackThePlaceMessageAsSigned16BitHalves)
{
    struct Case
    {
        int left, top, width, height;
        quint32 wParam, lParam;
    };
    // wParam holds top in the high 16 bits and left in the low 16, and lParam holds height and
    // width the same way. For -8,-4 each half is its value mod 65536: left gives 0xFFF8 and top
    // 0xFFFC, together 0xFFFCFFF8.
    const Case cases[] = {
        { 0, 60, 1024, 700, 60u << 16, (700u << 16) + 1024u },
        { -8, -4, 1296, 1000, 0xFFFCFFF8u, (1000u << 16) + 1296u },
        { 1280, 1024, 1, 2, (1024u << 16) + 1280u, (2u << 16) + 1u },
    };
    for (const Case &c : cases) {
        SimulatedDesktop d;
        const WindowHandle zw = d.openWindow(u"ZW"_s);
        DocumentLink l(d, kAppDir);
        l.PlaceDocumentWindow(c.left, c.top, c.width, c.height);
        ASSERT_EQ(d.postedMessages().size(), 1u);
        const auto &m = d.postedMessages().front();
        // ZW is the only window open, so it is the docked one and receives WM_DOC_PLACE.
        EXPECT_EQ(m.window, zw);
        EXPECT_EQ(m.message, WM_DOC_PLACE);
        EXPECT_EQ(m.wParam, c.wParam) << c.left << "," << c.top;
        EXPECT_EQ(m.lParam, c.lParam) << c.width << "," << c.height;
    }

    // Without a document window nothing is posted.
    link.PlaceDocumentWindow(0, 60, 1024, 700);
    EXPECT_TRUE(desktop.postedMessages().empty());
}

} // namespace
