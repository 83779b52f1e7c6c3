/*
 * Gives shell tests a TFormMain on a SimulatedDesktop whose application folder is a fresh
 * temporary directory, and records each call the form makes to show the base. A test installs
 * programs or lets create install all of them with default timings, may set onShowBase, and then
 * calls create. After that, tick drives the button timer by hand, and settle delivers pending
 * events. The lookup helpers find children by object name and report a missing one as a test
 * failure at the lookup.
 */
#pragma once

#include "data/elementy.h"
#include "shell/app_dir.h"
#include "shell/form_main.h"
#include "tests/shell/simulated_shell.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The main window on a simulated desktop, in a temporary application folder. The work
// area leaves a 30-pixel panel at the bottom of a 1280 x 1024 screen.
class FormMainFixture : public ::testing::Test
{
protected:
    // A snapshot taken inside the callback. timerActive and time record whether the button timer
    // was still running and when the call came on the simulated clock.
    struct BaseCall
    {
        QStringList exportFiles;
        int left = 0;
        int top = 0;
        int width = 0;
        QWidget *mainWindow = nullptr;
        int elementCount = -1;
        bool timerActive = true;
        qint64 time = 0;
    };

    // appDir carries a trailing separator, so path() can simply append file names.
    FormMainFixture()
        : appDir(IncludeBackslash(folder.path()))
    { }

    // Makes and shows the window; the programs are installed first unless the test did.
    void create()
    {
        // installAll({}) gives every program default timings. A test that installed only some
        // programs keeps just those.
        if (!programsInstalled)
            installAll({});
        form = std::make_unique<TFormMain>(desktop, appDir,
            [this](
                TElementy &elements, const QStringList &files, int left, int top, int width, QWidget *main) {
                baseCalls.push_back(
                    { files, left, top, width, main, elements.Count(), timer()->isActive(), desktop.now() });
                if (onShowBase)
                    onShowBase();
            });
        form->show();
        settle();
    }

    void install(DocumentKind kind, SimulatedDesktop::DocumentProgramTimings timings)
    {
        simulated_shell::installProgram(desktop, kind, std::move(timings), appDir);
        programsInstalled = true;
    }
    void installAll(const SimulatedDesktop::DocumentProgramTimings &timings)
    {
        simulated_shell::installPrograms(desktop, timings, appDir);
        programsInstalled = true;
    }

    // Delivers the window's pending move and resize events.
    static void settle()
    {
        // Several rounds, so that events posted while others are handled are delivered too.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    void tick()
    {
        form->TimerPrzyciskiTimer();
        settle();
    }

    QToolButton *button(const QString &name) const
    {
        auto *b = form->findChild<QToolButton *>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    }
    QAction *action(const QString &name) const
    {
        auto *a = form->findChild<QAction *>(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    QTimer *timer() const { return form->findChild<QTimer *>(QStringLiteral("TimerPrzyciski")); }
    QString path(const QString &name) const { return appDir + name; }

    // The height of caption, menu and tool bar (+1), frame included.
    int barsHeight(bool withToolBar = true) const
    {
        const int frame = form->frameGeometry().height() - form->height();
        // 49 is taken as the tool bar's height and 1 as the pixel below it. For example, a
        // 20-pixel frame and a 25-pixel menu give 95, or 45 without the tool bar.
        return frame + form->menuBar()->height() + (withToolBar ? 49 + 1 : 0);
    }

    QTemporaryDir folder;
    QString appDir;
    SimulatedDesktop desktop { QRect(0, 0, 1280, 994), QSize(1280, 1024) };
    std::unique_ptr<TFormMain> form;
    std::vector<BaseCall> baseCalls;
    std::function<void()> onShowBase;
    bool programsInstalled = false;
};
