// The main window and its link with the document programs, on the simulated desktop.
// Waits are read on its clock: SleepPumped(1000) lasts 1020 ms, SleepPumped(500) 520 ms.

#include "shell/display_settings.h"
#include "tests/shell/form_fixture.h"
#include "tests/widgets/message_box_answerer.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace simulated_shell;

namespace {

using FormMain = FormMainFixture;

// Formats a recorded placement as x,y,width,height so it compares against the same text form the
// messages use.
QString placement(const SimulatedDesktop::Placement &p)
{
    return u"%1,%2,%3,%4"_s.arg(p.rect.x()).arg(p.rect.y()).arg(p.rect.width()).arg(p.rect.height());
}

// ---- start-up and the window ----

TEST_F(FormMain, shouldCloseALeftoverDocumentProgramBeforeTheWindowIsShown)
{
    installAll({ .closeAfterMs = 100 });
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    bool shownDuringWait = false;
    // form is checked for null because the hook can run inside create(), before form is set. The
    // hook records whether the shell was ever visible while the leftover program was being closed.
    desktop.setOnProcessEvents([&] { shownDuringWait = shownDuringWait || (form && form->isVisible()); });

    create();

    // The leftover PZ, started from appDir before the shell existed, gets one close request and is
    // gone before create() returns.
    EXPECT_EQ(messages(desktop), QStringList({ u"0 PZ close"_s }));
    EXPECT_FALSE(shownDuringWait);
    EXPECT_EQ(titles(desktop), QStringList());
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(FormMain, shouldLieAtTheTopLeftAsWideAsAllMonitors)
{
    desktop.setVirtualDesktopSize(QSize(2560, 1024));
    create();
    EXPECT_EQ(form->windowTitle(), u"mini Brevik"_s);
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(form->frameGeometry().width(), 2560);
    EXPECT_EQ(form->minimumWidth(), 620);
    // A 250 ms timer must be running after creation; later tests call tick() and expect the height
    // and the button states to follow.
    ASSERT_NE(timer(), nullptr);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 250);

    // The first tick stretches it to the bottom of the work area.
    tick();
    // Since the frame's top is 0, its height equals the work area's bottom on this desktop, 994.
    EXPECT_EQ(form->frameGeometry().height(), 994);
    // No document window is open, so the height is left unbounded; with one open it is pinned, as
    // the mirroring test checks.
    EXPECT_EQ(form->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_EQ(form->findChild<QLabel *>(u"NazwaProgramu"_s)->text(), u"mini Brevik"_s);
}

TEST_F(FormMain, shouldOfferEveryMenuItemEnabledWithItsCaptionAndHint)
{
    create();
    struct Item
    {
        QString name;
        QString menu;
        QString caption;
        bool enabled;
        QString hint;
    };
    // Every item must sit in the named menu and be enabled; hints are compared only where one is
    // listed.
    const Item items[] = {
        { u"menuArchiwizuj"_s, u"Pliki"_s, u"&Archiwizuj dokumenty PZ, RW i ZW"_s, true, {} },
        { u"menuOdtworzZArchiwum"_s, u"Pliki"_s, u"&Odtwórz zarchiwizowane dokumenty"_s, true, {} },
        { u"menuNoweDokumenty"_s, u"Pliki"_s, u"&Nowe dokumenty PZ, RW i ZW"_s, true, {} },
        { u"Koniecpracyzprogramem1"_s, u"Pliki"_s, u"&Koniec pracy z programem"_s, true,
            u"Wyjście z programu"_s },
        { u"menuPZ"_s, u"PZ1"_s, u"Otwórz &PZ"_s, true, {} },
        { u"menuRW"_s, u"PZ1"_s, u"Otwórz &RW"_s, true, {} },
        { u"menuZW"_s, u"PZ1"_s, u"Otwórz &ZW"_s, true, {} },
        { u"menuUtworzBaze"_s, u"PZ1"_s, u"Utwórz bazę"_s, true, {} },
        { u"Ustawieniaczaswtrwaniapodpowiedzi1"_s, u"Widok1"_s, u"Czasy trwania &podpowiedzi"_s, true,
            u"Pozwala określić czasy podpowiedzi"_s },
        { u"Zmianarozdzielczociekranu1"_s, u"Widok1"_s, u"&Zmiana rozdzielczości ekranu"_s, true,
            u"Uruchamia okno zmiany rozdzielczości ekranu"_s },
        { u"menuPokazPasekNarzedzi"_s, u"Widok1"_s, u"Pokaż pasek &narzędzi"_s, true,
            u"Pokazuje lub chowa pasek z narzędziami"_s },
        { u"menuPomocSpisTresci"_s, u"Oprogramie1"_s, u"Spis treści pomocy"_s, true,
            u"Pokazuje spis treści systemu pomocy"_s },
        { u"menuInternet"_s, u"Oprogramie1"_s, u"Połącz ze stroną &www programu"_s, true,
            u"Łączy ze stronami WWW programu"_s },
        { u"Oprogramie2"_s, u"Oprogramie1"_s, u"&O programie"_s, true, u"Informacje o programie"_s },
    };
    for (const Item &item : items) {
        QAction *a = action(item.name);
        ASSERT_NE(a, nullptr);
        auto *menu = form->findChild<QMenu *>(item.menu);
        ASSERT_NE(menu, nullptr) << item.menu.toStdString();
        EXPECT_TRUE(menu->actions().contains(a)) << item.name.toStdString();
        EXPECT_EQ(a->text(), item.caption);
        EXPECT_EQ(a->isEnabled(), item.enabled) << item.name.toStdString();
        if (!item.hint.isEmpty()) {
            EXPECT_EQ(a->toolTip(), item.hint) << item.name.toStdString();
        }
    }
    QStringList menuTitles;
    for (QAction *a : form->menuBar()->actions())
        menuTitles << a->text();
    // The menu bar holds exactly these four menus, in this order.
    EXPECT_EQ(menuTitles, QStringList({ u"&Pliki"_s, u"&Dokumenty"_s, u"&Widok"_s, u"Pomo&c"_s }));
    EXPECT_EQ(action(u"Koniecpracyzprogramem1"_s)->shortcut(), QKeySequence(u"Ctrl+Q"_s));
    EXPECT_TRUE(action(u"menuPokazPasekNarzedzi"_s)->isChecked());
    EXPECT_FALSE(action(u"menuPZ"_s)->isChecked());
}

TEST_F(FormMain, shouldLayTheToolBarAsDesigned)
{
    create();
    auto *panel = form->findChild<QFrame *>(u"Panel1"_s);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), 49);
    struct Button
    {
        QString name;
        QString caption;
        QString hint;
        int left;
        bool toggle;
    };
    // Each button is 77 by 47 at y 1. The exit button's left, panel width − 78, puts its right
    // edge at width − 2, because left + 77 − 1 = width − 2.
    const Button buttons[] = {
        { u"btnUtworzBaze"_s, u"Utwórz bazę"_s, u"Tworzy nową bazę materiałów z dokumentów PZ, RW i ZW"_s, 1,
            false },
        { u"btnPZ"_s, u"PZ"_s, u"Otwiera listę dokumentów PZ"_s, 180, true },
        { u"btnRW"_s, u"RW"_s, u"Otwiera listę dokumentów RW"_s, 256, true },
        { u"btnZW"_s, u"ZW"_s, u"Otwiera listę dokumentów ZW"_s, 332, true },
        { u"BitBtn1"_s, u"Wyjście"_s, u"Wyjście z programu"_s, panel->width() - 78, false },
    };
    for (const Button &b : buttons) {
        QToolButton *w = button(b.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->text(), b.caption);
        EXPECT_EQ(w->toolTip(), b.hint);
        EXPECT_EQ(w->geometry(), QRect(b.left, 1, 77, 47)) << b.name.toStdString();
        EXPECT_EQ(w->isCheckable(), b.toggle) << b.name.toStdString();
        EXPECT_TRUE(w->font().bold());
    }
    // The exit button stays at the right edge when the window narrows.
    form->resize(800, form->height());
    // settle() lets the resize be processed before the exit button's new position is read.
    settle();
    EXPECT_EQ(button(u"BitBtn1"_s)->geometry().right(), panel->width() - 2);
}

