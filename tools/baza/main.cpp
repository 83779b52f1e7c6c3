// minibrevik-baza: the material base without a window, for scripts and tests.
#include "tools/baza/baza_options.h"
#include "tools/baza/baza_run.h"

#include "base_window/material_base_window.h"
#include "data/codepage.h"
#include "data/elementy.h"
#include "data/errors.h"
#include "data/file_names.h"
#include "output/byte_sink.h"
#include "shell/program_settings.h"
#include "shell/program_version.h"
#include "widgets/qt_polish.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

void printError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

// Painting a report needs fonts, and so a GUI application; without a display it
// runs on the offscreen platform.
bool needsGui(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "pdf") == 0 || qstrcmp(argv[i], "--okno") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (needsGui(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        // Message boxes take their caption from the application's name.
        QCoreApplication::setApplicationName(QStringLiteral("mini Brevik"));
        InstallQtPolishTranslations(*app);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (const QString problem = cp1250::codecProblem(); !problem.isEmpty()) {
        printError(QStringLiteral("minibrevik-baza: ") + problem + QLatin1Char('\n'));
        return 1;
    }
    // The arguments as bytes: a file name that is not valid in the locale's encoding
    // must still name its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << file_names::fromNative(argv[i]);
    const BazaParseResult parsed = parseBazaArguments(arguments);
    if (!parsed.error.isEmpty()) {
        printError(QStringLiteral("minibrevik-baza: %1 (zobacz --help)\n").arg(parsed.error));
        return 2;
    }
    if (parsed.options.version) {
        std::fputs(VersionLine(u"minibrevik-baza").toUtf8().constData(), stdout);
        return 0;
    }
    if (parsed.options.help) {
        std::fputs(bazaHelpText().toUtf8().constData(), stdout);
        return 0;
    }

    if (parsed.options.window) {
        // The window as the shell opens it, over the top of the work area.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        TElementy elements;
        try {
            // The window keeps its layout in the program's settings, as in the program.
            ShowMaterialBase(elements, parsed.options.files, area.x(), area.y(), qMin(area.width(), 1100),
                nullptr, OpenProgramSettings);
        } catch (const UserError &error) {
            printError(QStringLiteral("minibrevik-baza: ") + error.message() + QLatin1Char('\n'));
            return 1;
        }
        return 0;
    }

    // A reader that went away is a write error to report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    DescriptorSink out(STDOUT_FILENO, QStringLiteral("standardowego wyjścia"));
    QString messages;
    const int code = runBaza(parsed.options, out, messages);
    if (code != 0)
        printError(QStringLiteral("minibrevik-baza: ") + messages);
    else
        printError(messages);
    return code;
}
