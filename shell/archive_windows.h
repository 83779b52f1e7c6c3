#pragma once

#include "archive/document_archive.h"
#include "archive/zip_user_interface.h"

#include <QPointer>
#include <QWidget>

class DocumentLink;

// The document archive on the screen: the Polish message boxes, the two file dialogs
// ("SaveArchiwumDialog", "OpenArchiwumDialog"), the ZIP component's progress window and
// boxes, and the closing of the document programs through the link.
class ArchiveWindows final : public ZipUserInterface, public DocumentArchiveUi
{
public:
    ArchiveWindows(DocumentLink &link, QWidget *mainWindow);

    // ZipUserInterface
    std::unique_ptr<ZipProgressWindow> createProgressWindow(std::function<void()> cancel) override;
    void componentInformation(const QString &text) override;
    bool askOkCancel(const QString &text) override;
    void processEvents() override;

    // DocumentArchiveUi
    bool askYesNo(const QString &question) override;
    // The Polish notice (PolInfoBox); a cancel is told here too, not as an error.
    void information(const QString &text) override;
    std::optional<QString> chooseArchiveToSave(const QString &folder, const QString &proposedPath) override;
    std::optional<QString> chooseArchiveToOpen(const QString &folder) override;
    QStringList closeDocumentPrograms() override;

private:
    DocumentLink &m_link;
    QPointer<QWidget> m_mainWindow;
};
