// minibrevik-archiwum: the document archive for scheduled backups and scripts.
#include "tools/archiwum/archiwum_run.h"

#include "platform/x11_desktop.h"
#include "shell/app_dir.h"
#include "shell/document_link.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QWidget> // the link keeps a QPointer to the main window

#include <cstdio>

namespace {

// With a display, open document programs are asked to close first, as the shell does;
// without one no document program can be open.
QStringList closeDocumentPrograms(const QString &appDir)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    const std::unique_ptr<X11Desktop> desktop = X11Desktop::connectTo(QString());
    if (!desktop)
        return {};
    DocumentLink link(*desktop, appDir);
    link.CloseDocumentPrograms();
    QStringList open;
    for (const DocumentKind kind : kDocumentKinds) {
        if (link.IsDocumentOpen(kind))
            open.append(documentTitle(kind));
    }
    return open;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mini Brevik"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return archiwum::run(QCoreApplication::arguments().mid(1), AppDir, closeDocumentPrograms, out, err);
}
