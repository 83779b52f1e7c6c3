// "Utwórz bazę" from the main window on the simulated desktop: the button and the menu
// item start the run, the window is out of use during it except for the exit, the exit
// ends it, and the command's guard. The run itself: test_base_creation_run.

#include "data/errors.h"
#include "tests/shell/form_fixture.h"
#include "tests/widgets/message_box_answerer.h"

#include <QApplication>
#include <QFile>
#include <QMap>

using namespace Qt::StringLiterals;
using namespace simulated_shell;

namespace {

// Used at 636: a quick export opens the base at kSlice + kStep after the start.
constexpr qint64 kStep = kSecondWait; // one step of the export wait
constexpr qint64 kSlice = 20; // the first look for the started export windows

// The controls of the main window whose use the run restricts.
const QStringList kButtons { u"btnUtworzBaze"_s, u"btnPZ"_s, u"btnRW"_s, u"btnZW"_s, u"BitBtn1"_s };
// The menu items that usable() reports. The other QActions of the window are covered by
// allMenuItems().
const QStringList kMenuItems { u"menuUtworzBaze"_s, u"menuPZ"_s, u"menuRW"_s, u"menuZW"_s,
    u"Koniecpracyzprogramem1"_s, u"Zmianarozdzielczociekranu1"_s, u"menuPokazPasekNarzedzi"_s };

class BaseCreation : public FormMainFixture
{
protected:
    // Each program opens its export file for writing when it finishes, which leaves an empty file
    // that the run can find.
    void installExporting(qint64 exportMs)
    {
        for (const DocumentKind kind : kDocumentKinds) {
            install(kind, { .exportMs = exportMs, .onExported = [this, kind] {
                               QFile(path(exportFileName(kind))).open(QIODevice::WriteOnly);
                           } });
        }
    }

    // "btnPZ on", "menuPZ off", ... for the controls above, and the timer.
    QStringList usable() const
    {
        QStringList states;
        for (const QString &name : kButtons)
            states << name + (button(name)->isEnabled() ? u" on"_s : u" off"_s);
        for (const QString &name : kMenuItems)
            states << name + (action(name)->isEnabled() ? u" on"_s : u" off"_s);
        // The timer is included because the run stops the window's timer while it waits.
        states << (timer()->isActive() ? u"timer on"_s : u"timer off"_s);
        return states;
    }

    // Every menu item of the window with its state.
    QStringList allMenuItems() const
    {
        QStringList states;
        // Every QAction, not only kMenuItems, so an item that was off before the run is seen to
        // stay off after it.
        for (const QAction *item : form->findChildren<QAction *>())
            states << item->objectName() + u' ' + item->text() + (item->isEnabled() ? u" on"_s : u" off"_s);
        return states;
    }
};

TEST_F(BaseCreation, shouldRunFromTheButtonAndTheMenuItemAndGiveTheBaseTheShellsPlace)
{
    // Two rounds, each on a fresh window: created at the start of the round and reset at its end.
    for (const bool fromMenu : { false, true }) {
        SCOPED_TRACE(fromMenu ? "menu item" : "button");
        baseCalls.clear();
        for (const DocumentKind kind : kDocumentKinds)
            QFile::remove(path(exportFileName(kind))); // no earlier export to tell about
        installExporting(500);
        create();
        const qint64 start = desktop.now();
        MessageBoxAnswerer answerer; // no question is expected

        if (fromMenu)
            action(u"menuUtworzBaze"_s)->trigger();
        else
            button(u"btnUtworzBaze"_s)->click();

        ASSERT_EQ(baseCalls.size(), 1u);
        const BaseCall &call = baseCalls.front();
        // One slice for the first look at the started exports, then one wait step until their
        // windows are gone.
        EXPECT_EQ(call.time - start, kSlice + kStep);
        const QRect shell = form->frameGeometry();
        // Height is forced to 1 on both sides because a BaseCall carries no height.
        EXPECT_EQ(
            QRect(call.left, call.top, call.width, 1), QRect(shell.left(), shell.top(), shell.width(), 1));
        EXPECT_EQ(call.mainWindow, form.get());
        EXPECT_FALSE(call.timerActive) << "the timer stays stopped while the base is open";
        EXPECT_TRUE(form->isEnabled());
        EXPECT_TRUE(timer()->isActive());
        form.reset();
    }
}

TEST_F(BaseCreation, shouldLeaveOnlyTheExitUsableWhileWaitingForTheExports)
{
    installExporting(5000);
    create();
    const QStringList before = usable();
    const QStringList menuItemsBefore = allMenuItems();
    QStringList during;
    bool windowEnabled = false;
    // Runs at 3000 ms on the simulated clock, while the 5000 ms exports are still going, and
    // records the states at that moment.
    desktop.at(3000, [&] {
        during = usable();
        windowEnabled = form->isEnabled();
    });

    button(u"btnUtworzBaze"_s)->click();

    EXPECT_TRUE(windowEnabled) << "the window itself stays enabled, for its exit";
    EXPECT_EQ(during,
        QStringList({ u"btnUtworzBaze off"_s, u"btnPZ off"_s, u"btnRW off"_s, u"btnZW off"_s, u"BitBtn1 on"_s,
            u"menuUtworzBaze off"_s, u"menuPZ off"_s, u"menuRW off"_s, u"menuZW off"_s,
            u"Koniecpracyzprogramem1 on"_s, u"Zmianarozdzielczociekranu1 off"_s,
            u"menuPokazPasekNarzedzi off"_s, u"timer off"_s }));
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_EQ(usable(), before) << "everything back as it was";
    EXPECT_EQ(allMenuItems(), menuItemsBefore) << "items that were off stay off";
}

TEST_F(BaseCreation, shouldGreyTheExitButtonWhenItCannotAct)
{
    create();
    const QPalette palette = button(u"BitBtn1"_s)->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::ButtonText), QColor(Qt::red));
    EXPECT_NE(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::red))
        << "a disabled exit must not look usable";
}

