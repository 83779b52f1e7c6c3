// "Utwórz bazę" on the simulated desktop: the exports, the wait with its question, the
// files handed to the material base window, and the guard around it all.

#include "data/errors.h"
#include "tests/shell/form_fixture.h"
#include "tests/widgets/message_box_answerer.h"

#include <QApplication>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace simulated_shell;

namespace {

constexpr qint64 kStep = kSecondWait; // one step of the export wait
constexpr qint64 kSlice = 20; // SleepPumped(0): the started programs are looked for every slice

class BaseCreation : public FormMainFixture
{
protected:
    // The program writes its export file as it finishes.
    SimulatedDesktop::DocumentProgramTimings exporting(DocumentKind kind, qint64 exportMs)
    {
        return { .exportMs = exportMs,
            .onExported = [this, kind] { write(exportFileName(kind), "export"); } };
    }

    void write(const QString &name, const QByteArray &content, const QDateTime &modified = {})
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (modified.isValid()) {
            ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
    }

    QStringList allExportFiles() const
    {
        return { path(u"baza_materialow.pz"_s), path(u"baza_materialow.rw"_s),
            path(u"baza_materialow.zw"_s) };
    }

    // Watches the window and the timer during every pumped wait of the exports.
    void watchWait()
    {
        desktop.setOnProcessEvents([this] {
            if (!desktop.findWindow(u"PZ"_s) && !desktop.findWindow(u"RW"_s) && !desktop.findWindow(u"ZW"_s))
                return;
            disabledWhileWaiting = disabledWhileWaiting && !form->isEnabled();
            timerStoppedWhileWaiting = timerStoppedWhileWaiting && !timer()->isActive();
        });
    }

    bool disabledWhileWaiting = true;
    bool timerStoppedWhileWaiting = true;
};

TEST_F(BaseCreation, shouldOpenTheBaseAfterOneStepWhenTheExportsAreQuick)
{
    for (const DocumentKind kind : kDocumentKinds)
        install(kind, exporting(kind, 500));
    create();
    watchWait();
    MessageBoxAnswerer answerer; // no question is expected

    button(u"btnUtworzBaze"_s)->click();

    EXPECT_EQ(starts(desktop, appDir), QStringList({ u"0 pz export"_s, u"0 rw export"_s, u"0 zw export"_s }));
    ASSERT_EQ(baseCalls.size(), 1u);
    const BaseCall &call = baseCalls.front();
    EXPECT_EQ(call.time, kSlice + kStep);
    EXPECT_EQ(call.exportFiles, allExportFiles());
    const QRect shell = form->frameGeometry();
    EXPECT_EQ(QRect(call.left, call.top, call.width, 1), QRect(shell.left(), shell.top(), shell.width(), 1));
    EXPECT_EQ(call.mainWindow, form.get());
    EXPECT_EQ(call.elementCount, 0) << "a new, empty element list";
    EXPECT_FALSE(call.timerActive) << "the timer stays stopped while the base is open";
    EXPECT_TRUE(answerer.seen().isEmpty());
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_TRUE(timerStoppedWhileWaiting);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(timer()->isActive());
}

TEST_F(BaseCreation, shouldWaitForTheProgramsToComeUpThenForTheirWindowsToGo)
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
        SimulatedDesktop d { QRect(0, 0, 1280, 994), QSize(1280, 1024) };
        SCOPED_TRACE(c.what);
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
        std::vector<qint64> calls;
        std::vector<qsizetype> files;
        TFormMain shell(d, app, [&](TElementy &, const QStringList &exportFiles, int, int, int, QWidget *) {
            calls.push_back(d.now());
            files.push_back(exportFiles.size());
        });
        shell.show();
        shell.btnUtworzBazeClick();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front(), c.baseAt);
        EXPECT_EQ(files.front(), c.files);
    }
}

TEST_F(BaseCreation, shouldAskEverySixtyStepsAndStopOnYes)
{
    install(DocumentKind::PZ, exporting(DocumentKind::PZ, 0));
    install(DocumentKind::RW, exporting(DocumentKind::RW, kNever)); // keeps its window open
    install(DocumentKind::ZW, exporting(DocumentKind::ZW, 0));
    create();
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::No).click(ModalResult::Yes);

    button(u"btnUtworzBaze"_s)->click();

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
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(timer()->isActive());
}

