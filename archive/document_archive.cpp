/*
 * Carries out the "Pliki" menu's archive commands on the document files of the application folder.
 * Each command takes the folder lock, asks the document programs to close, and writes a copy of
 * the whole set through TZip, then reads it back by size and CRC-32 before any document is
 * replaced or deleted. The menu handlers talk to the user through DocumentArchiveUi and call the
 * steps createArchive, restoreArchive and newDocuments; an ArchiveCancelled becomes an information
 * box, while other errors pass to the caller. All steps share the one TZip component, whose
 * Cancelled flag carries a user's cancel from one call to the next.
 */
#include "archive/document_archive.h"

#include "archive/document_entries.h"
#include "archive/document_folder.h"
#include "archive/durable_file.h"
#include "archive/file_error.h"
#include "archive/regular_file.h"
#include "archive/tzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// Filled in for the first "%s" of every archive comment by commentText.
const QString kProgramName = u"mini Brevik"_s;
// The version text comes from the MB_PROGRAM_VERSION macro and fills the second "%s" of a comment.
const QString kProgramVersion = QStringLiteral(MB_PROGRAM_VERSION);
// The safety copy has one fixed name in the archive folder, so every command that keeps the set
// without a named archive writes to this same path.
const QString kSafetyCopyName = u"kopia_bezpieczeństwa.rga"_s;
// Starts the names of the dated archives that a restore of the safety copy keeps;
// removeOldGenerations counts only names with this prefix.
const QString kBeforeRestorePrefix = u"przed_odtworzeniem_kopii_"_s;
// How many names of skipped entries the closing box lists.
constexpr int kListedEntries = 20;

// Size and CRC-32 of a document on disk, compared with what TZip::TestEntries reports for its
// entry.
struct FileDigest
{
    qint64 size = 0;
    quint32 crc = 0;
};

// Reads the whole file in 256 KiB blocks, folding each block into zlib's running CRC-32, which
// starts from crc32(0, nullptr, 0). An interrupted read is retried; any other read error raises
// ArchiveFileError with errno. The guard closes the descriptor on every exit, the throwing one
// included.
FileDigest digestOf(const QString &path)
{
    const int fd = openRegularFileForReading(path);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    FileDigest digest;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<unsigned char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ArchiveFileError(u"Nie można odczytać pliku"_s, path, errno);
        if (got == 0)
            break;
        // got is at most the buffer size of 262144 bytes, so it fits in uInt.
        crc = crc32(crc, buffer.data(), uInt(got));
        digest.size += got;
    }
    digest.crc = quint32(crc);
    return digest;
}

// Gives "PZ, RW i ZW" for three titles, "PZ" for one, and an empty text for none.
QString joinTitles(const QStringList &titles)
{
    if (titles.size() < 2)
        return titles.join(QString());
    return titles.mid(0, titles.size() - 1).join(u", "_s) + u" i "_s + titles.last();
}

// Names listed one to a line under a heading of the closing box, at most kListedEntries.
QString listed(const QString &heading, const QStringList &names)
{
    if (names.isEmpty())
        return QString();
    // Two line breaks set the list apart from the text before it. For example, with 23 names, 20
    // are listed and "i 3 innych." ends the list.
    QString text = u"\r\n\r\n"_s + heading;
    for (qsizetype i = 0; i < std::min<qsizetype>(names.size(), kListedEntries); ++i)
        text += u"\r\n "_s + names[i];
    if (names.size() > kListedEntries)
        text += u"\r\n i %1 innych."_s.arg(names.size() - kListedEntries);
    return text;
}

// Two commands on one set of documents would mix them; the second waits for no one.
void stopIfBusy(const DocumentFolderLock &lock)
{
    // Checked before any program is asked to close, so a refused command changes nothing at all.
    if (lock.busy())
        throw UserError(
            u"Inne polecenie archiwum pracuje właśnie na tych dokumentach. Spróbuj ponownie, gdy się "
            "zakończy.\nDokumenty nie zostały zmienione."_s);
}

