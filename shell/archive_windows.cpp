/*
 * Puts the document archive's and the ZIP component's requests on screen: each interface method
 * turns into a Polish message box, a Qt file dialog or a progress form whose parent is the main
 * window. The save dialog is a subclass that checks the chosen folder inside the dialog itself.
 * Closing the document programs goes through the link, and the titles of programs still open
 * afterwards are reported back.
 */
#include "shell/archive_windows.h"

#include "shell/document_link.h"
#include "shell/progress_form.h"
#include "widgets/pol_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Both dialogs offer these two filters, the archive pattern first.
const QStringList kArchiveFilters { u"pliki archiwum (*.rga)"_s, u"wszystkie pliki (*)"_s };

// The save dialog requires an existing folder: a name typed into one that is not there
// keeps the user in the dialog, before any document program is closed.
class ArchiveSaveDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.first());
            // A chosen folder passes, and so does a file whose parent folder exists; for example,
            // /tmp/x/a.rga is refused when /tmp/x does not exist.
            if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
                PolMessageBox(u"Folder „%1” nie istnieje.\nWybierz istniejący folder."_s.arg(
                                  QDir::toNativeSeparators(chosen.absolutePath())),
                    MessageKind::Warning, MessageButtonSet::OK, 0);
                // Returning without the base accept keeps the dialog open for another choice.
                return;
            }
        }
        QFileDialog::accept();
    }
};

// The ZIP component's boxes: the application title as caption, the information icon.
int componentBox(const QString &text, MessageButtons buttons)
{
    // The form is owned here and destroyed after exec returns; its caption is replaced with the
    // application name.
    const std::unique_ptr<TMessageForm> form = CreatePolMessageForm(text, MessageKind::Information, buttons);
    form->setWindowTitle(QApplication::applicationName());
    return form->exec();
}

std::optional<QString> runFileDialog(QFileDialog &dialog)
{
    // None when the dialog is cancelled or nothing is selected; otherwise the first selected path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace

ArchiveWindows::ArchiveWindows(DocumentLink &link, QWidget *mainWindow)
    : m_link(link)
    , m_mainWindow(mainWindow)
{ }

std::unique_ptr<ZipProgressWindow> ArchiveWindows::createProgressWindow(std::function<void()> cancel)
{
    // The cancel callback goes to the progress form; the parent is null once the main window is
    // gone, since m_mainWindow is a QPointer.
    return std::make_unique<TProgressForm>(m_mainWindow, std::move(cancel));
}

void ArchiveWindows::componentInformation(const QString &text)
{
    componentBox(text, MessageButtonSet::OK);
}

bool ArchiveWindows::askOkCancel(const QString &text)
{
    // True only for OK; any other result of the box gives false.
    return componentBox(text, MessageButton::OK | MessageButton::Cancel) == ModalResult::OK;
}

void ArchiveWindows::information(const QString &text)
{
    PolInfoBox(text);
}

void ArchiveWindows::processEvents()
{
    QCoreApplication::processEvents();
}

bool ArchiveWindows::askYesNo(const QString &question)
{
    return PolMessageBox(question, MessageKind::Confirmation, MessageButtonSet::YesNo, 0) == ModalResult::Yes;
}

std::optional<QString> ArchiveWindows::chooseArchiveToSave(const QString &folder, const QString &proposedPath)
{
    // Qt's own dialog, so that it speaks Polish with Qt's translations and tests can
    // answer it. It asks before overwriting, and ours needs an existing folder.
    ArchiveSaveDialog dialog(m_mainWindow, QString(), folder);
    dialog.setObjectName(u"SaveArchiwumDialog"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(kArchiveFilters);
    dialog.setDefaultSuffix(u"rga"_s);
    // The proposed path fills the name field, and the default suffix adds .rga to a name typed
    // without one.
    dialog.selectFile(proposedPath);
    dialog.setSizeGripEnabled(true);
    return runFileDialog(dialog);
}

std::optional<QString> ArchiveWindows::chooseArchiveToOpen(const QString &folder)
{
    QFileDialog dialog(m_mainWindow, QString(), folder);
    dialog.setObjectName(u"OpenArchiwumDialog"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only an existing file can be accepted, so this dialog needs no folder check.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(kArchiveFilters);
    dialog.setDefaultSuffix(u"rga"_s);
    dialog.setSizeGripEnabled(true);
    return runFileDialog(dialog);
}

QStringList ArchiveWindows::closeDocumentPrograms()
{
    m_link.CloseDocumentPrograms();
    QStringList open;
    // Checked after the close attempt, in kDocumentKinds order PZ, RW, ZW; an empty list means no
    // program is still open.
    for (const DocumentKind kind : kDocumentKinds) {
        if (m_link.IsDocumentOpen(kind))
            open.append(documentTitle(kind));
    }
    return open;
}
