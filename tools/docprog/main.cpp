// Stand-in for the three document programs (pz, rw, zw): one program that takes its kind
// from its file name, lists that kind's documents in a window the shell docks, and
// exports them for the material base.

#include "platform/doc_messages.h"
#include "platform/qt_platform_choice.h"
#include "platform/window_message_receiver.h"
#include "shell/app_dir.h"
#include "shell/program_version.h"
#include "tools/docprog/doc_kind.h"
#include "tools/docprog/doc_positions.h"
#include "tools/docprog/doc_window.h"
#include "tools/docprog/docprog_options.h"
#include "tools/docprog/export_job.h"
#include "tools/docprog/export_lines.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStringEncoder>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

enum ExitCode
{
    kOk = 0,
    kExportFailed = 1,
    kBadArguments = 2,
    kExportAbandoned = 3,
};

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void printWarnings(const LoadedDocuments &documents)
{
    for (const QString &warning : documents.warnings)
        printError(warning);
}

QList<QByteArray> exportLines(const QString &appDir, DocumentKind kind)
{
    const LoadedDocuments documents = loadDocuments(appDir, kind);
    printWarnings(documents);
    QList<QByteArray> lines { encodeExportLine(exportTitleLine(kind, QDateTime::currentDateTime())) };
    int lp = 0;
    for (const DocPosition &position : documents.positions)
        lines.append(encodeExportLine(exportLine(++lp, kind, position)));
    return lines;
}

// How long an embedded window waits for its first placement before it shows itself: the
// shell places it within about a second of finding it.
constexpr int kShowUnplacedAfterMs = 2000;

// Shows the window after the configured delay (or never).
void showLater(const DocProgOptions &options, DocWindow *window, std::function<void()> shown)
{
    if (!window) {
        QTimer::singleShot(options.openDelayMs, qApp, std::move(shown));
        return;
    }
    QTimer::singleShot(options.openDelayMs, window, [window, shown = std::move(shown)] {
        window->show();
        shown();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application object, which needs a display.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            std::fputs(docProgHelp().toUtf8().constData(), stdout);
            return kOk;
        }
        if (qstrcmp(argv[i], "--version") == 0) {
            std::fputs(
                VersionLine(QFileInfo(QFile::decodeName(argv[0])).fileName()).toUtf8().constData(), stdout);
            return kOk;
        }
    }
    preferX11Platform();
    QApplication app(argc, argv);
    // Without the codec every export line would come out wrong without a word.
    if (!QStringEncoder("windows-1250").isValid()) {
        printError(u"Qt nie ma kodowania windows-1250: eksport jest niemożliwy."_s);
        return kExportFailed;
    }
    // argv[0], not the resolved executable: a link named "rw" is an RW program.
    const QString programPath = QString::fromLocal8Bit(argv[0]);
    QStringList arguments = app.arguments().mid(1);
    // Sets MB_APP_DIR, which AppDir reads.
    if (const QString problem = TakeAppDirOption(arguments); !problem.isEmpty()) {
        printError(problem);
        return kBadArguments;
    }
    const ParsedOptions parsed
        = parseDocProgOptions(arguments, programPath, QProcessEnvironment::systemEnvironment());
    if (!parsed.options) {
        printError(parsed.error);
        printError(docProgUsage());
        return kBadArguments;
    }
    const DocProgOptions options = *parsed.options;
    const QString appDir = AppDir();

    // Every way out sets its own exit code; closing a window must not quit with another.
    app.setQuitOnLastWindowClosed(false);
    if (options.lifetimeMs >= 0)
        QTimer::singleShot(options.lifetimeMs, &app, [] { QCoreApplication::exit(kOk); });

    if (options.mode == DocMode::Embedded) {
        const LoadedDocuments documents = loadDocuments(appDir, options.kind);
        printWarnings(documents);
        QPointer<DocWindow> window
            = options.noWindow ? nullptr : DocWindow::forList(options.kind, documents.positions);
        if (window) {
            // Closed by the user through its frame.
            QObject::connect(window, &QObject::destroyed, &app, [] { QCoreApplication::exit(kOk); });
        }
        const WindowMessageReceiver receiver([&](quint32 message, quint32 wParam, quint32 lParam) {
            if (message == WM_DOC_PLACE && window) {
                window->placeOuter(unpackDocPlace(wParam, lParam));
            } else if (message == WM_DOC_CLOSE && !options.ignoreClose) {
                if (window)
                    window->close();
                QCoreApplication::exit(kOk);
            }
        });
        // Out of sight until the shell has placed it, so that it never shows undocked.
        QTimer::singleShot(options.openDelayMs, &app, [&window] {
            if (window)
                window->showAwaitingPlacement(kShowUnplacedAfterMs);
        });
        const int code = app.exec();
        delete window.data();
        return code;
    }

    const QString fileName = exportFileName(options.kind);
    ExportJob job(QDir(appDir).filePath(fileName), options.exportMs);
    QPointer<DocWindow> window = options.noWindow ? nullptr : DocWindow::forExport(options.kind, fileName);
    bool finished = false;
    const auto abandon = [&job, &finished] {
        if (finished)
            return;
        finished = true;
        job.abandon();
        QCoreApplication::exit(kExportAbandoned);
    };
    QObject::connect(&job, &ExportJob::progress, &app, [&window](int written, int total) {
        if (window)
            window->setExportProgress(written, total);
    });
    // The window closes only when the file is complete: the shell waits for it to go.
    QObject::connect(&job, &ExportJob::finished, &app, [&window, &finished](bool ok, const QString &error) {
        finished = true;
        if (!ok)
            printError(u"eksport nieudany: %1"_s.arg(error));
        if (window)
            window->close();
        QCoreApplication::exit(ok ? kOk : kExportFailed);
    });
    if (window) {
        // Closed by the user before the end: the export is given up and the old file stays.
        QObject::connect(window, &QObject::destroyed, &app, abandon);
    }
    const WindowMessageReceiver receiver([&](quint32 message, quint32, quint32) {
        if (message == WM_DOC_CLOSE && !options.ignoreClose) {
            if (window)
                window->close();
            abandon();
        }
    });
    // The documents are read once the window is up, so the window is there as early as
    // possible for the shell, which takes a missing window for a finished export.
    showLater(options, window, [&job, &options, &appDir] { job.start(exportLines(appDir, options.kind)); });
    const int code = app.exec();
    delete window.data();
    return code;
}
