// The run of "Utwórz bazę" on its own, over the document link and the simulated desktop,
// with no main window: the exports, the wait with its question, the files handed to the
// material base window, and the end the shell's exit asks for.

#include "data/elementy.h"
#include "shell/app_dir.h"
#include "shell/base_creation_run.h"
#include "tests/shell/simulated_shell.h"
#include "tests/widgets/message_box_answerer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace simulated_shell;

namespace {

constexpr qint64 kStep = kSecondWait; // one step of the export wait
constexpr qint64 kSlice = 20; // SleepPumped(0): the started programs are looked for every slice

class BaseCreationRunTest : public ::testing::Test
{
protected:
    struct BaseCall
    {
        QStringList exportFiles;
        QRect place; // left, top and width; height 1
        QWidget *mainWindow = nullptr;
        int elementCount = -1;
        bool waiting = false;
        qint64 time = 0;
    };

    BaseCreationRunTest()
        : appDir(IncludeBackslash(folder.path()))
        , link(desktop, appDir)
    { }

    // Runs the whole command; the waiting handler's calls are noted with their times.
    void run(const std::function<void(BaseCreationRun &)> &during = {})
    {
        BaseCreationRun baseRun(
            link,
            [this](
                TElementy &elements, const QStringList &files, int left, int top, int width, QWidget *main) {
                baseCalls.push_back(
                    { files, QRect(left, top, width, 1), main, elements.Count(), waiting, desktop.now() });
                if (onShowBase)
                    onShowBase();
            },
            [this](bool isWaiting) {
                waiting = isWaiting;
                waitingCalls << u"%1 %2"_s.arg(desktop.now()).arg(isWaiting ? u"waiting"_s : u"done"_s);
            });
        if (during)
            during(baseRun);
        baseRun.run();
    }

    void install(DocumentKind kind, SimulatedDesktop::DocumentProgramTimings timings)
    {
        installProgram(desktop, kind, std::move(timings), appDir);
    }
    // The program writes its export file as it finishes.
    SimulatedDesktop::DocumentProgramTimings exporting(DocumentKind kind, qint64 exportMs)
    {
        return { .exportMs = exportMs,
            .onExported = [this, kind] { write(exportFileName(kind), "export"); } };
    }
    void installExporting(qint64 exportMs)
    {
        for (const DocumentKind kind : kDocumentKinds)
            install(kind, exporting(kind, exportMs));
    }

    void write(const QString &name, const QByteArray &content, const QDateTime &modified = {})
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Written out first: data flushed at the close would make the file new again.
        ASSERT_TRUE(file.flush());
        if (modified.isValid()) {
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }
    QString path(const QString &name) const { return appDir + name; }
    QString exportPath(DocumentKind kind) const { return path(exportFileName(kind)); }
    QStringList allExportFiles() const
    {
        QStringList files;
        for (const DocumentKind kind : kDocumentKinds)
            files << exportPath(kind);
        return files;
    }

    QTemporaryDir folder;
    QString appDir;
    SimulatedDesktop desktop { QRect(0, 0, 1280, 994), QSize(1280, 1024) };
    DocumentLink link;
    std::vector<BaseCall> baseCalls;
    QStringList waitingCalls;
    bool waiting = false;
    std::function<void()> onShowBase;
};

TEST_F(BaseCreationRunTest, shouldOpenTheBaseAfterOneStepWhenTheExportsAreQuick)
{
    installExporting(500);
    MessageBoxAnswerer answerer; // no question is expected

    run();

    EXPECT_EQ(starts(desktop, appDir), QStringList({ u"0 pz export"_s, u"0 rw export"_s, u"0 zw export"_s }));
    ASSERT_EQ(baseCalls.size(), 1u);
    const BaseCall &call = baseCalls.front();
    EXPECT_EQ(call.time, kSlice + kStep);
    EXPECT_EQ(call.exportFiles, allExportFiles());
    EXPECT_EQ(call.elementCount, 0) << "a new, empty element list";
    EXPECT_TRUE(call.waiting) << "the main window stays out of use while the base is open";
    // Without a main window the base takes the top of the work area.
    EXPECT_EQ(call.place, QRect(0, 0, 1280, 1));
    EXPECT_EQ(call.mainWindow, nullptr);
    EXPECT_EQ(waitingCalls, QStringList({ u"0 waiting"_s, u"1040 done"_s }));
    EXPECT_TRUE(answerer.seen().isEmpty());
}

TEST_F(BaseCreationRunTest, shouldWaitForTheProgramsToComeUpThenForTheirWindowsToGo)
{
    struct Case
    {
        const char *what;
        bool installed;
        qint64 openAfterMs;
        qint64 exportMs;
        bool writes;
        qint64 baseAt;
        int files;
    };
    const Case cases[] = {
        // Nothing could be started: no window, so the base opens at once.
        { "not installed", false, 0, 0, false, 0, 0 },
        // Window and file come and go before the first look: the file tells it ran.
        { "instant export", true, 0, 0, true, kSlice, 3 },
        { "half-second export", true, 0, 500, true, kSlice + kStep, 3 },
        // Slow to show its window: waited for, then one step until it is gone.
        { "slow start", true, 2000, 500, true, 2000 + kStep, 3 },
        // Started, but shows nothing and writes nothing: given up after five seconds.
        { "silent program", true, kNever, 0, false, 5000, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedDesktop d { QRect(0, 0, 1280, 994), QSize(1280, 1024) };
        QTemporaryDir dir;
        const QString app = IncludeBackslash(dir.path());
        if (c.installed) {
            for (const DocumentKind kind : kDocumentKinds) {
                SimulatedDesktop::DocumentProgramTimings timings { .openAfterMs = c.openAfterMs,
                    .exportMs = c.exportMs };
                if (c.writes) {
                    timings.onExported = [app, kind] {
                        QFile file(app + exportFileName(kind));
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    };
                }
                installProgram(d, kind, timings, app);
            }
        }
        DocumentLink caseLink(d, app);
        std::vector<qint64> calls;
        std::vector<qsizetype> files;
        BaseCreationRun(caseLink, [&](TElementy &, const QStringList &exportFiles, int, int, int, QWidget *) {
            calls.push_back(d.now());
            files.push_back(exportFiles.size());
        }).run();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front(), c.baseAt);
        EXPECT_EQ(files.front(), c.files);
    }
}

TEST_F(BaseCreationRunTest, shouldAskEverySixtyStepsAndStopOnYes)
{
    install(DocumentKind::PZ, exporting(DocumentKind::PZ, 0));
    install(DocumentKind::RW, exporting(DocumentKind::RW, kNever)); // keeps its window open
    install(DocumentKind::ZW, exporting(DocumentKind::ZW, 0));
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::No).click(ModalResult::Yes);

