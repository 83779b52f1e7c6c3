// minibrevik-baza: the material base without a window, for scripts and tests.
#include "tools/baza/baza_options.h"
#include "tools/baza/baza_run.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

void printError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const BazaParseResult parsed = parseBazaArguments(app.arguments().mid(1));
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
