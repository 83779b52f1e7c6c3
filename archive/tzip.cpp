/*
 * Reads a ZIP archive's end record and central directory into TZip, and adds, tests and extracts
 * entries through libzip over the archive's extent in its file. OpenArchive resets state and calls
 * ReadDirectory, which finds the end record; ReadCentralDirectory then fills Directory.
 * archiveStart and archiveLength, derived from the end record, bound every libzip source, and
 * directoryDisagreement checks that libzip sees the same entries by index. Long operations run
 * between beginBatch and endBatch, with keepGoing pumping the user interface and reporting
 * cancellation. Extraction stages every chosen entry into DurableFile temporaries before any of
 * them is renamed over a target.
 */
#include "archive/tzip.h"

#include "archive/durable_file.h"
#include "archive/file_error.h"
#include "archive/oem_codepage.h"
#include "archive/regular_file.h"
#include "archive/zip_exception.h"
#include "archive/zip_sources.h"
#include "data/codepage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

const QString kMultiDisk = u"Cannot Add, Delete or Extract from a multiple disk Zip file...\n"
                           "Merge this Zip file onto the hard disk before retrying."_s;
// Size of the read buffer used to test and stage entries.
constexpr qint64 kCopyChunk = 256 * 1024;
// How often, at most, a long operation lets the user interface run.
constexpr qint64 kPumpIntervalMs = 40;

QString notValid(const QString &path)
{
    return u"\"%1\"\nis not a valid Zip file."_s.arg(path);
}

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

// Writes the end record's fields little-endian at their ZIP offsets, up to the comment length at
// offset 20. The comment bytes are written separately. `commentLength` is used instead of
// info.CommentLength, so SetComment can store a new length.
QByteArray endRecordBytes(const TEOCHInfo &info, quint16 commentLength)
{
    QByteArray bytes(TEOCHInfo::kSize, '\0');
    char *p = bytes.data();
    qToLittleEndian<quint32>(info.Signature, p);
    qToLittleEndian<quint16>(info.ThisDiskNo, p + 4);
    qToLittleEndian<quint16>(info.CentralDirDiskNo, p + 6);
    qToLittleEndian<quint16>(info.EntriesThisDisk, p + 8);
    qToLittleEndian<quint16>(info.TotalEntries, p + 10);
    qToLittleEndian<quint32>(info.CentralDirSize, p + 12);
    qToLittleEndian<quint32>(info.CentralDirOffset, p + 16);
    qToLittleEndian<quint16>(commentLength, p + 20);
    return bytes;
}

// An archive open for reading: a regular file only, opened without waiting on it.
class ReadOnlyFile final
{
public:
    explicit ReadOnlyFile(const QString &path)
    {
        // QFile takes over the descriptor with AutoCloseHandle. If the path is no regular file,
        // openRegularFileForReading throws before any QFile is opened.
        m_file.open(openRegularFileForReading(path), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
    QFile &file() { return m_file; }

private:
    QFile m_file;
};

// libzip's archive handle, discarded unless closed.
struct ZipHandle
{
    zip_t *zip = nullptr;
    ~ZipHandle()
    {
        // zip_discard frees the handle without writing. Only a successful zip_close, after which
        // `zip` is set to null, keeps any changes.
        if (zip)
            zip_discard(zip);
    }
};

// Why libzip's reading of the archive is not the directory we read ourselves, or an
// empty text. Compared entry by entry: the two are paired by index when extracting.
QString directoryDisagreement(zip_t *zip, const std::vector<TFileInfo> &directory)
{
    const QString reason = u"archiwum ma dwa różne spisy zawartości"_s;
    // Counts are compared first, because entries are later paired by index.
    if (zip_get_num_entries(zip, 0) != zip_int64_t(directory.size()))
        return reason;
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const TFileInfo &entry = directory[i];
        const char *name = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
        zip_stat_t status;
        zip_stat_init(&status);
        if (!name || zip_stat_index(zip, i, 0, &status) != 0)
            return reason;
        // A size of all ones stands for one in the ZIP64 extra field, which libzip reads.
        constexpr quint32 kInExtraField = 0xFFFFFFFF;
        // Names are compared as raw bytes rather than decoded text. The CRC must be known to
        // libzip for the entry to count as the same.
        const bool same = QByteArray(name) == entry.RawFileName && (status.valid & ZIP_STAT_CRC)
            && status.crc == entry.CRC32
            && (entry.UncompressedSize == kInExtraField || status.size == entry.UncompressedSize)
            && (entry.CompressedSize == kInExtraField || status.comp_size == entry.CompressedSize);
        if (!same)
            return reason;
    }
    return QString();
}

// The open archive read through libzip, over its real extent in the file, for testing and
// extracting entries. A failure names the file and the system's reason where the file
// could not be read, else the archive and libzip's reason.
class ArchiveForReading final
{
public:
    ArchiveForReading(
        const QString &path, qint64 start, qint64 length, const std::vector<TFileInfo> &directory)
        : m_path(path)
    {
        zip_error_init(&m_error);
        // m_failure is handed to the source; when the source sets it, damaged() reports the file
        // error instead of libzip's reason.
        zip_source_t *source = createArchiveSource(path, start, length, 0, m_failure, &m_error);
        if (!source)
            failed(zipErrorReason(&m_error));
        m_handle.zip = zip_open_from_source(source, ZIP_RDONLY, &m_error);
        if (!m_handle.zip) {
            // When zip_open_from_source fails, the source still belongs to the caller, so it is
            // freed here.
            zip_source_free(source);
            failed(zipErrorReason(&m_error));
        }
        if (const QString problem = directoryDisagreement(m_handle.zip, directory); !problem.isEmpty())
            failed(problem);
    }
    ~ArchiveForReading() { zip_error_fini(&m_error); }
    Q_DISABLE_COPY_MOVE(ArchiveForReading)

