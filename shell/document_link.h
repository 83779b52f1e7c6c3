#pragma once

#include "platform/desktop.h"
#include "platform/doc_messages.h"

#include <QPointer>
#include <QString>

class QWidget;

// The shell's side of the protocol with the document programs: starting them, finding
// their windows by title, and asking them by message to place their window or to close.
// It keeps no state about the programs: every decision looks at the desktop anew.
//
// The programs are started by absolute path from the application folder (or the folder
// of the programs, where that is another), so no other folder's program of the same name
// can stand in for them.
class DocumentLink final
{
public:
    // How many times StartDocumentProgram looks for the new window, a second apart.
    static constexpr int kStartChecks = 5;
    static constexpr int kStartWaitMs = 1000;
    // How many rounds of close requests CloseDocumentPrograms makes, half a second apart.
    static constexpr int kClosePasses = 10;
    static constexpr int kCloseWaitMs = 500;

    DocumentLink(Desktop &desktop, const QString &appDir);
    DocumentLink(const DocumentLink &) = delete;
    DocumentLink &operator=(const DocumentLink &) = delete;

    Desktop &desktop() const { return m_desktop; }
    const QString &appDir() const { return m_appDir; }
    // Where the programs lie when not in the application folder (an installed copy keeps
    // the documents apart from the programs); ends with a separator.
    void setProgramDir(const QString &programDir) { m_programDir = programDir; }
    // The application's main window, disabled during the waits; none until it exists.
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }
    QWidget *mainWindow() const { return m_mainWindow; }

    QString programPath(DocumentKind kind) const;

    bool IsDocumentOpen(DocumentKind kind) const;
    // Starts the program embedded and waits up to about five seconds for its window.
    // Nothing is reported when the window never comes.
    void StartDocumentProgram(DocumentKind kind);
    // Starts the program in export mode and returns at once: whether it could be started.
    bool StartExport(DocumentKind kind);
    void CloseDocumentProgram(DocumentKind kind);
    // One round of close requests, RW, ZW, PZ, without waiting for any of them to go.
    void PostCloseToDocumentPrograms();
    // Asks every running document program to close, in the order RW, ZW, PZ, once per
    // pass, until none is left or the passes run out; a program that stays is left.
    void CloseDocumentPrograms();
    // Closes the others and starts this one, unless its window is already there.
    void OpenDocumentProgram(DocumentKind kind);
    // The window to dock: PZ's if it exists, else RW's, else ZW's, else 0.
    WindowHandle DocumentWindow() const;
    // Posts WM_DOC_PLACE with the four values to DocumentWindow, if there is one.
    void PlaceDocumentWindow(int left, int top, int width, int height);

private:
    void setMainWindowEnabled(bool enabled);

    Desktop &m_desktop;
    QString m_appDir;
    QString m_programDir;
    QPointer<QWidget> m_mainWindow;
};