TEST_F(FormMain, shouldMirrorTheDocumentWindowsInButtonsMarksAndHeight)
{
    create();
    tick();
    ASSERT_EQ(form->frameGeometry().height(), 994);

    // Any program's window titled exactly "RW" counts.
    const WindowHandle foreign = desktop.openWindow(u"RW"_s);
    tick();
    EXPECT_TRUE(button(u"btnRW"_s)->isChecked());
    EXPECT_TRUE(action(u"menuRW"_s)->isChecked());
    EXPECT_FALSE(button(u"btnPZ"_s)->isChecked());
    EXPECT_FALSE(action(u"menuPZ"_s)->isChecked());
    EXPECT_FALSE(button(u"btnZW"_s)->isChecked());
    // With a document window the shell shrinks to its bars, and its maximum height is pinned to
    // that height.
    EXPECT_EQ(form->frameGeometry().height(), barsHeight());
    EXPECT_EQ(form->maximumHeight(), form->height()) << "cannot be made taller";

    desktop.closeWindow(foreign);
    tick();
    EXPECT_FALSE(button(u"btnRW"_s)->isChecked());
    EXPECT_FALSE(action(u"menuRW"_s)->isChecked());
    EXPECT_EQ(form->frameGeometry().height(), 994);
}

TEST_F(FormMain, shouldShrinkToCaptionAndMenuWithTheToolBarHidden)
{
    create();
    desktop.openWindow(u"ZW"_s);
    // The slot is called directly. A ZW window is open, so the shell is short, and without the
    // tool bar its height is barsHeight(false).
    form->menuPokazPasekNarzedziClick();
    tick();
    EXPECT_FALSE(action(u"menuPokazPasekNarzedzi"_s)->isChecked());
    EXPECT_FALSE(form->findChild<QFrame *>(u"Panel1"_s)->isVisible());
    EXPECT_EQ(form->frameGeometry().height(), barsHeight(false));

    // The menu item shows it again: the handler flips the mark once.
    action(u"menuPokazPasekNarzedzi"_s)->trigger();
    settle();
    EXPECT_TRUE(action(u"menuPokazPasekNarzedzi"_s)->isChecked());
    EXPECT_TRUE(form->findChild<QFrame *>(u"Panel1"_s)->isVisible());
    EXPECT_EQ(form->frameGeometry().height(), barsHeight(true));
}