// stat follows symbolic links, so a link to a regular file counts as one. A missing file, a folder
// or a failing stat gives false.
bool isRegularFile(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

const QStringList &DocumentArchive::DocumentFiles()
{
    // This order is the order of the archive's FileSpecs, of the verification and of the
    // deletions.
    static const QStringList files { u"dane_pz.tbl"_s, u"dane_rw.tbl"_s, u"dane_zw.tbl"_s,
        u"dlakogo_pz.tbl"_s, u"dlakogo_rw.tbl"_s, u"dlakogo_zw.tbl"_s, u"materialy_pz.tbl"_s,
        u"materialy_rw.tbl"_s, u"materialy_zw.tbl"_s, u"pz.tbl"_s, u"rw.tbl"_s, u"zw.tbl"_s, u"skad_pz.tbl"_s,
        u"skad_rw.tbl"_s, u"skad_zw.tbl"_s };
    return files;
}

// An empty clock falls back to the current local date and time. Tests or callers may pass their
// own clock to fix "now".
DocumentArchive::DocumentArchive(TZip &zip, const QString &appDir, DocumentArchiveUi &ui, Clock clock)
    : m_zip(zip)
    , m_appDir(appDir)
    , m_ui(ui)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{ }

QString DocumentArchive::archiveFolderOf(const QString &appDir)
{
    // appDir ends with a separator, so "/dane/" gives "/dane/Archiwum".
    return appDir + u"Archiwum"_s;
}

QString DocumentArchive::archiveFolder() const
{
    return archiveFolderOf(m_appDir);
}

QString DocumentArchive::proposedArchiveName() const
{
    // Each field is zero-padded; 4 February 2003 gives "archiwum2003-02-04.rga".
    const QDate today = m_clock().date();
    return archiveFolder() + u'/'
        + u"archiwum%1-%2-%3.rga"_s.arg(today.year(), 4, 10, QChar(u'0'))
              .arg(today.month(), 2, 10, QChar(u'0'))
              .arg(today.day(), 2, 10, QChar(u'0'));
}

QString DocumentArchive::safetyCopyPath() const
{
    return archiveFolder() + u'/' + kSafetyCopyName;
}

QString DocumentArchive::commentText(const QString &format) const
{
    const QDateTime now = m_clock();
    // The short date is "d.m.yyyy" throughout the program; the long time is the
    // locale's, without the time zone that Qt's long format adds.
    QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    // Deleting every 't' and then the doubled space drops the zone from the format. For example,
    // "h:mm:ss t" becomes "h:mm:ss ", and the trailing space is trimmed below.
    timeFormat.remove(u't').replace(u"  "_s, u" "_s);
    const QString stamp = now.date().toString(u"d.M.yyyy"_s) + u' '
        + QLocale::system().toString(now.time(), timeFormat.trimmed());
    const QString values[] = { kProgramName, kProgramVersion, stamp };
    QString text;
    int next = 0;
    // Each "%s" takes the next of name, version and stamp, in that order. A fourth "%s", any other
    // "%", and a "%" at the very end are copied as they stand.
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next < 3) {
            text += values[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

void DocumentArchive::makeArchiveFolder() const
{
    // An existing folder is left alone; mkpath also creates any missing parents.
    if (QFileInfo(archiveFolder()).isDir())
        return;
    if (!QDir().mkpath(archiveFolder())) {
        // If mkpath failed although something exists at the path, that something is not a folder,
        // so ENOTDIR is reported instead of the errno left behind.
        const int error = QFileInfo::exists(archiveFolder()) ? ENOTDIR : errno;
        throw ArchiveFileError(u"Nie można utworzyć folderu"_s, archiveFolder(), error);
    }
}

bool DocumentArchive::isSafetyCopy(const QString &path) const
{
    struct stat chosen
    {
    };
    struct stat safety
    {
    };
    // Compares device and inode, so a link to the safety copy, or another spelling of its path,
    // still counts. When either stat fails, for instance before any safety copy exists, the
    // cleaned absolute paths are compared instead.
    if (::stat(QFile::encodeName(path).constData(), &chosen) == 0
        && ::stat(QFile::encodeName(safetyCopyPath()).constData(), &safety) == 0)
        return chosen.st_dev == safety.st_dev && chosen.st_ino == safety.st_ino;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(safetyCopyPath()).absoluteFilePath());
}

QString DocumentArchive::beforeRestorePath() const
{
    // The stamp has one-second resolution. If that name is taken, or is a dangling link, "-2",
    // "-3" and so on are tried: for example "przed_odtworzeniem_kopii_2003-02-04_14-05-33-2.rga".
    const QString stem
        = archiveFolder() + u'/' + kBeforeRestorePrefix + m_clock().toString(u"yyyy-MM-dd_HH-mm-ss"_s);
    QString path = stem + u".rga"_s;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = stem + u"-%1.rga"_s.arg(n);
    return path;
}

void DocumentArchive::removeOldGenerations(const QString &newest) const
{
    // Only names this program gives; ordered by their date and time, then their number.
    static const QRegularExpression pattern(
        u"^%1(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?:-(\\d{1,6}))?\\.rga$"_s.arg(kBeforeRestorePrefix));
    // The stamp has a fixed width, so sorting by its text sorts by time. A name without a number
    // gets 0 and sorts before its "-2" sibling.
    std::vector<std::pair<std::pair<QString, int>, QString>> generations;
    const QStringList names = QDir(archiveFolder()).entryList(QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            generations.push_back({ { match.captured(1), match.captured(2).toInt() }, name });
    }
    std::sort(generations.begin(), generations.end());
    // With 7 generations and kKeptGenerations 5, the two oldest are unlinked. The newest one just
    // written is spared even if it sorts among them, and a failing unlink leaves the file where it
    // is.
    const qsizetype surplus = qsizetype(generations.size()) - kKeptGenerations;
    for (qsizetype i = 0; i < surplus; ++i) {
        const QString path = archiveFolder() + u'/' + generations[std::size_t(i)].second;
        if (QFileInfo(path).absoluteFilePath() != QFileInfo(newest).absoluteFilePath())
            ::unlink(QFile::encodeName(path).constData());
    }
}

void DocumentArchive::closeDocumentPrograms()
{
    // The UI returns the titles of programs still open. The one-title and many-title messages
    // differ only in their grammar.
    const QStringList open = m_ui.closeDocumentPrograms();
    if (open.isEmpty())
        return;
    if (open.size() == 1)
        throw UserError(u"Program dokumentów %1 nie zamknął się. Zamknij go i spróbuj jeszcze raz.\n"
                        "Dokumenty nie zostały zmienione."_s.arg(open.first()));
    throw UserError(u"Programy dokumentów %1 nie zamknęły się. Zamknij je i spróbuj jeszcze raz.\n"
                    "Dokumenty nie zostały zmienione."_s.arg(joinTitles(open)));
}

bool DocumentArchive::anyDocumentExists() const
{
    for (const QString &name : DocumentFiles()) {
        if (isRegularFile(documentPath(name)))
            return true;
    }
    return false;
}

void DocumentArchive::requireReplaceableDocuments(const QString &consequence) const
{
    // The folder itself is checked first, then each document in turn. The first problem found
    // raises a UserError that ends with the caller's consequence text.
    const QString folder = QDir(m_appDir).absolutePath();
    if (const QString problem = folderChangeProblem(folder); !problem.isEmpty())
        throw UserError(
            u"Nie można zmieniać plików w folderze „%1”: %2.\n%3"_s.arg(folder, problem, consequence));
    for (const QString &name : DocumentFiles()) {
        if (const QString problem = documentReplacementProblem(documentPath(name)); !problem.isEmpty())
            throw UserError(u"Nie można zastąpić ani usunąć pliku „%1”: %2.\n%3"_s.arg(
                documentPath(name), problem, consequence));
    }
}

bool DocumentArchive::WriteDocumentsArchive(const QString &path, const QString &commentFormat)
{
    // A link (a scheduled copy to a disk mounted elsewhere) is written through.
    const QString target = followLinks(path);
    // Recorded for the resolved target before anything is written, so removeBegun deletes only a
    // file that this call created.
    const bool existed = QFileInfo::exists(target);
    const auto removeBegun = [&] {
        // An archive that this call began, still empty, is not left behind.
        if (!existed)
            ::unlink(QFile::encodeName(target).constData());
    };
    bool added = false;
    try {
        m_zip.OpenArchive(path);
        m_zip.AddOptions = 2;
        m_zip.FileSpecs.clear();
        for (const QString &name : DocumentFiles())
            m_zip.FileSpecs.append(documentPath(name));
        m_zip.ReplacedNames = DocumentFiles();
        // Set just before Add, so the catch block can tell whether Add was reached at all.
        added = true;
        m_zip.Add();
        // The cancel came before the archive was rewritten, so an existing archive is as it was
        // and a newly begun one is removed.
        if (m_zip.Cancelled && !m_zip.archiveRewritten()) {
            removeBegun();
            return false;
        }
        // After the entries, so that a cancel leaves the archive whole as it was; the
        // archive keeps its new entries if only this step fails.
        const bool cancelled = m_zip.Cancelled;
        m_zip.SetComment(commentText(commentFormat));
        // Put back after SetComment, so the caller sees the Cancelled value that Add left.
        m_zip.Cancelled = cancelled;
    } catch (...) {
        // A failure after Add rewrote the archive keeps the archive; earlier failures remove only
        // a file this call began.
        if (!added || !m_zip.archiveRewritten())
            removeBegun();
        throw;
    }
    return true;
}

void DocumentArchive::verifyDocumentsArchive(const QString &path)
{
    const auto failed = [&path](const QString &problem) {
        throw UserError(
            u"Sprawdzenie archiwum „%1” nie powiodło się: %2.\nŻaden dokument nie został usunięty."_s.arg(
                path, problem));
    };
    // Digests are taken before the archive is opened, only for documents that exist as regular
    // files.
    std::map<QString, FileDigest> existing;
    for (const QString &name : DocumentFiles()) {
        if (isRegularFile(documentPath(name)))
            existing[name] = digestOf(documentPath(name));
    }
    m_zip.OpenArchive(path);
    // Groups the directory's entries by document name; entriesOf gives the indexes of the entries
    // stored for one document.
    const DocumentEntries entries(m_zip.Directory, DocumentFiles());
    std::vector<std::size_t> toTest;
    for (const QString &name : DocumentFiles()) {
        const std::vector<std::size_t> &stored = entries.entriesOf(name);
        // A document that is not on disk must have no entry, or a restore would bring back a file
        // that the set no longer has.
        if (!existing.count(name)) {
            if (!stored.empty())
                failed(u"zawiera plik „%1”, którego nie ma wśród dokumentów"_s.arg(
                    m_zip.Directory[stored.front()].FileName));
            continue;
        }
        if (stored.empty())
            failed(u"brak w nim pliku „%1”"_s.arg(name));
        if (stored.size() > 1)
            failed(u"plik „%1” występuje w nim więcej niż raz"_s.arg(name));
        if (const QString reason = TZip::UnextractableReason(m_zip.Directory[stored.front()]);
            !reason.isEmpty())
            failed(u"pliku „%1” nie da się z niego odtworzyć (%2)"_s.arg(name, reason));
        toTest.push_back(stored.front());
    }
    // Only the one entry per document that a restore would take is tested. A cancel returns early,
    // leaving Cancelled set for keepCopy or newDocuments.
    const std::vector<TZip::TestedEntry> tested = m_zip.TestEntries(toTest);
    if (m_zip.Cancelled)
        return;
    for (const TZip::TestedEntry &entry : tested) {
        // The entry's bare lower-case name finds the digest that was recorded under the
        // DocumentFiles name.
        const QString name = TZip::BareName(m_zip.Directory[entry.index].FileName).toLower();
        const FileDigest &digest = existing[name];
        if (entry.size != digest.size || entry.crc != digest.crc)
            failed(u"plik „%1” różni się od dokumentu na dysku"_s.arg(name));
    }
}

void DocumentArchive::keepCopy(const QString &path, const QString &commentFormat,
    const QString &cancelledBefore, const QString &cancelledAfter)
{
    // A false result means nothing was replaced, so the "before" text applies. A cancel during
    // writing or checking leaves the archive written, so the "after" text applies.
    if (!WriteDocumentsArchive(path, commentFormat))
        throw ArchiveCancelled(cancelledBefore);
    if (!m_zip.Cancelled)
        verifyDocumentsArchive(path);
    if (m_zip.Cancelled)
        throw ArchiveCancelled(cancelledAfter);
}

void DocumentArchive::deleteDocuments(const QString &keptIn)
{
    QStringList deleted;
    for (const QString &name : DocumentFiles()) {
        const QString path = documentPath(name);
        // A document that is already missing (ENOENT) is skipped. The first other failure stops
        // the loop, and its message lists the files already deleted and the archive that keeps
        // them all.
        if (::unlink(QFile::encodeName(path).constData()) == 0) {
            deleted << name;
        } else if (errno != ENOENT) {
            const ArchiveFileError error(u"Nie można usunąć pliku"_s, path, errno);
            throw UserError(error.message()
                + u"\nUsunięto już: %1. Wszystkie dotychczasowe dokumenty są zachowane w pliku „%2”."_s.arg(
                    deleted.isEmpty() ? u"żadnego"_s : deleted.join(u", "_s), keptIn));
        }
    }
    // Flushes the folder so that the deletions are on disk before success is reported.
    syncFolder(QDir(m_appDir).absolutePath());
}

void DocumentArchive::createArchive(const QString &path)
{
    makeArchiveFolder();
    // A folder that is not there is said before any program is asked to close.
    const QFileInfo target(followLinks(path));
    if (!QFileInfo(target.absolutePath()).isDir())
        throw UserError(
            u"Folder „%1” nie istnieje. Archiwum nie zostało zapisane."_s.arg(target.absolutePath()));
    if (target.exists())
        requireRegularFile(u"Nie można zapisać archiwum do pliku"_s, path);
    // The lock is held until the function returns, across closing, writing and checking.
    const DocumentFolderLock lock(QDir(m_appDir).absolutePath());
    stopIfBusy(lock);
    closeDocumentPrograms();
    const QString written
        = u"Zapisywanie archiwum „%1” przerwano, gdy archiwum było już zapisane; nie zostało "
          "sprawdzone. Dokumenty nie zostały zmienione."_s.arg(path);
    keepCopy(path, QString::fromUtf16(kUserArchiveComment),
        u"Zapisywanie archiwum „%1” przerwano. Archiwum i dokumenty nie zostały zmienione."_s.arg(path),
        written);
}

DocumentArchive::RestoreOutcome DocumentArchive::restoreArchive(const QString &path)
{
    const QString unchanged = u"Dokumenty nie zostały zmienione."_s;
    requireRegularFile(u"Nie można odczytać pliku"_s, path);
    const DocumentFolderLock lock(QDir(m_appDir).absolutePath());
    stopIfBusy(lock);
    closeDocumentPrograms();
    requireReplaceableDocuments(unchanged);

    RestoreOutcome outcome;
    // With no document on disk there is nothing to keep, and keptIn stays empty.
    if (anyDocumentExists()) {
        makeArchiveFolder();
        const bool fromSafety = isSafetyCopy(path);
        // Restoring the safety copy must not overwrite the file being read, so the current set
        // goes to a new dated archive instead.
        outcome.keptIn = fromSafety ? beforeRestorePath() : safetyCopyPath();
        keepCopy(outcome.keptIn, QString::fromUtf16(fromSafety ? kBeforeRestoreComment : kSafetyCopyComment),
            fromSafety ? u"Odtwarzanie przerwano. Dokumenty nie zostały zmienione."_s
                       : u"Odtwarzanie przerwano. Dokumenty i kopia bezpieczeństwa nie zostały zmienione."_s,
            u"Odtwarzanie przerwano. Dokumenty nie zostały zmienione, a ich kopię zapisano w pliku „%1”."_s
                .arg(outcome.keptIn));
        if (fromSafety)
            removeOldGenerations(outcome.keptIn);
    }
    const QString cancelled = outcome.keptIn.isEmpty()
        ? u"Odtwarzanie przerwano. "_s + unchanged
        : u"Odtwarzanie przerwano. Dokumenty nie zostały zmienione, a ich kopię zapisano w pliku „%1”."_s.arg(
            outcome.keptIn);

    // A file that is not a readable archive stops here, before anything is replaced.
    m_zip.OpenArchive(path);
    // A disk number above 0 marks one part of a multi-part archive, which cannot be restored from.
    if (m_zip.EndOfDirectory.ThisDiskNo > 0)
        throw UserError(
            u"Archiwum „%1” jest jedną z części archiwum wieloczęściowego; z takiego archiwum nie "
            "można odtworzyć dokumentów.\n"_s.arg(path)
            + unchanged);
    const DocumentEntries entries(m_zip.Directory, DocumentFiles());
    outcome.others = entries.others();
    outcome.notRestored = entries.notRestorable();
    // No chosen entries and no unreadable ones means the archive holds no document at all;
    // unreadable entries alone get the message naming them.
    if (entries.chosen().empty() && entries.notRestorable().isEmpty())
        throw UserError(u"Archiwum „%1” nie zawiera żadnego pliku dokumentów.\n"_s.arg(path) + unchanged);
    if (entries.chosen().empty())
        throw UserError(u"Z archiwum „%1” nie można odtworzyć żadnego dokumentu: %2.\n"_s.arg(
                            path, entries.notRestorable().join(u", "_s))
            + unchanged);

    std::vector<TZip::EntryTarget> targets;
    for (const DocumentEntries::Chosen &chosen : entries.chosen())
        targets.push_back({ chosen.index, chosen.document });
    // Staging next to the documents keeps each later rename within the same folder.
    std::vector<TZip::StagedEntry> staged
        = m_zip.ExtractToTemporaryFiles(targets, QDir(m_appDir).absolutePath());
    if (m_zip.Cancelled)
        throw ArchiveCancelled(cancelled);
    // Fewer staged files than targets is reported as nothing restored, and no document has been
    // touched yet.
    if (staged.size() != targets.size())
        throw UserError(u"Z archiwum „%1” nie odtworzono żadnego dokumentu.\n"_s.arg(path) + unchanged);

    // Each document is renamed over: at every moment it is the old one or the restored
    // one. Those the archive does not hold go last, once every other one is in place.
    const QString where = outcome.keptIn.isEmpty()
        ? QString()
        : u" Dotychczasowe dokumenty są zachowane w pliku „%1”."_s.arg(outcome.keptIn);
    QStringList restored;
    for (TZip::StagedEntry &item : staged) {
        try {
            // On a failed rename, the message lists the documents already restored; all the others
            // are still the old ones.
            item.file->rename();
        } catch (const ArchiveFileError &error) {
            throw UserError(error.message()
                + u"\nOdtworzono już: %1; pozostałe dokumenty są dotychczasowe."_s.arg(
                    restored.isEmpty() ? u"żadnego"_s : restored.join(u", "_s))
                + where);
        }
        restored << QFileInfo(item.file->target()).fileName();
    }
    // The renames are flushed before any deletion, so a restored set is on disk before documents
    // the archive lacks disappear.
    syncFolder(QDir(m_appDir).absolutePath());
    for (const QString &name : DocumentFiles()) {
        if (restored.contains(name))
            continue;
        const QString document = documentPath(name);
        // A document the archive did not hold is removed; an already missing one (ENOENT) is fine.
        if (::unlink(QFile::encodeName(document).constData()) != 0 && errno != ENOENT) {
            const ArchiveFileError error(u"Nie można usunąć pliku"_s, document, errno);
            throw UserError(error.message()
                + u"\nDokumenty archiwum zostały odtworzone, ale ten dokument, którego archiwum nie zawiera, "
                  "został."_s
                + where);
        }
    }
    syncFolder(QDir(m_appDir).absolutePath());
    return outcome;
}

void DocumentArchive::newDocuments(const std::optional<QString> &namedArchive)
{
    const DocumentFolderLock lock(QDir(m_appDir).absolutePath());
    stopIfBusy(lock);
    makeArchiveFolder();
    closeDocumentPrograms();
    requireReplaceableDocuments(u"Żaden dokument nie został usunięty."_s);
    // With no documents there is nothing to copy or delete, so the command ends here.
    if (!anyDocumentExists())
        return;
    const QString keptIn = namedArchive.value_or(safetyCopyPath());
    const QString cancelledAfter
        = u"Tworzenie nowych dokumentów przerwano. Dokumenty nie zostały usunięte, a ich kopia jest w pliku „%1”."_s
              .arg(keptIn);
    if (namedArchive) {
        // A named archive was written just before by archiveWithDialog; it is only read back and
        // checked, not written again.
        verifyDocumentsArchive(*namedArchive);
        if (m_zip.Cancelled)
            throw ArchiveCancelled(cancelledAfter);
    } else {
        keepCopy(keptIn, QString::fromUtf16(kSafetyCopyComment),
            u"Tworzenie nowych dokumentów przerwano. Dokumenty i kopia bezpieczeństwa nie zostały zmienione."_s,
            cancelledAfter);
    }
    deleteDocuments(keptIn);
}

bool DocumentArchive::menuArchiwizujClick()
{
    try {
        // Only a cancel is shown here; any other UserError reaches the caller.
        return archiveWithDialog().has_value();
    } catch (const ArchiveCancelled &cancelled) {
        m_ui.information(cancelled.message());
        return false;
    }
}

std::optional<QString> DocumentArchive::archiveWithDialog()
{
    makeArchiveFolder();
    // A cancelled dialog gives no path, and nothing is written.
    const std::optional<QString> path = m_ui.chooseArchiveToSave(archiveFolder(), proposedArchiveName());
    if (!path)
        return std::nullopt;
    createArchive(*path);
    m_ui.information(u"Dokumenty zostały zarchiwizowane."_s);
    return path;
}

void DocumentArchive::menuOdtworzZArchiwumClick()
{
    makeArchiveFolder();
    const std::optional<QString> chosen = m_ui.chooseArchiveToOpen(archiveFolder());
    // A cancelled open dialog does nothing.
    if (chosen)
        offerRestore(*chosen);
}

void DocumentArchive::offerRestore(const QString &path)
{
    // A file that cannot be restored is named before the question about replacing.
    requireRegularFile(u"Nie można odczytać pliku"_s, path);
    // Decided before the question, because the question's text depends on it.
    const bool fromSafety = isSafetyCopy(path);
    const QString question = fromSafety
        ? u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z kopii bezpieczeństwa ?"_s
        : u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z archiwizacji ?\r\n\r\n"
          "Dotychczasowe dokumenty zostaną zachowane\r\nw pliku 'kopia_bezpieczeństwa'."_s;
    if (!m_ui.askYesNo(question))
        return;
    RestoreOutcome outcome;
    try {
        // A cancel is shown as information, and no success notice follows it.
        outcome = restoreArchive(path);
    } catch (const ArchiveCancelled &cancelled) {
        m_ui.information(cancelled.message());
        return;
    }
    QString text = u"Dokumenty zostały odtworzone."_s;
    // The question named the safety copy; a restore of the safety copy itself names where
    // the set it replaced went.
    if (fromSafety && !outcome.keptIn.isEmpty())
        text += u"\r\n\r\nDotychczasowe dokumenty zostały zachowane w pliku:\r\n "_s + outcome.keptIn;
    text += listed(u"Tych dokumentów nie odtworzono, bo ich plików w archiwum nie można odczytać:"_s,
        outcome.notRestored);
    text += listed(
        u"Pliki archiwum, które nie są plikami dokumentów, nie zostały odtworzone:"_s, outcome.others);
    m_ui.information(text);
}

void DocumentArchive::menuNoweDokumentyClick()
{
    if (!m_ui.askYesNo(u"Czy na pewno utworzyć nowe dokumenty ?"_s))
        return;
    // Both questions are asked before any dialog opens or any file is written.
    const bool named = m_ui.askYesNo(
        u"Czy dokonać archiwizacji istniejących dokumentów do osobnego pliku\r\no podanej przez Ciebie nazwie ?"_s);
    try {
        std::optional<QString> namedArchive;
        if (named) {
            namedArchive = archiveWithDialog();
            // Without the named archive there is no copy: nothing is deleted.
            if (!namedArchive)
                return;
        } else {
            m_ui.information(
                u"Istniejące dokumenty zostaną automatycznie zapisane do pliku:\r\n\r\n kopia_bezpieczeństwa.rga"_s);
        }
        newDocuments(namedArchive);
    } catch (const ArchiveCancelled &cancelled) {
        m_ui.information(cancelled.message());
        return;
    }
    m_ui.information(u"Nowe dokumenty zostały utworzone."_s);
}
