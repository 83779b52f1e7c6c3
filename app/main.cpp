// mini Brevik: the shell of the document programs PZ, RW and ZW.

#include "app/program_end.h"
#include "base_window/material_base_window.h"
#include "data/codepage.h"
#include "data/file_names.h"
#include "platform/qt_platform_choice.h"
#include "platform/x11_desktop.h"
#include "shell/about_box.h"
#include "shell/app_dir.h"
#include "shell/app_help.h"
#include "shell/form_main.h"
#include "shell/help_book.h"
#include "shell/program_icon.h"
#include "shell/program_settings.h"
#include "shell/shell_command_line.h"
#include "shell/tool_tip_timing.h"
#include "shell/ustawienia_form.h"
#include "widgets/pol_dialogs.h"
#include "widgets/qt_polish.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QtGlobal>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The shell finds and moves the document programs' windows through X; without any
// display Qt would only abort.
bool displayAvailable()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true; // chosen by the caller, for instance offscreen
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return X11Desktop::connectTo(QString()) != nullptr;
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << file_names::fromNative(argv[i]);
    const ShellCommandLine commandLine = ParseShellCommandLine(arguments);
    if (const std::optional<int> answered = AnswerWithoutWindow(commandLine))
        return *answered;
    if (!displayAvailable()) {
        std::fputs("minibrevik: brak ekranu (DISPLAY) – okno nie może się otworzyć / no display (DISPLAY): "
                   "the window cannot open\n",
            stderr);
        return 1;
    }
    preferX11Platform();
    QApplication app(argc, argv);
    // Message boxes of the Custom kind take their caption from here.
    QApplication::setApplicationName(u"mini Brevik"_s);
    InstallQtPolishTranslations(app);
    SetDesktopIdentity();
    if (const QString problem = cp1250::codecProblem(); !problem.isEmpty()) {
        PolMessageBox(problem, MessageKind::Error, MessageButtonSet::OK, 0);
        return 1;
    }

    // The documents' folder; an installed copy keeps them apart from the programs.
    const QString appDir = AppDir();
    if (const QString problem = AppDirProblem(appDir); !problem.isEmpty()) {
        PolMessageBox(problem, MessageKind::Error, MessageButtonSet::OK, 0);
        return 1;
    }

    // Every help request by context number (the menu, F1, the boxes' "Pomoc") goes here.
    AppHelp help(ProgramDir() + HelpBook::kFolderName.toString());
    help.watchHelpKey(app);
    SetPolHelpHandler([&help](int helpContext) { help.HelpContext(helpContext); });
    // The application's hint timing; the settings dialog reads and stores it.
    ToolTipTiming hints(app);

    const std::unique_ptr<X11Desktop> desktop = X11Desktop::forApplication();
    // The base window keeps its layout in the program's settings, between openings.
    const auto showMaterialBase = [](TElementy &elements, const QStringList &exportFiles, int left, int top,
                                      int width, QWidget *mainWindow) {
        ShowMaterialBase(elements, exportFiles, left, top, width, mainWindow, OpenProgramSettings);
    };
    TFormMain form(*desktop, appDir, showMaterialBase);
    form.documentLink().setProgramDir(ProgramDir());
    // Made after the main window, in this order; the settings dialog stores the timing
    // when it is destroyed at the end of the process.
    TUstawieniaForm ustawieniaForm(hints);
    TAboutBox aboutBox;
    form.setShellDialogs({ &ustawieniaForm, &aboutBox, &help });
    // Only the main window's closing ends the program.
    const ProgramEnd programEnd(app, form);
    form.show();
    if (!commandLine.archive.isEmpty()) {
        QTimer::singleShot(
            0, &form, [&form, archive = commandLine.archive] { form.offerArchiveRestore(archive); });
    }
    const int result = app.exec();
    SetPolHelpHandler({});
    return result;
}
