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
    static constexpr qint64 kEndSearchSize = 65535;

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
    BeginFileEvent OnZEDBeginFileEvent;
    ProgressEvent OnZEDProgressEvent;
    EndBatchEvent OnZEDEndBatchEvent;
    // Called by Extract when every chosen entry has been read and checked, before the
    // first existing file is replaced: the last moment to give up without a change.
    NotifyEvent OnBeforeReplacing;

    // Opens the archive, or creates it as an empty archive when no file is there, and
    // reads its directory.
    void OpenArchive(const QString &fileName);
    // Rewrites the archive comment (the archive is replaced as a whole).
    void SetComment(const QString &text);
    // Adds each existing file named in FileSpecs, replacing entries of the same name;
    // entries of other names stay. Returns the number of files added.
    int Add();
    // Extracts each entry named in FileSpecs (by its name or its bare name; all entries
    // when empty) into ExtrBaseDir. Returns the number of files written.
    int Extract();

    // One entry as read back: its bare name, and the size and CRC-32 of what it
    // decompresses to (libzip also checks it against the stored CRC).
    struct TestedEntry
    {
        QString name;
        qint64 size = 0;
        quint32 crc = 0;
    };
    // Reads back, in directory order, each entry of the open archive whose name or bare
    // name is in `names`, and the first entry of each bare name only. A damaged entry
    // raises an error.
    std::vector<TestedEntry> TestEntries(const QStringList &names);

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
    // Lets the user interface run; true when the operation is to stop.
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
};
