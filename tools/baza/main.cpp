// minibrevik-baza: the material base without a window, for scripts and tests.
#include "tools/baza/baza_options.h"
#include "tools/baza/baza_run.h"

#include "base_window/material_base_window.h"
#include "base_window/saved_view_file.h"
#include "base_window/saved_view_list.h"
#include "base_window/saved_view_store.h"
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
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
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

// The saved view of that name, from the exported file when one is given, else from the
// program's settings. 0 when found; else the exit code, the reason printed: 1 for a file
// that cannot be read, 2 for a name not found.
int findSavedView(const QString &name, const QString &viewsFile, std::optional<SavedView> &found)
{
    QList<SavedView> views;
    if (!viewsFile.isEmpty()) {
        try {
            views = ImportSavedViews(viewsFile);
        } catch (const UserError &error) {
            printError(QStringLiteral("minibrevik-baza: ") + error.message() + QLatin1Char('\n'));
            return 1;
        }
    } else {
        SavedViewsRead read = ReadSavedViews(*OpenProgramSettings());
        for (const QString &notice : std::as_const(read.notices))
            printError(QStringLiteral("minibrevik-baza: uwaga: ") + notice + QLatin1Char('\n'));
        views = std::move(read.views);
    }
    const SavedViewList list(views);
    if (const SavedView *view = list.find(name)) {
        found = *view;
        return 0;
    }
    const QString where = viewsFile.isEmpty()
        ? QStringLiteral("w ustawieniach programu")
        : QStringLiteral("w pliku „%1”").arg(QDir::toNativeSeparators(viewsFile));
    printError(QStringLiteral("minibrevik-baza: nie ma zapisanego widoku „%1” %2 (zobacz --help)\n")
                   .arg(name, where));
    return 2;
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
    BazaParseResult parsed = parseBazaArguments(arguments);
    if (parsed.error.isEmpty() && !parsed.options.viewName.isEmpty() && !parsed.options.help
        && !parsed.options.version) {
        // The view first, the options over it.
        std::optional<SavedView> view;
        if (const int code = findSavedView(parsed.options.viewName, parsed.options.viewsFile, view);
            code != 0)
            return code;
        parsed = parseBazaArguments(arguments, bazaOptionsFromView(*view));
    }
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
