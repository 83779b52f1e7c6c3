#pragma once

#include "data/errors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TZip;

// The user pressed "Anuluj": not an error but the user's choice, shown in an information
// box. The message says what was left as it was and what had already been written.
class ArchiveCancelled final : public UserError
{
public:
    using UserError::UserError;
};

// What the document archive commands need from the user and from the desktop.
class DocumentArchiveUi
{
public:
    virtual ~DocumentArchiveUi() = default;

    // A confirmation box with "Tak" and "Nie": true for "Tak".
    virtual bool askYesNo(const QString &question) = 0;
    // An information box captioned with the application title.
    virtual void information(const QString &text) = 0;
    // The save dialog, opened in `folder` with `proposedPath` filled in; none: cancelled.
    virtual std::optional<QString> chooseArchiveToSave(const QString &folder, const QString &proposedPath)
        = 0;
    // The open dialog, opened in `folder`; none: cancelled.
    virtual std::optional<QString> chooseArchiveToOpen(const QString &folder) = 0;
    // Asks the document programs to close and waits for them; returns the window titles
    // of those still open ("PZ", ...).
    virtual QStringList closeDocumentPrograms() = 0;

protected:
    DocumentArchiveUi() = default;
    DocumentArchiveUi(const DocumentArchiveUi &) = delete;
    DocumentArchiveUi &operator=(const DocumentArchiveUi &) = delete;
};

// The document programs' fifteen data files as one set: archived into a ZIP file,
// restored from one after a safety copy, or started afresh. The three commands of the
// "Pliki" menu, and the steps they are made of (also run by the command-line tool).
//
// At every moment of a command, killed or not, each document is in its place (old or
// new, never a part) or byte for byte in an archive that was read back after writing.
// So: no document is deleted or replaced before a copy of the whole set has been written
// to the disk and read back equal (every existing document, the same size and CRC-32,
// and no entry of one that does not exist); a restore first extracts everything into
// temporary files and checks that every document can be replaced, then renames each over
// its document, and deletes the documents the archive does not hold only at the end;
// nothing happens while a document program is still open or another archive command
// works on the same folder.
class DocumentArchive final
{
public:
    using Clock = std::function<QDateTime()>;

    static const QStringList &DocumentFiles();
    static constexpr const char16_t *kUserArchiveComment = u"Archiwum programu %s wersja %s utworzone %s";
    static constexpr const char16_t *kSafetyCopyComment
        = u"Kopia bezpieczeństwa programu %s wersja %s utworzona %s";
    static constexpr const char16_t *kBeforeRestoreComment
        = u"Dokumenty sprzed odtworzenia kopii bezpieczeństwa, program %s wersja %s, zapisane %s";
    // Restoring the safety copy keeps the set it replaces in an archive of its own, named
    // by the date and time; this many of them are kept, the oldest removed.
    static constexpr int kKeptGenerations = 5;

    // What a restore did beside restoring.
    struct RestoreOutcome
    {
        // Entries of the archive that are not documents, left in it, as stored.
        QStringList others;
        // Documents whose entries could not be extracted: "pz.tbl (plik zaszyfrowany)".
        QStringList notRestored;
        // The archive that keeps the replaced documents; empty when there were none.
        QString keptIn;
    };

    // `appDir` ends with a separator. The clock gives "now" for names and comments.
    DocumentArchive(TZip &zip, const QString &appDir, DocumentArchiveUi &ui, Clock clock = {});
    DocumentArchive(const DocumentArchive &) = delete;
    DocumentArchive &operator=(const DocumentArchive &) = delete;

    // The archive folder of an application folder (ending with a separator).
    static QString archiveFolderOf(const QString &appDir);
    QString archiveFolder() const;
    QString proposedArchiveName() const;
    QString safetyCopyPath() const;
    // The archive that a restore of the safety copy would keep the current set in now.
    QString beforeRestorePath() const;
    // The comment format filled with the program's name, its version and the date and
    // time ("4.2.2003 14:05:33").
    QString commentText(const QString &format) const;

    // "Archiwizuj": true when the archive was written.
    bool menuArchiwizujClick();
    // "Odtwórz zarchiwizowane dokumenty".
    void menuOdtworzZArchiwumClick();
    // The same for an archive already chosen (an archive the program was started with):
    // the question, and only on "Tak" the restore and its notice.
    void offerRestore(const QString &path);
    // "Nowe dokumenty".
    void menuNoweDokumentyClick();

    // The steps. Each raises an error (UserError) and leaves the documents as they were
    // when it cannot do its whole work.
    // Closes the document programs and archives the set into `path`.
    void createArchive(const QString &path);
    // Closes the programs, keeps the current set in the safety copy (or, when `path` is
    // the safety copy, in a dated archive of its own) and restores the documents of `path`.
    RestoreOutcome restoreArchive(const QString &path);
    // Closes the programs, writes the safety copy (unless a named archive written just
    // before is given), checks it and deletes the set.
    void newDocuments(const std::optional<QString> &namedArchive = std::nullopt);

    // Writes the existing documents into the archive at `path` (through a symbolic link
    // to where it leads), leaving no entry of a document that does not exist; entries of
    // other files stay. False when the user cancelled before the archive was replaced: it
    // is as it was (a new one is removed). A cancel that came later leaves it written and
    // the component's Cancelled set.
    bool WriteDocumentsArchive(const QString &path, const QString &commentFormat);
    // Reads the archive back: it holds exactly the documents that exist, one entry each,
    // the one a restore would take, with the same size and CRC-32. Raises an error naming
    // what differs. A cancel returns with the component's Cancelled set.
    void verifyDocumentsArchive(const QString &path);
    // The same file as the safety copy (not merely an equal path text).
    bool isSafetyCopy(const QString &path) const;
    void makeArchiveFolder() const;

private:
    // Steps 1 to 6 of "Archiwizuj": the chosen path, or none when the dialog was cancelled.
    std::optional<QString> archiveWithDialog();
    void closeDocumentPrograms();
    bool anyDocumentExists() const;
    // Raises an error, before anything is written, when a document could not be replaced
    // or deleted where it stands.
    void requireReplaceableDocuments(const QString &consequence) const;
    // Writes and checks the copy of the set that a command keeps before replacing or
    // deleting it; the texts tell a cancel before and after the copy was written.
    void keepCopy(const QString &path, const QString &commentFormat, const QString &cancelledBefore,
        const QString &cancelledAfter);
    void removeOldGenerations(const QString &newest) const;
    void deleteDocuments(const QString &keptIn);
    QString documentPath(const QString &name) const { return m_appDir + name; }

    TZip &m_zip;
    QString m_appDir;
    DocumentArchiveUi &m_ui;
    Clock m_clock;
};