    run();

    ASSERT_EQ(answerer.seen().size(), 2);
    for (const MessageBoxAnswerer::SeenBox &box : answerer.seen()) {
        EXPECT_EQ(box.text, u"Przerwać eksport ?"_s);
        EXPECT_EQ(box.caption, u"Potwierdzenie"_s);
        EXPECT_EQ(box.buttonNames, QStringList({ u"Yes"_s, u"No"_s }));
    }
    // Two questions in 120 steps: at the 60th and the 120th.
    EXPECT_EQ(desktop.now(), kSlice + 120 * kStep);
    EXPECT_TRUE(baseCalls.empty()) << "no base after Yes";
    EXPECT_NE(desktop.findWindow(u"RW"_s), 0u) << "the export program is left running";
    EXPECT_EQ(waitingCalls.size(), 2);
    EXPECT_FALSE(waiting);
}

TEST_F(BaseCreationRunTest, shouldGiveUpWaitingAfter3600Steps)
{
    install(DocumentKind::PZ, exporting(DocumentKind::PZ, 0));
    install(DocumentKind::RW, exporting(DocumentKind::RW, 0));
    install(DocumentKind::ZW, { .exportMs = kNever }); // never ends, never writes
    MessageBoxAnswerer answerer;
    for (int i = 0; i < 60; ++i)
        answerer.click(ModalResult::No);

    run();

    EXPECT_EQ(answerer.seen().size(), 60);
    ASSERT_EQ(baseCalls.size(), 1u);
    // The base opens from the files as they are, after the still-open export window
    // was asked to close once more.
    EXPECT_EQ(baseCalls.front().time, kSlice + 3600 * kStep + kHalfSecondWait);
    EXPECT_EQ(baseCalls.front().exportFiles,
        QStringList({ exportPath(DocumentKind::PZ), exportPath(DocumentKind::RW) }));
    EXPECT_EQ(messages(desktop), QStringList({ u"%1 ZW close"_s.arg(kSlice + 3600 * kStep) }));
}

TEST_F(BaseCreationRunTest, shouldHandOverOnlyTheFilesThatExist)
{
    install(DocumentKind::PZ, { .exportMs = 200 });
    install(DocumentKind::RW, exporting(DocumentKind::RW, 300));
    install(DocumentKind::ZW, { .exportMs = 100 });
    run();
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().exportFiles, QStringList({ exportPath(DocumentKind::RW) }));
}

TEST_F(BaseCreationRunTest, shouldCloseTheEmbeddedProgramFirstAndLeaveNoneAfterwards)
{
    installExporting(500);
    runEmbedded(desktop, DocumentKind::RW, appDir);

    run();

    EXPECT_EQ(messages(desktop), QStringList({ u"0 RW close"_s }));
    EXPECT_EQ(starts(desktop, appDir).mid(1),
        QStringList({ u"520 pz export"_s, u"520 rw export"_s, u"520 zw export"_s }));
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().time, kHalfSecondWait + kSlice + kStep);
    EXPECT_TRUE(titles(desktop).isEmpty());
}