    const ZipHandle &handle() const { return m_handle; }

    [[noreturn]] void damaged(const QString &reason) const
    {
        // A recorded read failure names the file and the system's reason. Otherwise the message
        // names the archive and the given reason.
        if (m_failure.set)
            throw ArchiveFileError(u"Nie można odczytać pliku"_s, m_failure.path, m_failure.errorNumber);
        throw UserError(u"Nie można odczytać archiwum „%1”: %2."_s.arg(m_path, reason));
    }

private:
    // The constructor's own failures: the error record is freed here, as the destructor
    // of a half-made object does not run.
    [[noreturn]] void failed(const QString &reason)
    {
        // The guard runs as damaged() throws, freeing the error record on the way out.
        const auto freeError = qScopeGuard([this] { zip_error_fini(&m_error); });
        damaged(reason);
    }

    QString m_path;
    SourceFailure m_failure;
    zip_error_t m_error;
    ZipHandle m_handle;
};

constexpr quint8 kUnixHost = 3;
constexpr quint32 kUnixTypeMask = 0170000;

quint32 unixType(const TFileInfo &entry)
{
    // Only entries made on Unix keep a file type in the upper 16 bits of the external attributes.
    // 0120777 shifted left by 16 gives the type 0120000, a link; entries from any other host give
    // 0.
    return entry.HostVersionNo == kUnixHost ? (entry.ExternalAttributes >> 16) & kUnixTypeMask : 0;
}

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Cuts UTF-8 bytes to at most `limit` without splitting a character.
QByteArray cutUtf8(const QByteArray &bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype cut = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls on the start of a
    // character; bytes[cut] is the first byte left out. "ab" followed by the two bytes of "ą",
    // with a limit of 3, gives "ab".
    while (cut > 0 && (quint8(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return bytes.left(cut);
}

} // namespace

TZip::TZip() = default;
TZip::~TZip() = default;

void TZip::OpenArchive(const QString &fileName)
{
    // Every field of the previous archive is reset before the new one is read, so a failure below
    // leaves no old directory in place.
    Password.clear();
    OemNames = false;
    EndOfDirectory = TEOCHInfo();
    Directory.clear();
    m_firstLocalHeader = 0;
    m_archiveEnd = 0;

    ZipFileName = fileName;
    if (!ZipFileName.isEmpty()) {
        // The drive's volume, as far as Linux has one: the file system of the folder.
        struct statvfs volume
        {
        };
        const QString folder = QFileInfo(fileName).absolutePath();
        // statvfs fails when the folder is missing or cannot be reached, and that is reported as
        // the drive being unavailable.
        if (::statvfs(QFile::encodeName(folder).constData(), &volume) != 0)
            throw ZipException(u"Unable to access the selected drive!"_s,
                u"Folder „%1”: %2."_s.arg(folder, fileErrorReason(errno)));
        // A missing archive is created as an empty one: a bare end record with no entries and no
        // comment, committed durably.
        if (!QFileInfo::exists(fileName)) {
            try {
                DurableFile created(fileName, DurableFile::Links::WriteThrough);
                created.write(endRecordBytes(TEOCHInfo(), 0).constData(), TEOCHInfo::kSize);
                created.commit();
            } catch (const ArchiveFileError &error) {
                throw ZipException(u"Unable to create \n\"%1\""_s.arg(fileName), error.message());
            }
        }
        // If ReadDirectory throws, listeners are not notified.
        ReadDirectory();
    }
    fireContentsChanged();
}

qint64 TZip::FindEndOfDirectory(QIODevice &stream)
{
    const qint64 size = stream.size();
    // Smaller than an end record, so the file cannot be a ZIP.
    if (size < TEOCHInfo::kSize)
        return -1;
    char record[TEOCHInfo::kSize];
    if (!stream.seek(size - TEOCHInfo::kSize) || stream.read(record, TEOCHInfo::kSize) != TEOCHInfo::kSize)
        return -1;
    // An archive with no comment ends exactly with its end record.
    if (le32(record) == TEOCHInfo::kSignature)
        return size - TEOCHInfo::kSize;
    // Otherwise the last kEndSearchSize bytes, or the whole file if it is shorter, are searched
    // backwards from the end. The match nearest the end wins, because a comment may follow the
    // record.
    const qint64 n = std::min(size, kEndSearchSize);
    if (!stream.seek(size - n))
        return -1;
    const QByteArray tail = stream.read(n);
    if (tail.size() != n)
        return -1;
    // Starts at n - kSize, so a full record fits after any match.
    for (qint64 i = n - TEOCHInfo::kSize; i >= 0; --i) {
        if (le32(tail.constData() + i) == TEOCHInfo::kSignature)
            return size - n + i;
    }
    return -1;
}

int TZip::SpannedDiskNumber(const QString &)
{
    // Always 0, so no file is recognised as one disk of a spanned set.
    return 0;
}

bool TZip::AskForDisk(const QString &fileName, int number)
{
    // For disk 0 this returns true at once. For any other number, each OK asks again, so only
    // Cancel or the lack of a user interface ends the loop, returning false.
    while (SpannedDiskNumber(fileName) != number) {
        const QString text = u"Insert [ Disk %1 ] of the Zip file into the floppy drive\n"
                             "before pressing [ OK ] to continue ..."_s.arg(number);
        if (!m_ui || !m_ui->askOkCancel(text))
            return false;
    }
    return true;
}

QString TZip::decodeText(const QByteArray &bytes, bool utf8) const
{
    // Flag bit 11 of an entry marks its name and comment as UTF-8.
    if (utf8)
        return QString::fromUtf8(bytes);
    if (OemNames)
        return oem852::toUnicode(bytes);
    // Linux's own code page is UTF-8; text that is not valid UTF-8 came from Windows.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? cp1250::toUnicode(bytes) : text;
}

void TZip::ReadDirectory()
{
    Directory.clear();
    if (ZipFileName.isEmpty())
        return;
    // A missing or non-regular archive raises ArchiveFileError here, before any parsing.
    auto reader = std::make_unique<ReadOnlyFile>(ZipFileName);
    qint64 pos = FindEndOfDirectory(reader->file());
    // With no end record, the file is either not a ZIP or a disk of a spanned set other than the
    // last. As SpannedDiskNumber returns 0, it is reported as invalid.
    while (pos < 0) {
        // The file is closed before the prompt, so the medium can be changed while it shows.
        reader.reset();
        const int disk = SpannedDiskNumber(ZipFileName);
        if (disk == 0)
            throw ZipException(notValid(ZipFileName));
        const QString text
            = u"This is [ Disk %1 ] of a multiple disk Zip file.\n"
              "Insert the last disk of the Zip file before pressing [ OK ] to continue ..."_s.arg(disk);
        if (!m_ui || !m_ui->askOkCancel(text))
            return;
        reader = std::make_unique<ReadOnlyFile>(ZipFileName);
        pos = FindEndOfDirectory(reader->file());
    }
    QFile &file = reader->file();

    EndOfDirectory.EndOfDirectoryPos = pos;
    char record[TEOCHInfo::kSize];
    if (!file.seek(pos) || file.read(record, TEOCHInfo::kSize) != TEOCHInfo::kSize)
        throw ZipException(notValid(ZipFileName));
    TEOCHInfo &end = EndOfDirectory;
    end.Signature = le32(record);
    end.ThisDiskNo = le16(record + 4);
    end.CentralDirDiskNo = le16(record + 6);
    end.EntriesThisDisk = le16(record + 8);
    end.TotalEntries = le16(record + 10);
    end.CentralDirSize = le32(record + 12);
    end.CentralDirOffset = le32(record + 16);
    end.CommentLength = le16(record + 20);

    // A record whose disk numbers or directory size exceed these limits is refused before any of
    // its offsets is used.
    if (end.ThisDiskNo > kMaxDisk || end.CentralDirDiskNo > kMaxDisk
        || end.CentralDirSize > kMaxCentralDirSize)
        throw ZipException(notValid(ZipFileName));

    // A comment cut short by the end of the file is dropped rather than decoded in part.
    const QByteArray comment = file.read(end.CommentLength);
    end.ZipComment = comment.size() < end.CommentLength ? QString() : decodeText(comment, false);
    // The archive's end counts only the comment bytes actually present.
    m_archiveEnd = pos + TEOCHInfo::kSize + comment.size();

    if (end.TotalEntries == 0)
        return;
    // The user is asked for another disk only when the directory lies on one.
    if (end.CentralDirDiskNo != end.ThisDiskNo && !AskForDisk(ZipFileName, end.CentralDirDiskNo))
        return;
    if (!ReadCentralDirectory(file)) {
        Directory.clear();
        throw ZipException(u"Error reading 'CentralFileHeader'!"_s);
    }
}

bool TZip::ReadCentralDirectory(QFile &file)
{
    const TEOCHInfo &end = EndOfDirectory;
    // On a single disk, the directory is found by counting back from the end record rather than by
    // its stored offset, so bytes placed before the archive do not move it. With the end record at
    // 1000 and a directory size of 200, reading starts at 800.
    const qint64 start = end.ThisDiskNo > 0 ? qint64(end.CentralDirOffset)
                                            : end.EndOfDirectoryPos - qint64(end.CentralDirSize);
    if (start < 0 || !file.seek(start))
        return false;
    // Starts at the directory's stored offset and is lowered to the smallest local-header offset
    // among the entries; Add passes it on to the archive source.
    m_firstLocalHeader = end.CentralDirOffset;
    Directory.reserve(end.TotalEntries);
    for (int i = 0; i < end.TotalEntries; ++i) {
        char header[TFileInfo::kFixedSize];
        // A short read on another disk of a spanned archive would ask for the next
        // disk; Linux cannot tell disks apart, so it fails like any short read.
        if (file.read(header, TFileInfo::kFixedSize) != TFileInfo::kFixedSize)
            return false;
        TFileInfo entry;
        entry.Signature = le32(header);
        if (entry.Signature != TFileInfo::kSignature)
            return false;
        entry.VersionMadeBy = quint8(header[4]);
        entry.HostVersionNo = quint8(header[5]);
        entry.VersionNeeded = le16(header + 6);
        entry.Flags = le16(header + 8);
        entry.CompressionMethod = le16(header + 10);
        entry.FileTime = le16(header + 12);
        entry.FileDate = le16(header + 14);
        entry.CRC32 = le32(header + 16);
        entry.CompressedSize = le32(header + 20);
        entry.UncompressedSize = le32(header + 24);
        entry.FileNameLength = le16(header + 28);
        entry.ExtraFieldLength = le16(header + 30);
        entry.FileCommentLength = le16(header + 32);
        entry.DiskNumberStart = le16(header + 34);
        entry.InternalAttributes = le16(header + 36);
        entry.ExternalAttributes = le32(header + 38);
        entry.RelativeOffsetOfLocalHeader = le32(header + 42);
        // Flag bit 0 marks an encrypted entry.
        entry.Encrypted = (entry.Flags & 1) != 0;
        if (i == 0) {
            // Decided by the first entry's host and version alone, then used to decode every later
            // name and comment, and to encode a new archive comment.
            OemNames = entry.HostVersionNo == 0 || entry.HostVersionNo == 6
                || (entry.HostVersionNo == 11 && entry.VersionMadeBy == 50);
        }
        const QByteArray name = file.read(entry.FileNameLength);
        entry.ExtraField = file.read(entry.ExtraFieldLength);
        const QByteArray comment = file.read(entry.FileCommentLength);
        // Any short read means a cut-off directory. The whole read then fails and ReadDirectory
        // clears Directory.
        if (name.size() != entry.FileNameLength || entry.ExtraField.size() != entry.ExtraFieldLength
            || comment.size() != entry.FileCommentLength)
            return false;
        const bool utf8 = (entry.Flags & (1u << 11)) != 0;
        entry.RawFileName = name;
        entry.FileName = decodeText(name, utf8);
        entry.FileComment = decodeText(comment, utf8);
        m_firstLocalHeader = std::min<qint64>(m_firstLocalHeader, entry.RelativeOffsetOfLocalHeader);
        Directory.push_back(std::move(entry));
    }
    return true;
}

qint64 TZip::archiveStart() const
{
    const TEOCHInfo &end = EndOfDirectory;
    // Bytes before the archive shift every stored offset. With the end record at 5000, a directory
    // size of 1000 and a stored offset of 3500, the archive starts at 500; a negative result is
    // clamped to 0.
    const qint64 start = end.EndOfDirectoryPos - qint64(end.CentralDirSize) - qint64(end.CentralDirOffset);
    return std::max<qint64>(start, 0);
}

qint64 TZip::archiveLength() const
{
    // The extent ends after the comment, so any bytes after it are left out of libzip's view.
    return m_archiveEnd - archiveStart();
}

void TZip::SetComment(const QString &text)
{
    // Nothing is rewritten when no archive is open, the archive spans disks, the comment is
    // unchanged, or no end record was found.
    if (ZipFileName.isEmpty() || EndOfDirectory.ThisDiskNo != 0 || text == EndOfDirectory.ZipComment
        || EndOfDirectory.EndOfDirectoryPos < 0)
        return;
    // ZIP allows 65,535 bytes of comment; code page 852 has one byte per character.
    const QByteArray bytes
        = OemNames ? oem852::fromUnicode(text).left(0xFFFF) : cutUtf8(text.toUtf8(), 0xFFFF);

    // The archive up to its end record, then the new record and comment, as a new file:
    // the old archive stays whole until the new one is on the disk.
    ReadOnlyFile old(ZipFileName);
    DurableFile rewritten(ZipFileName, DurableFile::Links::WriteThrough);
    rewritten.keepPermissionsOf(ZipFileName);
    // Everything before the end record is copied unchanged. The old comment and anything after it
    // are replaced by the new record and comment.
    rewritten.copyFrom(old.file().handle(), 0, EndOfDirectory.EndOfDirectoryPos, ZipFileName);
    // All other fields of the record are written as read; only the comment length changes.
    const QByteArray record = endRecordBytes(EndOfDirectory, quint16(bytes.size()));
    rewritten.write(record.constData(), record.size());
    rewritten.write(bytes.constData(), bytes.size());
    rewritten.commit();

    // Decoded from the bytes actually written, so a cut comment, or one with '?' in place of
    // characters, shows as stored.
    EndOfDirectory.ZipComment = decodeText(bytes, false);
    EndOfDirectory.CommentLength = quint16(bytes.size());
    m_archiveEnd = EndOfDirectory.EndOfDirectoryPos + TEOCHInfo::kSize + bytes.size();
    fireContentsChanged();
}

void TZip::information(const QString &text)
{
    if (m_ui)
        m_ui->componentInformation(text);
}

void TZip::fireContentsChanged()
{
    if (OnContentsChanged)
        OnContentsChanged(*this);
}

QString TZip::storedName(const QString &path) const
{
    // With bit 1 (value 2) of AddOptions set, only the file name is stored, without folders.
    if (AddOptions & 2)
        return QFileInfo(path).fileName();
    const QDir root(RootDir.isEmpty() ? QDir::currentPath() : RootDir);
    const QString relative = root.relativeFilePath(path);
    // A path outside the root is stored as its file name alone, so no stored name starts with
    // "..".
    if (relative.startsWith(u"../"_s) || QDir::isAbsolutePath(relative))
        return QFileInfo(path).fileName();
    return relative;
}

void TZip::beginFile(const QString &name, qint64 size)
{
    m_currentName = name;
    if (OnZEDBeginFileEvent)
        OnZEDBeginFileEvent(*this, name, size, m_batchCount, m_batchBytes);
    if (ProgressForm)
        ProgressForm->setLabel(name);
    keepGoing();
}

void TZip::bytesDone(qint64 bytes)
{
    m_doneBytes += bytes;
    if (OnZEDProgressEvent)
        OnZEDProgressEvent(*this, m_currentName, bytes, m_batchBytes);
    if (ProgressForm)
        ProgressForm->setPosition(m_doneBytes);
}

bool TZip::keepGoing()
{
    // Events are pumped at most every 40 ms, and only while progress shows and no cancel is
    // pending. The cancel button's callback runs during processEvents and sets Cancelled.
    if (m_ui && m_progressShowing && !Cancelled
        && (!m_pumpClock.isValid() || m_pumpClock.elapsed() >= kPumpIntervalMs)) {
        m_ui->processEvents();
        m_pumpClock.start();
    }
    return !Cancelled;
}

void TZip::beginBatch(int count, qint64 bytes)
{
    m_batchCount = count;
    m_batchBytes = bytes;
    m_doneBytes = 0;
    m_skipped = 0;
    m_currentName.clear();
    m_pumpClock.invalidate();
    if (ShowProgressDialog && m_ui) {
        // Cancel sets the flag and hides the window. The work stops at the next keepGoing, and the
        // caller decides what stays.
        m_progress = m_ui->createProgressWindow([this] {
            Cancelled = true;
            hideProgress();
        });
        ProgressForm = m_progress.get();
        ProgressForm->setMaximum(bytes);
        ProgressForm->setPosition(0);
        ProgressForm->showWindow();
        m_progressShowing = true;
    }
    keepGoing();
}

void TZip::endBatch()
{
    if (OnZEDEndBatchEvent)
        OnZEDEndBatchEvent(*this, m_skipped, m_batchCount, m_batchBytes);
    hideProgress();
}

void TZip::hideProgress()
{
    // Hiding keeps the window object, and ProgressForm still points to it, until closeProgress
    // destroys it.
    m_progressShowing = false;
    if (ProgressForm)
        ProgressForm->hideWindow();
}

void TZip::closeProgress()
{
    m_progressShowing = false;
    ProgressForm = nullptr;
    m_progress.reset();
}

QString TZip::BareName(const QString &entryName)
{
    // Trailing separators are skipped first, and both '/' and '\\' count: "docs/folder/" gives
    // "folder", and "A\\B\\PZ.TBL" gives "PZ.TBL".
    qsizetype end = entryName.size();
    while (end > 0 && isSeparator(entryName[end - 1]))
        --end;
    qsizetype begin = end;
    while (begin > 0 && !isSeparator(entryName[begin - 1]))
        --begin;
    return entryName.mid(begin, end - begin);
}

QString TZip::UnextractableReason(const TFileInfo &entry)
{
    constexpr quint32 kDosFolder = 0x10;
    constexpr quint32 kUnixFolder = 0040000;
    constexpr quint32 kUnixLink = 0120000;
    const QString bare = BareName(entry.FileName);
    const quint32 type = unixType(entry);
    // Checked in order, so a folder reports "folder" even when it is encrypted. The DOS folder bit
    // is consulted only when no Unix type is stored.
    if ((!entry.FileName.isEmpty() && isSeparator(entry.FileName.back())) || type == kUnixFolder
        || (type == 0 && (entry.ExternalAttributes & kDosFolder)))
        return u"folder"_s;
    if (type == kUnixLink)
        return u"dowiązanie symboliczne"_s;
    if (entry.Encrypted)
        return u"plik zaszyfrowany"_s;
    // An empty name, "." or ".." would name the folder itself or its parent, not a file.
    if (bare.isEmpty() || bare == u"."_s || bare == u".."_s)
        return u"nazwa, która nie jest nazwą pliku"_s;
    return QString();
}

void TZip::CheckDirectoryAgreement()
{
    // The object is built and dropped at once; its constructor throws if libzip's directory
    // differs. An empty directory has nothing to compare.
    if (!Directory.empty())
        ArchiveForReading(ZipFileName, archiveStart(), archiveLength(), Directory);
}

int TZip::Add()
{
    m_archiveRewritten = false;
    // Copied first, since the guard below clears the member on every return and exception.
    const QStringList replaced = ReplacedNames;
    const auto consumed = qScopeGuard([this] {
        FileSpecs.clear();
        ReplacedNames.clear();
        RootDir.clear();
    });
    if (ZipFileName.isEmpty()) {
        information(u"A Zip file must be openned or created before\nAdding, Deleting or Extracting files."_s);
        return 0;
    }
    if (FileSpecs.isEmpty()) {
        information(u"No files have been selected."_s);
        return 0;
    }
    if (EndOfDirectory.ThisDiskNo > 0) {
        information(kMultiDisk);
        return 0;
    }
    Cancelled = false;

    struct Item
    {
        QString path;
        QString name;
        qint64 size = 0;
    };
    std::vector<Item> items;
    qint64 total = 0;
    // A RootDir that is not a folder falls back to the working folder.
    const QDir root(RootDir.isEmpty() || !QFileInfo(RootDir).isDir() ? QDir::currentPath() : RootDir);
    for (const QString &fileSpec : std::as_const(FileSpecs)) {
        const QFileInfo file(root.absoluteFilePath(fileSpec));
        if (!file.isFile())
            continue; // files of the list that do not exist are not stored
        items.push_back({ file.absoluteFilePath(), storedName(file.absoluteFilePath()), file.size() });
        total += file.size();
    }
    std::vector<zip_uint64_t> removed;
    for (std::size_t i = 0; i < Directory.size(); ++i) {
        // An entry goes when its bare name matches a replaced name, ignoring case, so
        // "DANE/PZ.TBL" is removed when "pz.tbl" is replaced.
        if (replaced.contains(BareName(Directory[i].FileName), Qt::CaseInsensitive))
            removed.push_back(i);
    }
    if (items.empty() && removed.empty())
        return 0;

    SourceFailure failure;
    zip_error_t error;
    zip_error_init(&error);
    const auto freeError = qScopeGuard([&error] { zip_error_fini(&error); });
    // A failure recorded by a source takes priority: its own text, or else a file error. Otherwise
    // the message names the archive with libzip's reason or the one given.
    const auto fail = [&](zip_error_t *libzipError, const QString &reason = QString()) {
        if (failure.set) {
            if (!failure.reason.isEmpty())
                throw UserError(failure.reason);
            throw ArchiveFileError(failure.action, failure.path, failure.errorNumber);
        }
        throw UserError(u"Nie można zapisać archiwum „%1”: %2."_s.arg(
            ZipFileName, reason.isEmpty() ? zipErrorReason(libzipError) : reason));
    };

    // The source covers only the archive's extent in the file, and is also told where the first
    // local header lies.
    zip_source_t *archive = createArchiveSource(
        ZipFileName, archiveStart(), archiveLength(), archiveStart() + m_firstLocalHeader, failure, &error);
    if (!archive)
        fail(&error);
    ZipHandle handle { zip_open_from_source(archive, 0, &error) };
    if (!handle.zip) {
        zip_source_free(archive);
        fail(&error);
    }
    // Removals and additions go by index and name into the directory libzip read.
    if (const QString problem = directoryDisagreement(handle.zip, Directory); !problem.isEmpty())
        fail(nullptr, problem);
    // Deletions use indices from Directory, which directoryDisagreement has just shown to match
    // libzip's.
    for (const zip_uint64_t index : removed) {
        if (zip_delete(handle.zip, index) != 0)
            fail(zip_get_error(handle.zip));
    }
    for (const Item &item : items) {
        zip_source_t *input = createInputSource(item.path, item.name, *this, failure, &error);
        if (!input)
            fail(&error);
        const QByteArray name = item.name.toUtf8();
        const zip_int64_t index
            = zip_file_add(handle.zip, name.constData(), input, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // When zip_file_add fails, the source still belongs to the caller, so it is freed
            // here.
            zip_source_free(input);
            fail(zip_get_error(handle.zip));
        }
        // Each added file is deflated at level 6.
        zip_set_file_compression(handle.zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }

    beginBatch(int(items.size()), total);
    const auto progressClosed = qScopeGuard([this] { closeProgress(); });
    // The progress callback pumps the user interface about every 0.1% of the work. The cancel
    // callback returns nonzero once Cancelled is set, which makes zip_close give up.
    zip_register_progress_callback_with_state(
        handle.zip, 0.001, [](zip_t *, double, void *zip) { static_cast<TZip *>(zip)->keepGoing(); }, nullptr,
        this);
    zip_register_cancel_callback_with_state(
        handle.zip, [](zip_t *, void *zip) { return static_cast<TZip *>(zip)->keepGoing() ? 0 : 1; }, nullptr,
        this);
    // zip_close writes the whole new archive, so the work and any cancellation happen here.
    if (zip_close(handle.zip) != 0) {
        endBatch();
        if (Cancelled)
            return 0; // the archive is as it was
        fail(zip_get_error(handle.zip));
    }
    // A successful zip_close freed the handle, so ZipHandle must not discard it.
    handle.zip = nullptr;
    // From here the new archive is in place, whatever the cancel button says.
    m_archiveRewritten = true;
    endBatch();
    // The directory is read again from the new file, as entries and offsets have changed.
    ReadDirectory();
    fireContentsChanged();
    return int(items.size());
}

std::vector<TZip::TestedEntry> TZip::TestEntries(const std::vector<std::size_t> &indices)
{
    Cancelled = false;
    std::vector<TestedEntry> tested;
    if (indices.empty())
        return tested;
    const ArchiveForReading archive(ZipFileName, archiveStart(), archiveLength(), Directory);
    const auto damaged = [&archive](const QString &reason) { archive.damaged(reason); };
    const ZipHandle &handle = archive.handle();
    qint64 total = 0;
    // Directory.at throws for an index out of range before any work starts.
    for (const std::size_t i : indices)
        total += Directory.at(i).UncompressedSize;

    beginBatch(int(indices.size()), total);
    const auto progressClosed = qScopeGuard([this] { closeProgress(); });
    std::vector<char> buffer(kCopyChunk);
    for (const std::size_t i : indices) {
        const TFileInfo &entry = Directory.at(i);
        beginFile(BareName(entry.FileName), entry.UncompressedSize);
        zip_file_t *in = zip_fopen_index(handle.zip, i, 0);
        if (!in)
            damaged(u"plik „%1”: %2"_s.arg(entry.FileName, zipErrorReason(zip_get_error(handle.zip))));
        const auto closeIn = qScopeGuard([in] { zip_fclose(in); });
        TestedEntry result { i };
        // CRC and size are computed from the decompressed data and returned, for the caller to
        // compare with the directory.
        uLong crc = crc32(0, nullptr, 0);
        for (;;) {
            if (!keepGoing()) {
                endBatch();
                // On cancel, only the entries tested so far are returned, fewer than asked.
                return tested;
            }
            const zip_int64_t got = zip_fread(in, buffer.data(), buffer.size());
            if (got < 0)
                damaged(u"plik „%1”: %2"_s.arg(entry.FileName, zipErrorReason(zip_file_get_error(in))));
            if (got == 0)
                break;
            crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data()), uInt(got));
            result.size += got;
            bytesDone(got);
        }
        result.crc = quint32(crc);
        tested.push_back(result);
    }
    endBatch();
    return tested;
}

std::vector<TZip::StagedEntry> TZip::ExtractToTemporaryFiles(
    const std::vector<EntryTarget> &targets, const QString &folder)
{
    Cancelled = false;
    if (targets.empty())
        return {};
    if (EndOfDirectory.ThisDiskNo > 0) {
        information(kMultiDisk);
        return {};
    }
    beginBatch(int(targets.size()), uncompressedSize(targets));
    const auto progressClosed = qScopeGuard([this] { closeProgress(); });
    std::vector<StagedEntry> staged = stageEntries(targets, folder);
    endBatch();
    return staged;
}

qint64 TZip::uncompressedSize(const std::vector<EntryTarget> &targets) const
{
    qint64 total = 0;
    for (const EntryTarget &target : targets)
        total += Directory.at(target.index).UncompressedSize;
    return total;
}

std::vector<TZip::StagedEntry> TZip::stageEntries(
    const std::vector<EntryTarget> &targets, const QString &folder)
{
    const ArchiveForReading archive(ZipFileName, archiveStart(), archiveLength(), Directory);
    const auto damaged = [&archive](const QString &reason) { archive.damaged(reason); };
    const ZipHandle &handle = archive.handle();
    std::vector<StagedEntry> staged;
    std::vector<char> buffer(kCopyChunk);
    for (const EntryTarget &target : targets) {
        const TFileInfo &entry = Directory.at(target.index);
        beginFile(target.name, entry.UncompressedSize);
        zip_stat_t status;
        zip_stat_init(&status);
        // Used only for the modification time. When libzip gives none, the time stays invalid and
        // setModificationTime leaves the file's own time.
        zip_stat_index(handle.zip, target.index, 0, &status);
        zip_file_t *in = zip_fopen_index(handle.zip, target.index, 0);
        if (!in)
            damaged(u"plik „%1”: %2"_s.arg(entry.FileName, zipErrorReason(zip_get_error(handle.zip))));
        const auto closeIn = qScopeGuard([in] { zip_fclose(in); });
        // The target's name is only reserved here: data goes to a temporary beside it until
        // rename.
        auto out = std::make_unique<DurableFile>(folder + u'/' + target.name);
        for (;;) {
            if (!keepGoing())
                return {}; // nothing replaced; the temporary files go with `staged`
            const zip_int64_t got = zip_fread(in, buffer.data(), buffer.size());
            if (got < 0)
                damaged(u"plik „%1”: %2"_s.arg(entry.FileName, zipErrorReason(zip_file_get_error(in))));
            if (got == 0)
                break;
            out->write(buffer.data(), got);
            bytesDone(got);
        }
        const QDateTime modified
            = (status.valid & ZIP_STAT_MTIME) ? QDateTime::fromSecsSinceEpoch(status.mtime) : QDateTime();
        out->setModificationTime(modified);
        // Synced now, so that after the renames only the folder still needs flushing, once.
        out->sync();
        staged.push_back({ target.index, std::move(out), modified });
    }
    return staged;
}

int TZip::Extract()
{
    const auto consumed = qScopeGuard([this] { FileSpecs.clear(); });
    Cancelled = false;
    if (Directory.empty())
        return 0;
    if (EndOfDirectory.ThisDiskNo > 0) {
        information(kMultiDisk);
        return 0;
    }
    if (!ExtrBaseDir.isEmpty() && !QFileInfo(ExtrBaseDir).isDir()) {
        information(u"Unable to extract files to:\n\"%1\"\nThis folder does not exist."_s.arg(ExtrBaseDir));
        return 0;
    }
    const QString baseDir = ExtrBaseDir.isEmpty() ? QFileInfo(ZipFileName).absolutePath() : ExtrBaseDir;

    // Which entries to write: each under its bare name, the first of equal names only;
    // folders, links, encrypted entries and names that are no file name are skipped.
    std::vector<EntryTarget> chosen;
    // The first of equal bare names in directory order wins, compared with case. With "a/PZ.TBL"
    // and "b/PZ.TBL", the second is skipped and counted.
    std::set<QString> names;
    int skipped = 0;
    for (std::size_t i = 0; i < Directory.size(); ++i) {
        const TFileInfo &entry = Directory[i];
        const QString bare = BareName(entry.FileName);
        const bool wanted
            = FileSpecs.isEmpty() || FileSpecs.contains(entry.FileName) || FileSpecs.contains(bare);
        if (!wanted)
            continue;
        if (!UnextractableReason(entry).isEmpty() || names.count(bare) > 0) {
            ++skipped;
            continue;
        }
        names.insert(bare);
        chosen.push_back({ i, bare });
    }

    beginBatch(int(chosen.size()), uncompressedSize(chosen));
    // Set after beginBatch, which resets m_skipped to 0.
    m_skipped = skipped;
    const auto progressClosed = qScopeGuard([this] { closeProgress(); });
    std::vector<StagedEntry> staged = stageEntries(chosen, baseDir);
    // Fewer staged entries means a cancel; a damaged entry throws instead.
    if (staged.size() != chosen.size()) {
        endBatch();
        return 0; // cancelled: nothing replaced
    }

    // Runs once every entry is staged and synced, before any target is replaced.
    if (OnBeforeReplacing)
        OnBeforeReplacing(*this);

    int written = 0;
    // If neither bit 0 nor bit 1 of ExtrOptions is set, no existing file is ever replaced.
    const bool onlyOlder = (ExtrOptions & 3) != 0;
    for (StagedEntry &item : staged) {
        const QFileInfo existing(item.file->target());
        // isSymLink is checked too, because exists() is false for a link that leads nowhere.
        if (existing.exists() || existing.isSymLink()) {
            // With the option set, an existing file is replaced only if its modification time is
            // earlier than the entry's.
            const bool older = existing.lastModified() < item.modified;
            if (!onlyOlder || !older) {
                ++m_skipped;
                continue;
            }
        }
        // Renamed in staged order. If one rename throws, those before it stay replaced, and the
        // rest are unlinked when `staged` is destroyed.
        item.file->rename();
        ++written;
    }
    // The folder is flushed only when at least one rename happened.
    if (written > 0)
        syncFolder(baseDir);
    endBatch();
    return written;
}
