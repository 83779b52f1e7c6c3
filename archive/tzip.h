#pragma once

#include "archive/zip_user_interface.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class DurableFile;
class QFile;
class QIODevice;

// The end-of-central-directory record as stored (little-endian), with the comment and
// the record's position in the file.
struct TEOCHInfo
{
    static constexpr quint32 kSignature = 0x06054b50;
    static constexpr int kSize = 22;

    quint32 Signature = kSignature;
    quint16 ThisDiskNo = 0;
    quint16 CentralDirDiskNo = 0;
    quint16 EntriesThisDisk = 0;
    quint16 TotalEntries = 0;
    quint32 CentralDirSize = 0;
    quint32 CentralDirOffset = 0;
    quint16 CommentLength = 0;
    QString ZipComment;
    qint64 EndOfDirectoryPos = -1; // -1: not found
};

// One entry of the central directory: the 46 fixed bytes, the encrypted flag, the name,
// the extra field and the comment.
struct TFileInfo
{
    static constexpr quint32 kSignature = 0x02014b50;
    static constexpr int kFixedSize = 46;

    quint32 Signature = kSignature;
    quint8 VersionMadeBy = 0;
    quint8 HostVersionNo = 0;
    quint16 VersionNeeded = 0;
    quint16 Flags = 0;
    quint16 CompressionMethod = 0;
    quint16 FileTime = 0;
    quint16 FileDate = 0;
    quint32 CRC32 = 0;
    quint32 CompressedSize = 0;
    quint32 UncompressedSize = 0;
    quint16 FileNameLength = 0;
    quint16 ExtraFieldLength = 0;
    quint16 FileCommentLength = 0;
    quint16 DiskNumberStart = 0;
    quint16 InternalAttributes = 0;
    quint32 ExternalAttributes = 0;
    quint32 RelativeOffsetOfLocalHeader = 0;
    bool Encrypted = false;
    QString FileName; // as stored, '/' between folders
    QByteArray RawFileName; // the stored bytes, before decoding
    QByteArray ExtraField;
    QString FileComment;
};

// The ZIP component: one archive at a time. Reading the end record and the central
// directory and rewriting the comment are done here; adding and extracting go through
// libzip.
//
// Every file this component writes (the archive, the extracted files) is written to a
// temporary file in the same folder, flushed to the disk and renamed over the old one,
// so it is never found half written. Errors of the file system raise ArchiveFileError
// with the file and the reason in Polish; the component's own errors raise ZipException.
//
// AddOptions bit 1 stores each file under its bare name (without folders); without it a
// file below RootDir keeps its path from there. ExtrOptions bit 0 or bit 1: an existing
// file is replaced only when it is older than the archived one; with neither, existing
// files are kept. Extraction always writes under the entry's bare name.
class TZip final
{
public:
    using BeginFileEvent = std::function<void(
        TZip &sender, const QString &fileName, qint64 fileSize, int batchCount, qint64 totalBytesInBatch)>;
    using ProgressEvent
        = std::function<void(TZip &sender, const QString &fileName, qint64 bytesDone, qint64 totalBytes)>;
    using EndBatchEvent
        = std::function<void(TZip &sender, int skippedCount, int batchCount, qint64 totalBytesInBatch)>;
    using NotifyEvent = std::function<void(TZip &sender)>;

    static constexpr int kMaxDisk = 1000;
    static constexpr qint64 kMaxCentralDirSize = 1024000;
    // The largest comment ZIP allows and the end record before it.
    static constexpr qint64 kEndSearchSize = 0xFFFF + TEOCHInfo::kSize;

    TZip();
    ~TZip();
    TZip(const TZip &) = delete;
    TZip &operator=(const TZip &) = delete;

    // Message boxes and the progress window; none: nothing is shown.
    void setUserInterface(ZipUserInterface *userInterface) { m_ui = userInterface; }

    QString ZipFileName;
    QString Password; // cleared by OpenArchive; encrypted entries are not extracted
    bool OemNames = false;
    std::vector<TFileInfo> Directory;
    QStringList FileSpecs;
    TEOCHInfo EndOfDirectory;
    bool Cancelled = false;
    bool ShowProgressDialog = true;
    NotifyEvent OnContentsChanged;
    ZipProgressWindow *ProgressForm = nullptr; // while an add or extract runs
    QString RootDir;
    quint8 AddOptions = 2;
    QString ExtrBaseDir;
    quint8 ExtrOptions = 1;
    // Names (bare, in any letter case) whose entries the next Add removes, whatever
    // folder they are stored under, before it adds FileSpecs: a set of files stored as a
    // whole leaves no entry of a member that no longer exists. Consumed like FileSpecs.
    QStringList ReplacedNames;
    BeginFileEvent OnZEDBeginFileEvent;
    ProgressEvent OnZEDProgressEvent;
    EndBatchEvent OnZEDEndBatchEvent;
    // Called by Extract when every chosen entry has been read and checked, before the
    // first existing file is replaced: the last moment to give up without a change.
    NotifyEvent OnBeforeReplacing;