TEST_F(FormMain, shouldTakeBackADraggedHeightOnTheNextTick)
{
    create();
    tick();
    // The window dragged shorter, then lower: the height follows the work area's bottom.
    form->resize(form->width(), 300);
    settle();
    tick();
    EXPECT_EQ(form->frameGeometry().height(), 994);
    form->move(0, 100);
    settle();
    tick();
    EXPECT_EQ(form->frameGeometry().top(), 100);
    EXPECT_EQ(form->frameGeometry().height(), 894);
}

TEST_F(FormMain, shouldCloseOnExitButtonAndMenuItem)
{
    // A fresh form is created for each control and dropped after the check.
    for (const QString &control : { u"BitBtn1"_s, u"Koniecpracyzprogramem1"_s }) {
        create();
        if (control == u"BitBtn1"_s)
            button(control)->click();
        else
            action(control)->trigger();
        settle();
        EXPECT_FALSE(form->isVisible()) << control.toStdString();
        form.reset();
    }
}

TEST_F(FormMain, shouldAskTheRunningProgramToCloseWhenTheShellEnds)
{
    create();
    runEmbedded(desktop, DocumentKind::ZW, appDir);
    // Destroying the shell is what sends ZW its close request.
    form.reset();
    EXPECT_EQ(messages(desktop), QStringList({ u"0 ZW close"_s }));
    EXPECT_EQ(desktop.findWindow(u"ZW"_s), 0u);
}