TEST_F(BaseCreationRunTest, shouldTellWhichExportsWereNotRefreshed)
{
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    write(exportFileName(DocumentKind::PZ), "old pz", anHourAgo);
    write(exportFileName(DocumentKind::RW), "old rw", anHourAgo);
    write(exportFileName(DocumentKind::ZW), "old zw", anHourAgo);
    install(DocumentKind::PZ, { .exportMs = 100 }); // finishes without writing
    install(DocumentKind::RW, exporting(DocumentKind::RW, 100));
    install(DocumentKind::ZW, { .openAfterMs = kNever }); // never runs
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);
    qsizetype boxesBeforeBase = -1;
    onShowBase = [&] { boxesBeforeBase = answerer.seen().size(); };

    run();

    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().front().text,
        u"Nie odświeżono eksportu dokumentów PZ i ZW.\nBaza materiałów pokaże je według poprzedniego eksportu."_s);
    EXPECT_EQ(answerer.seen().front().caption, u"mini Brevik"_s);
    EXPECT_EQ(boxesBeforeBase, 1) << "told before the base opens";
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().exportFiles, allExportFiles()) << "stale files are still used";
}

TEST_F(BaseCreationRunTest, shouldNotComplainAboutFreshOrNewFiles)
{
    write(exportFileName(DocumentKind::PZ), "old pz", QDateTime::currentDateTime().addSecs(-3600));
    installExporting(100);
    MessageBoxAnswerer answerer; // no box expected
    run();
    EXPECT_TRUE(answerer.seen().isEmpty());
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().exportFiles, allExportFiles());
}

TEST_F(BaseCreationRunTest, shouldEndItsWaitingStateAlsoAfterAnError)
{
    installExporting(100);
    onShowBase = [] { throw std::runtime_error("the base failed"); };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(waitingCalls, QStringList({ u"0 waiting"_s, u"1040 done"_s }));
}

// The exit during the run: the export programs are told at once, the run stops waiting
// within a slice, waits for them as the exit does and opens no base.
TEST_F(BaseCreationRunTest, shouldAskTheExportsToCloseAndOpenNoBaseWhenEnded)
{
    struct Case
    {
        const char *what;
        qint64 openAfterMs; // the export programs' windows
        qint64 endAt;
        QStringList expectedStarts;
        QStringList expectedMessages;
        qint64 returnsAt;
    };
    const QStringList allStarted { u"0 pz export"_s, u"0 rw export"_s, u"0 zw export"_s };
    const Case cases[] = {
        // In the middle of a wait step: told at once; the wait ends with the slice, and
        // the closing wait that follows asks again and sees them gone after half a second.
        { "while exporting", 0, 5010, allStarted,
            { u"5010 RW close"_s, u"5010 ZW close"_s, u"5010 PZ close"_s, u"5020 RW close"_s,
                u"5020 ZW close"_s, u"5020 PZ close"_s },
            5020 + kHalfSecondWait },
        // Before the export windows have come up: they are waited for as usual, then
        // told to close, so none is left behind the closed shell.
        { "while the programs come up", 3000, 1000, allStarted,
            { u"3000 RW close"_s, u"3000 ZW close"_s, u"3000 PZ close"_s }, 3000 + kHalfSecondWait },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimulatedDesktop d { QRect(0, 0, 1280, 994), QSize(1280, 1024) };
        QTemporaryDir dir;
        const QString app = IncludeBackslash(dir.path());
        for (const DocumentKind kind : kDocumentKinds) {
            installProgram(
                d, kind, { .openAfterMs = c.openAfterMs, .closeAfterMs = 100, .exportMs = kNever }, app);
        }
        DocumentLink caseLink(d, app);
        int baseCount = 0;
        QStringList handled;
        BaseCreationRun caseRun(
            caseLink, [&](TElementy &, const QStringList &, int, int, int, QWidget *) { ++baseCount; },
            [&](bool isWaiting) { handled << u"%1 %2"_s.arg(d.now()).arg(isWaiting); });
        d.at(c.endAt, [&caseRun] { caseRun.end(); });
        MessageBoxAnswerer answerer; // no question, no notice

        caseRun.run();

        EXPECT_TRUE(caseRun.isEnded());
        EXPECT_EQ(starts(d, app), c.expectedStarts);
        EXPECT_EQ(messages(d), c.expectedMessages);
        EXPECT_EQ(d.now(), c.returnsAt);
        EXPECT_EQ(baseCount, 0);
        EXPECT_EQ(handled.size(), 2);
        EXPECT_TRUE(answerer.seen().isEmpty());
    }
}

TEST_F(BaseCreationRunTest, shouldStartNoExportWhenEndedWhileTheEmbeddedProgramCloses)
{
    installExporting(100);
    install(DocumentKind::PZ, { .closeAfterMs = 700 });
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    std::optional<qint64> endAt;
    run([&](BaseCreationRun &baseRun) {
        desktop.at(300, [&baseRun, &endAt, this] {
            baseRun.end();
            endAt = desktop.now();
        });
    });

    ASSERT_TRUE(endAt);
    // The embedded program was asked to close, then once more by the end; nothing started.
    EXPECT_EQ(starts(desktop, appDir), QStringList({ u"0 pz embedded"_s }));
    EXPECT_TRUE(baseCalls.empty());
    EXPECT_TRUE(waitingCalls.isEmpty()) << "the run never got to its export wait";
    EXPECT_TRUE(titles(desktop).isEmpty());
}

} // namespace