    // Opens the archive, or creates it as an empty archive when no file is there, and
    // reads its directory.
    void OpenArchive(const QString &fileName);
    // Rewrites the archive comment (the archive is replaced as a whole). A comment longer
    // than ZIP allows is cut at a character boundary.
    void SetComment(const QString &text);
    // Adds each existing file named in FileSpecs, replacing entries of the same name;
    // entries of other names stay (but see ReplacedNames). Returns the number of files
    // added. A cancel stops it with the archive as it was, unless the new archive was
    // already in place (archiveRewritten()).
    int Add();
    // Whether the last Add replaced the archive file (also when a cancel came too late to
    // stop it, or when it only removed entries).
    bool archiveRewritten() const { return m_archiveRewritten; }
    // Extracts each entry named in FileSpecs (by its name or its bare name; all entries
    // when empty) into ExtrBaseDir. Returns the number of files written.
    int Extract();

    // One entry as read back: its index in Directory, and the size and CRC-32 of what it
    // decompresses to (libzip also checks it against the stored CRC).
    struct TestedEntry
    {
        std::size_t index = 0;
        qint64 size = 0;
        quint32 crc = 0;
    };
    // Reads back the entries of the open archive at the given indices of Directory, with
    // the progress window. A damaged entry raises an error; a cancel returns those read so
    // far, with Cancelled set.
    std::vector<TestedEntry> TestEntries(const std::vector<std::size_t> &indices);

    // An entry to extract and the file name it is written under.
    struct EntryTarget
    {
        std::size_t index = 0;
        QString name;
    };
    // An entry extracted into a temporary file beside its target, flushed to the disk
    // but not in its place: the caller renames it (DurableFile::rename) or lets it go,
    // which removes it.
    struct StagedEntry
    {
        std::size_t index = 0;
        std::unique_ptr<DurableFile> file;
        QDateTime modified;
    };
    // Extracts the given entries of the open archive into `folder`, with the progress
    // window, replacing nothing. A damaged entry raises an error and leaves nothing; a
    // cancel (Cancelled set) or an archive that cannot be extracted returns none.
    std::vector<StagedEntry> ExtractToTemporaryFiles(
        const std::vector<EntryTarget> &targets, const QString &folder);

    // The name after the last folder ('/' or '\\'); a folder entry's own name without the
    // separator at its end.
    static QString BareName(const QString &entryName);
    // Why an entry is never extracted (a folder, a symbolic link, encrypted, a name that
    // is no file name), or an empty text when it can be.
    static QString UnextractableReason(const TFileInfo &entry);
    // Raises an error unless libzip, which extracts and adds, reads the same directory as
    // Directory: a file with two end records could otherwise be listed from one directory
    // and extracted from another.
    void CheckDirectoryAgreement();

    void ReadDirectory();
    // Where the end record starts, or -1.
    static qint64 FindEndOfDirectory(QIODevice &stream);
    // The number of a spanned-archive disk from its volume label; Linux gives removable
    // volumes no such label, so it is always 0 here.
    static int SpannedDiskNumber(const QString &fileName);
    bool AskForDisk(const QString &fileName, int number);

    // Where the archive proper starts in the file (data in front of it, as in a
    // self-extracting archive, is skipped) and how long it is.
    qint64 archiveStart() const;
    qint64 archiveLength() const;

    // Progress of the running add or extract; used by the libzip callbacks.
    void beginFile(const QString &name, qint64 size);
    void bytesDone(qint64 bytes);
    // Lets the user interface run while the progress window shows; false when the
    // operation is to stop.
    bool keepGoing();

private:
    bool ReadCentralDirectory(QFile &file);
    void fireContentsChanged();
    void information(const QString &text);
    QString decodeText(const QByteArray &bytes, bool utf8) const;
    QString storedName(const QString &path) const;
    void beginBatch(int count, qint64 bytes);
    void endBatch();
    void closeProgress();
    void hideProgress();
    qint64 uncompressedSize(const std::vector<EntryTarget> &targets) const;
    std::vector<StagedEntry> stageEntries(const std::vector<EntryTarget> &targets, const QString &folder);

    ZipUserInterface *m_ui = nullptr;
    // The running batch.
    QString m_currentName;
    int m_batchCount = 0;
    qint64 m_batchBytes = 0;
    qint64 m_doneBytes = 0;
    int m_skipped = 0;
    qint64 m_firstLocalHeader = 0; // relative to the archive's start
    qint64 m_archiveEnd = 0; // past the end record and the comment bytes present
    QElapsedTimer m_pumpClock;
    std::unique_ptr<ZipProgressWindow> m_progress;
    // Events are let through only while the modal progress window shows: between two
    // operations, or after a cancel hid it, a click could reach the main window and
    // start another command on the files being worked on.
    bool m_progressShowing = false;
    bool m_archiveRewritten = false;
};
