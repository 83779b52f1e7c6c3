#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TZip;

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
// No document file is deleted or replaced before a copy of every existing one has been
// written to the disk and read back equal (size and CRC-32), and not while a document
// program is still open.
class DocumentArchive final
{
public:
    using Clock = std::function<QDateTime()>;

    static const QStringList &DocumentFiles();
    static constexpr const char16_t *kUserArchiveComment = u"Archiwum programu %s wersja %s utworzone %s";
    static constexpr const char16_t *kSafetyCopyComment
        = u"Kopia bezpieczeństwa programu %s wersja %s utworzona %s";

    // `appDir` ends with a separator. The clock gives "now" for names and comments.
    DocumentArchive(TZip &zip, const QString &appDir, DocumentArchiveUi &ui, Clock clock = {});
    DocumentArchive(const DocumentArchive &) = delete;
    DocumentArchive &operator=(const DocumentArchive &) = delete;

    QString archiveFolder() const;
    QString proposedArchiveName() const;
    QString safetyCopyPath() const;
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
    // Closes the programs, writes the safety copy (unless `path` is the safety copy)
    // and restores the documents of `path`. Returns the names of the archive's entries
    // that are not document files and were left in it.
    QStringList restoreArchive(const QString &path);
    // Closes the programs, writes the safety copy (unless a named archive written just
    // before is given), checks it and deletes the set.
    void newDocuments(const std::optional<QString> &namedArchive = std::nullopt);

    void WriteDocumentsArchive(const QString &path, const QString &commentFormat);
    // Reads the archive back: every document file that exists must be in it, first of
    // its name, with the same size and CRC-32. Raises an error naming what differs.
    void verifyDocumentsArchive(const QString &path);
    // The same file as the safety copy (not merely an equal path text).
    bool isSafetyCopy(const QString &path) const;
    void makeArchiveFolder() const;

private:
    // Steps 1 to 6 of "Archiwizuj": the chosen path, or none when the dialog was cancelled.
    std::optional<QString> archiveWithDialog();
    void closeDocumentPrograms();
    void deleteDocuments();
    QString documentPath(const QString &name) const { return m_appDir + name; }

    TZip &m_zip;
    QString m_appDir;
    DocumentArchiveUi &m_ui;
    Clock m_clock;
};