TEST_F(FormMain, shouldStartTheDisplaySettingsToolOrSayWhyNot)
{
    const QByteArray saved = qgetenv(kDisplaySettingsVariable);
    // The test writes the real environment variable, so when the test ends the guard puts back the
    // previous value, or removes the variable if it was unset.
    const auto restore = qScopeGuard([&] {
        if (saved.isNull())
            qunsetenv(kDisplaySettingsVariable);
        else
            qputenv(kDisplaySettingsVariable, saved);
    });
    struct Case
    {
        const char *setting;
        bool starts; // whether the desktop can start the program
        QString started;
        QString box; // empty: none
    };
    // The first case shows that the quoted part becomes one argument. In the second the path is
    // missing, so nothing is started and a box explains where else to change the resolution. In
    // the third, /bin/sh exists on the host but the simulated desktop cannot start it, so the
    // attempt is recorded and a failure box names the program.
    const Case cases[] = {
        { "/bin/sh -c \"echo ekran\"", true, u"0 /bin/sh -c echo ekran"_s, {} },
        // Not installed: nothing to start, and the user is told so.
        { "/nonexistent/display-tool", true, {},
            u"Nie znaleziono programu do zmiany rozdzielczości ekranu.\n"
            "Rozdzielczość można zmienić w ustawieniach ekranu środowiska graficznego."_s },
        // Installed, but it would not start.
        { "/bin/sh", false, u"0 /bin/sh "_s,
            u"Nie udało się uruchomić programu do zmiany rozdzielczości ekranu:\n/bin/sh"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        SimulatedDesktop d;
        // /bin/sh is registered as startable only in the cases that expect it to start.
        if (c.starts)
            d.addProgram(u"/bin/sh"_s, [](const QStringList &) { return SimulatedDesktop::ProgramRun {}; });
        qputenv(kDisplaySettingsVariable, c.setting);
        // The TElementy callback does nothing; this test needs none of its work.
        TFormMain shell(d, appDir, [](TElementy &, const QStringList &, int, int, int, QWidget *) {});
        MessageBoxAnswerer answerer;
        // An answer is set only when a box is expected, and the check below demands exactly one
        // box or none.
        if (!c.box.isEmpty())
            answerer.click(ModalResult::OK);

        QAction *item = shell.findChild<QAction *>(u"Zmianarozdzielczociekranu1"_s);
        ASSERT_NE(item, nullptr);
        item->trigger();

        EXPECT_EQ(starts(d).join(u'|'), c.started);
        ASSERT_EQ(answerer.seen().size(), c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(answerer.seen().front().text, c.box);
            EXPECT_EQ(answerer.seen().front().caption, u"Informacja"_s);
            EXPECT_EQ(answerer.seen().front().buttonNames, QStringList({ u"OK"_s }));
        }
    }
}

// ---- the document buttons ----

TEST_F(FormMain, shouldCloseRwThenStartAndPlacePz)
{
    installAll({ .closeAfterMs = 100 });
    create();
    runEmbedded(desktop, DocumentKind::RW, appDir);
    tick();
    ASSERT_TRUE(button(u"btnRW"_s)->isChecked());
    // The first row below the shell, where a placed document window's top goes.
    const int bottom = form->frameGeometry().bottom() + 1;
    // While the click is handled: no ticks, the other kinds disabled, the window disabled.
    bool quiet = true;
    // Checked on every pumped pass during the click: the timer stopped, the other kinds' buttons
    // and menu items disabled, and the whole window disabled.
    desktop.setOnProcessEvents([&] {
        quiet = quiet && !timer()->isActive() && !button(u"btnRW"_s)->isEnabled()
            && !button(u"btnZW"_s)->isEnabled() && !action(u"menuRW"_s)->isEnabled()
            && !action(u"menuZW"_s)->isEnabled() && !form->isEnabled();
    });

    button(u"btnPZ"_s)->click();

    desktop.setOnProcessEvents({});
    EXPECT_TRUE(quiet);
    // Trace: RW's close goes out at 0, one 520 ms wait follows, PZ starts at 520, one 1020 ms wait
    // for its window follows, and PZ is placed at 520 + 1020 = 1540.
    EXPECT_EQ(messages(desktop),
        QStringList({ u"0 RW close"_s,
            u"%1 PZ place 0,%2,1280,600"_s.arg(kHalfSecondWait + kSecondWait).arg(bottom) }));
    EXPECT_EQ(starts(desktop, appDir).last(), u"%1 pz embedded"_s.arg(kHalfSecondWait));
    EXPECT_TRUE(button(u"btnPZ"_s)->isChecked());
    // The click on PZ releases RW's button at once, without waiting for a tick.
    EXPECT_FALSE(button(u"btnRW"_s)->isChecked()) << "released by the click";
    EXPECT_TRUE(timer()->isActive());
    EXPECT_TRUE(button(u"btnRW"_s)->isEnabled());
    EXPECT_TRUE(action(u"menuZW"_s)->isEnabled());
    EXPECT_TRUE(form->isEnabled());
    // The place message takes effect only once the simulated program processes it, so the rect is
    // read after this.
    desktop.processEvents(); // the program handles its message
    EXPECT_EQ(desktop.windowRect(desktop.findWindow(u"PZ"_s)), QRect(0, bottom, 1280, 600));
}

TEST_F(FormMain, shouldPlaceBelowTheTallWindowFirstAndMoveUpOnTheNextTick)
{
    create();
    tick();
    ASSERT_EQ(form->frameGeometry().height(), 994);

    button(u"btnPZ"_s)->click();
    desktop.processEvents();
    const WindowHandle pz = desktop.findWindow(u"PZ"_s);
    // The shell is still 994 tall when PZ is placed, so PZ first goes to y 994.
    EXPECT_EQ(messages(desktop), QStringList({ u"1020 PZ place 0,994,1280,600"_s }));
    EXPECT_EQ(desktop.windowRect(pz), QRect(0, 994, 1280, 600));

    // The tick shrinks the shell; its resize moves the document window directly beneath.
    tick();
    const QRect shell = form->frameGeometry();
    EXPECT_EQ(shell.height(), barsHeight());
    ASSERT_FALSE(desktop.placements().empty());
    const SimulatedDesktop::Placement &last = desktop.placements().back();
    EXPECT_EQ(last.window, pz);
    EXPECT_EQ(placement(last), u"0,%1,1280,600"_s.arg(shell.bottom() + 1));
    EXPECT_EQ(last.insertAfter, WindowHandle(form->winId())) << "stacked directly below the shell";
    EXPECT_EQ(messages(desktop).size(), 1) << "followed directly, not by message";
}

TEST_F(FormMain, shouldOnlyPlaceAProgramThatAlreadyRuns)
{
    create();
    tick();
    // PZ came up between two ticks: its button still shows up.
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    ASSERT_FALSE(button(u"btnPZ"_s)->isChecked());
    button(u"btnPZ"_s)->click();
    EXPECT_EQ(desktop.startedPrograms().size(), 1u) << "not started a second time";
    EXPECT_EQ(messages(desktop), QStringList({ u"0 PZ place 0,994,1280,600"_s }));
    EXPECT_EQ(desktop.now(), 0);
}

TEST_F(FormMain, shouldToggleTheProgramFromTheMenu)
{
    create();
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    tick();
    ASSERT_TRUE(button(u"btnPZ"_s)->isChecked());

    action(u"menuPZ"_s)->trigger();
    EXPECT_FALSE(button(u"btnPZ"_s)->isChecked()) << "the menu item flips the button";
    EXPECT_EQ(messages(desktop), QStringList({ u"0 PZ close"_s }));
    EXPECT_EQ(desktop.findWindow(u"PZ"_s), 0u);

    action(u"menuPZ"_s)->trigger();
    EXPECT_TRUE(button(u"btnPZ"_s)->isChecked());
    // The clock stands at 520 from the close wait, so PZ starts then.
    EXPECT_EQ(starts(desktop, appDir).last(), u"520 pz embedded"_s);
    EXPECT_NE(desktop.findWindow(u"PZ"_s), 0u);
}

TEST_F(FormMain, shouldCloseEveryDocumentWindowWhenADownButtonIsReleased)
{
    create();
    runEmbedded(desktop, DocumentKind::RW, appDir);
    runEmbedded(desktop, DocumentKind::ZW, appDir); // against the rule, two run
    tick();
    ASSERT_TRUE(button(u"btnRW"_s)->isChecked());

    // Releasing the down RW button closes every document window, not just RW, in the order RW, ZW.
    button(u"btnRW"_s)->click();

    EXPECT_EQ(messages(desktop), QStringList({ u"0 RW close"_s, u"0 ZW close"_s }));
    EXPECT_TRUE(titles(desktop).isEmpty());
    tick();
    EXPECT_FALSE(button(u"btnZW"_s)->isChecked());
    // With no document window left, the shell grows back to 994.
    EXPECT_EQ(form->frameGeometry().height(), 994);
}

TEST_F(FormMain, shouldLeaveAProgramThatNeverClosesAfterFiveSeconds)
{
    installAll({ .closeAfterMs = kNever });
    create();
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    tick();
    button(u"btnPZ"_s)->click();
    // Ten close requests, one per 520 ms pass, take 5200 ms; then the shell gives up and is
    // enabled again.
    EXPECT_EQ(messages(desktop).size(), 10);
    EXPECT_EQ(desktop.now(), 10 * kHalfSecondWait);
    EXPECT_TRUE(form->isEnabled());
    tick();
    // PZ is still running, so the next tick keeps its button down.
    EXPECT_TRUE(button(u"btnPZ"_s)->isChecked()) << "it still runs";
}

TEST_F(FormMain, shouldKeepTheButtonDownUntilTheNextTickWhenNoWindowComes)
{
    installAll({ .openAfterMs = kNever });
    create();
    button(u"btnZW"_s)->click();
    // Five 1020 ms waits, 5100 ms in all, and no ZW window comes to be placed.
    EXPECT_EQ(desktop.now(), 5 * kSecondWait);
    EXPECT_TRUE(messages(desktop).isEmpty()) << "nothing to place";
    EXPECT_TRUE(button(u"btnZW"_s)->isChecked());
    tick();
    // Only the tick sees that no ZW window exists and releases the button.
    EXPECT_FALSE(button(u"btnZW"_s)->isChecked());
}

// ---- docking ----

TEST_F(FormMain, shouldMoveTheDocumentWindowAfterEveryMoveOfTheShell)
{
    create();
    runEmbedded(desktop, DocumentKind::RW, appDir);
    tick();
    const WindowHandle rw = desktop.findWindow(u"RW"_s);
    const int bars = barsHeight();

    form->move(100, 40);
    settle();
    // The document window takes the shell's left and width, sits one bars height below the top of
    // 40, and keeps its height of 600.
    EXPECT_EQ(desktop.windowRect(rw), QRect(100, 40 + bars, form->frameGeometry().width(), 600));

    // Partly off the screen's left edge: the document window keeps to the shell's edge.
    form->move(-20, 0);
    settle();
    const QRect shell = form->frameGeometry();
    ASSERT_LT(shell.left(), 0);
    EXPECT_EQ(desktop.windowRect(rw), QRect(shell.left(), bars, shell.width(), 600));
    // Both follows happen by direct placement; no message is posted.
    EXPECT_TRUE(desktop.postedMessages().empty());
}

TEST_F(FormMain, shouldParkTheDocumentWindowBelowTheDesktopWhenMinimised)
{
    desktop.setVirtualDesktopSize(QSize(1280, 1024));
    create();
    runEmbedded(desktop, DocumentKind::PZ, appDir);
    tick();
    const int width = form->frameGeometry().width();

    form->AppEventsMinimize();
    // Minimising parks PZ at y 1024, the bottom of the 1280 × 1024 virtual desktop, by a place
    // message.
    EXPECT_EQ(messages(desktop), QStringList({ u"0 PZ place 0,1024,%1,600"_s.arg(width) }));

    // The window's own minimise reaches the same handler.
    form->setWindowState(Qt::WindowMinimized);
    settle();
    EXPECT_EQ(messages(desktop).size(), 2);
    EXPECT_EQ(messages(desktop).last(), u"0 PZ place 0,1024,%1,600"_s.arg(width));
}

TEST_F(FormMain, shouldGiveAnEmptyDockRectWithoutADocumentWindow)
{
    create();
    // Preset to 1 so the test shows that GetDockRect overwrites every value with 0 when no
    // document window exists.
    qint16 left = 1;
    qint16 top = 1;
    qint16 width = 1;
    qint16 height = 1;
    form->GetDockRect(left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(0, 0, 0, 0));
    desktop.openWindow(u"ZW"_s, QRect(5, 5, 300, 420));
    tick();
    form->GetDockRect(left, top, width, height);
    // The rect's left, top and width differ from ZW's own 5, 5 and 300, while its height, 420, is
    // ZW's.
    EXPECT_EQ(QRect(left, top, width, height), QRect(0, barsHeight(), 1280, 420));
}

} // namespace
