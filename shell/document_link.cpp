/*
 * Carries out DocumentLink through the Desktop interface: windows are found by exact title,
 * programs are started by path, and close and place requests are posted as messages without
 * waiting for replies. The waits go through SleepPumped so events keep being handled, and the main
 * window, when one is set, is disabled for as long as they last.
 */
#include "shell/document_link.h"

#include "platform/doc_messages.h"
#include "platform/sleep_pumped.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace {
// Differs from kDocumentKinds (PZ, RW, ZW); it is also the set checked for programs still open.
constexpr std::array<DocumentKind, 3> kCloseOrder { DocumentKind::RW, DocumentKind::ZW, DocumentKind::PZ };
}

DocumentLink::DocumentLink(Desktop &desktop, const QString &appDir)
    : m_desktop(desktop)
    , m_appDir(appDir)
{ }

QString DocumentLink::programPath(DocumentKind kind) const
{
    // An empty program folder means the application folder; the plain concatenation needs the
    // folder to end with a separator.
    return (m_programDir.isEmpty() ? m_appDir : m_programDir) + documentProgram(kind);
}

bool DocumentLink::IsDocumentOpen(DocumentKind kind) const
{
    return m_desktop.findWindow(documentTitle(kind)) != 0;
}

void DocumentLink::StartDocumentProgram(DocumentKind kind)
{
    m_desktop.startProgram(programPath(kind), { embeddedArgument() }, ShowMode::Normal);
    setMainWindowEnabled(false);
    // The window is looked for before each sleep, so a window already present ends the loop
    // without any wait.
    for (int check = 0; check < kStartChecks; ++check) {
        if (IsDocumentOpen(kind))
            break;
        SleepPumped(m_desktop, kStartWaitMs);
    }
    setMainWindowEnabled(true);
}

bool DocumentLink::StartExport(DocumentKind kind)
{
    return m_desktop.startProgram(programPath(kind), { exportArgument() }, ShowMode::Normal);
}

void DocumentLink::CloseDocumentProgram(DocumentKind kind)
{
    if (const WindowHandle window = m_desktop.findWindow(documentTitle(kind)))
        m_desktop.postMessage(window, WM_DOC_CLOSE, 0, 0);
}

void DocumentLink::PostCloseToDocumentPrograms()
{
    for (const DocumentKind kind : kCloseOrder)
        CloseDocumentProgram(kind);
}

void DocumentLink::CloseDocumentPrograms()
{
    setMainWindowEnabled(false);
    for (int pass = 0; pass < kClosePasses; ++pass) {
        PostCloseToDocumentPrograms();
        // Requests are posted again on every pass; the check right after posting ends the loop
        // once no window is left, so the ten passes sleep about five seconds at most.
        const bool anyLeft = std::any_of(kCloseOrder.begin(), kCloseOrder.end(),
            [this](DocumentKind kind) { return IsDocumentOpen(kind); });
        if (!anyLeft)
            break;
        SleepPumped(m_desktop, kCloseWaitMs);
    }
    setMainWindowEnabled(true);
}

void DocumentLink::OpenDocumentProgram(DocumentKind kind)
{
    if (IsDocumentOpen(kind))
        return;
    CloseDocumentPrograms();
    StartDocumentProgram(kind);
}

WindowHandle DocumentLink::DocumentWindow() const
{
    for (const DocumentKind kind : kDocumentKinds) {
        if (const WindowHandle window = m_desktop.findWindow(documentTitle(kind)))
            return window;
    }
    return 0;
}

void DocumentLink::PlaceDocumentWindow(int left, int top, int width, int height)
{
    const WindowHandle window = DocumentWindow();
    if (!window)
        return;
    // The four values are packed into the message's two parameters.
    const DocPlaceParams params = packDocPlace(left, top, width, height);
    m_desktop.postMessage(window, WM_DOC_PLACE, params.wParam, params.lParam);
}

void DocumentLink::setMainWindowEnabled(bool enabled)
{
    // Skipped when no main window is set or it has been destroyed, since m_mainWindow is a
    // QPointer.
    if (m_mainWindow)
        m_mainWindow->setEnabled(enabled);
}
