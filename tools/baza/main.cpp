// minibrevik-baza: the material base without a window, for scripts and tests.
#include "tools/baza/baza_options.h"
#include "tools/baza/baza_run.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <memory>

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
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const BazaParseResult parsed = parseBazaArguments(QCoreApplication::arguments().mid(1));
    if (!parsed.error.isEmpty()) {
        printError(QStringLiteral("minibrevik-baza: %1 (zobacz --help)\n").arg(parsed.error));
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(bazaHelpText().toUtf8().constData(), stdout);
        return 0;
    }

    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    QString messages;
    const int code = runBaza(parsed.options, out, messages);
    out.flush();
    if (code != 0)
        printError(QStringLiteral("minibrevik-baza: ") + messages);
    else
        printError(messages);
    return code;
}
