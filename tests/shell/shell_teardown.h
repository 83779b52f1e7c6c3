#pragma once

#include "platform/doc_messages.h"
#include "platform/x11_desktop.h"
#include "tests/platform/wait_until.h"

#include <QProcess>

#include <algorithm>

// The end of a test that started the shell on an X server: the shell is ended, and
// whatever document program is left is told to go, as the shell would tell it.
inline void endShellAndDocumentPrograms(QProcess &shell, X11Desktop *desktop)
{
    if (shell.state() != QProcess::NotRunning) {
        shell.terminate();
        if (!shell.waitForFinished(5000))
            shell.kill();
        shell.waitForFinished(5000);
    }
    if (!desktop)
        return;
    for (const DocumentKind kind : kDocumentKinds) {
        if (const WindowHandle window = desktop->findWindow(documentTitle(kind)))
            desktop->postMessage(window, WM_DOC_CLOSE, 0, 0);
    }
    waitUntil([desktop] {
        return std::none_of(kDocumentKinds.begin(), kDocumentKinds.end(),
            [desktop](DocumentKind kind) { return desktop->findWindow(documentTitle(kind)) != 0; });
    });
}