// The exit during the exports ends the run as the shell's exit does: the exporting
// programs are told to close at once and the window closes without opening the base.
TEST_F(BaseCreation, shouldEndTheRunAndCloseWhenLeftDuringTheExports)
{
    const struct
    {
        const char *how;
        std::function<void()> leave;
    } ways[] = {
        { "Wyjście", [this] { button(u"BitBtn1"_s)->click(); } },
        { "Koniec pracy z programem", [this] { action(u"Koniecpracyzprogramem1"_s)->trigger(); } },
        { "the window's close box", [this] { form->close(); } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // The exports take far longer than the leave time, and they close 100 ms after being told.
        SimulatedDesktop::DocumentProgramTimings slowExport { .closeAfterMs = 100, .exportMs = 600000 };
        installAll(slowExport);
        create();
        const qint64 start = desktop.now();
        const qint64 leaveAt = start + 3010;
        desktop.at(leaveAt, way.leave);
        MessageBoxAnswerer answerer; // no question, no notice

        button(u"btnUtworzBaze"_s)->click();

        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(baseCalls.empty());
        QStringList told;
        // Collects only the close messages posted exactly at the leave time, keeping their order.
        for (const SimulatedDesktop::PostedMessage &m : desktop.postedMessages()) {
            if (m.time == leaveAt && m.message == WM_DOC_CLOSE)
                told << m.title;
        }
        EXPECT_EQ(told, QStringList({ u"RW"_s, u"ZW"_s, u"PZ"_s })) << "every export told at once";
        EXPECT_TRUE(titles(desktop).isEmpty()) << "no export window left";
        // The run must return within one slice plus a half-second wait after the leave.
        EXPECT_LE(desktop.now(), leaveAt + kSlice + kHalfSecondWait) << "the run did not wait on";
        form.reset();
        // The same bound after the window is destroyed, so the destruction adds no further
        // waiting.
        EXPECT_LE(desktop.now(), leaveAt + kSlice + kHalfSecondWait)
            << "nothing left for the exit to wait for";
    }
}

TEST_F(BaseCreation, shouldCloseTheEmbeddedProgramFirstAndReleaseItsButtonAfterwards)
{
    installExporting(500);
    create();
    runEmbedded(desktop, DocumentKind::RW, appDir);
    // The tick lets the window see the embedded program and check RW's button.
    tick();
    ASSERT_TRUE(button(u"btnRW"_s)->isChecked());

    action(u"menuUtworzBaze"_s)->trigger();

    // RW's close at time 0 is the only message. The run closes it before it starts any export.
    EXPECT_EQ(messages(desktop), QStringList({ u"0 RW close"_s }));
    ASSERT_EQ(baseCalls.size(), 1u);
    EXPECT_TRUE(titles(desktop).isEmpty());
    // Another tick lets the buttons catch up with the embedded program being gone.
    tick();
    for (const QString &name : { u"btnPZ"_s, u"btnRW"_s, u"btnZW"_s })
        EXPECT_FALSE(button(name)->isChecked()) << name.toStdString();
}

TEST_F(BaseCreation, shouldShowAnErrorAndRecoverWhenTheBaseFails)
{
    installExporting(100);
    create();
    // Thrown from the base window, the message must reach an error box unchanged, captioned Błąd.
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
    EXPECT_TRUE(button(u"btnPZ"_s)->isEnabled()) << "the controls the run disabled are back";
}

} // namespace