TEST_F(BaseCreation, shouldGiveUpWaitingAfter3600Steps)
{
    install(DocumentKind::PZ, exporting(DocumentKind::PZ, 0));
    install(DocumentKind::RW, exporting(DocumentKind::RW, 0));
    install(DocumentKind::ZW, { .exportMs = kNever }); // never ends, never writes
    create();
    MessageBoxAnswerer answerer;
    for (int i = 0; i < 60; ++i)
        answerer.click(ModalResult::No);

    button(u"btnUtworzBaze"_s)->click();

    EXPECT_EQ(answerer.seen().size(), 60);
    ASSERT_EQ(baseCalls.size(), 1u);
    // The base opens from the files as they are, after the still-open export window
    // was asked to close once more.
    EXPECT_EQ(baseCalls.front().time, kSlice + 3600 * kStep + kHalfSecondWait);
    EXPECT_EQ(baseCalls.front().exportFiles,
        QStringList({ path(u"baza_materialow.pz"_s), path(u"baza_materialow.rw"_s) }));
    EXPECT_EQ(messages(desktop), QStringList({ u"%1 ZW close"_s.arg(kSlice + 3600 * kStep) }));
}

TEST_F(BaseCreation, shouldHandOverOnlyTheFilesThatExist)
{
    install(DocumentKind::PZ, { .exportMs = 200 });
    install(DocumentKind::RW, exporting(DocumentKind::RW, 300));
    install(DocumentKind::ZW, { .exportMs = 100 });
    create();
    button(u"btnUtworzBaze"_s)->click();
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().exportFiles, QStringList({ path(u"baza_materialow.rw"_s) }));
}

TEST_F(BaseCreation, shouldCloseTheEmbeddedProgramFirstAndLeaveNoneAfterwards)
{
    for (const DocumentKind kind : kDocumentKinds)
        install(kind, exporting(kind, 500));
    create();
    runEmbedded(desktop, DocumentKind::RW, appDir);
    tick();
    ASSERT_TRUE(button(u"btnRW"_s)->isChecked());

    action(u"menuUtworzBaze"_s)->trigger();

    EXPECT_EQ(messages(desktop), QStringList({ u"0 RW close"_s }));
    EXPECT_EQ(starts(desktop, appDir).mid(1),
        QStringList({ u"520 pz export"_s, u"520 rw export"_s, u"520 zw export"_s }));
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().time, kHalfSecondWait + kSlice + kStep);
    EXPECT_TRUE(titles(desktop).isEmpty());
    tick();
    for (const QString &name : { u"btnPZ"_s, u"btnRW"_s, u"btnZW"_s })
        EXPECT_FALSE(button(name)->isChecked()) << name.toStdString();
}

TEST_F(BaseCreation, shouldTellWhichExportsWereNotRefreshed)
{
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    write(u"baza_materialow.pz"_s, "old pz", anHourAgo);
    write(u"baza_materialow.rw"_s, "old rw", anHourAgo);
    write(u"baza_materialow.zw"_s, "old zw", anHourAgo);
    install(DocumentKind::PZ, { .exportMs = 100 }); // finishes without writing
    install(DocumentKind::RW, exporting(DocumentKind::RW, 100));
    install(DocumentKind::ZW, { .openAfterMs = kNever }); // never runs
    create();
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);
    qsizetype boxesBeforeBase = -1;
    onShowBase = [&] { boxesBeforeBase = answerer.seen().size(); };

    button(u"btnUtworzBaze"_s)->click();

    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().front().text,
        u"Nie odświeżono eksportu dokumentów PZ i ZW.\nBaza materiałów pokaże je według poprzedniego eksportu."_s);
    EXPECT_EQ(answerer.seen().front().caption, u"mini Brevik"_s);
    EXPECT_EQ(boxesBeforeBase, 1) << "told before the base opens";
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().exportFiles, allExportFiles()) << "stale files are still used";
}

TEST_F(BaseCreation, shouldNotComplainAboutFreshOrNewFiles)
{
    write(u"baza_materialow.pz"_s, "old pz", QDateTime::currentDateTime().addSecs(-3600));
    for (const DocumentKind kind : kDocumentKinds)
        install(kind, exporting(kind, 100));
    create();
    MessageBoxAnswerer answerer; // no box expected
    button(u"btnUtworzBaze"_s)->click();
    EXPECT_TRUE(answerer.seen().isEmpty());
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(baseCalls.front().exportFiles, allExportFiles());
}

TEST_F(BaseCreation, shouldShowAnErrorAndRecoverWhenTheBaseFails)
{
    for (const DocumentKind kind : kDocumentKinds)
        install(kind, exporting(kind, 100));
    create();
    onShowBase = [] { throw EConvertError(u"Błędna liczba w pliku baza_materialow.rw, wiersz 3"_s); };
    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);

    button(u"btnUtworzBaze"_s)->click();

    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().front().text, u"Błędna liczba w pliku baza_materialow.rw, wiersz 3"_s);
    EXPECT_EQ(answerer.seen().front().caption, u"Błąd"_s);
    EXPECT_EQ(answerer.seen().front().kind, MessageKind::Error);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(timer()->isActive());
}

} // namespace
