/*
 * Writes a new version of a file into a mkostemp temporary beside the target, then puts it in
 * place with fsync, rename and an fsync of the folder. Writes go through pwrite at a position the
 * object keeps itself, so seek only moves that position. copyFrom uses copy_file_range and falls
 * back to pread and write. The destructor unlinks the temporary unless rename succeeded, so an
 * exception before that point leaves the target untouched. To replace several files together, a
 * caller syncs each one, renames each one, then calls syncFolder once.
 */
#include "archive/durable_file.h"

#include "archive/file_error.h"
#include "archive/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCannotWrite = u"Nie można zapisać pliku"_s;

} // namespace

DurableFile::DurableFile(const QString &target, Links links)
    : m_target(links == Links::WriteThrough ? followLinks(target) : target)
{
    const QFileInfo info(m_target);
    // The temporary lies in the target's own folder, because rename cannot cross file systems.
    // "/a/pz.tbl" gives "/a/.pz.tbl.XXXXXX".
    QByteArray pattern = QFile::encodeName(info.absolutePath() + u"/."_s + info.fileName() + u".XXXXXX"_s);
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw ArchiveFileError(u"Nie można utworzyć pliku"_s, m_target, errno);
    // mkostemp wrote the chosen characters into `pattern`, so the real path is read back from it.
    m_temporary = QFile::decodeName(pattern);
    // mkostemp makes the file private; an archive or a document is as readable as any
    // other file the user makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);
}

DurableFile::~DurableFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Once renamed, the temporary name no longer exists, so it is left alone.
    if (!m_renamed && !m_temporary.isEmpty())
        ::unlink(QFile::encodeName(m_temporary).constData());
}

void DurableFile::fail(const QString &action, int errorNumber) const
{
    throw ArchiveFileError(action, m_target, errorNumber);
}

void DurableFile::write(const char *data, qint64 size)
{
    // pwrite may write fewer bytes than asked, so the loop goes on from where it stopped. EINTR
    // repeats the same call. fail throws, so a negative count never reaches the arithmetic below.
    while (size > 0) {
        const ssize_t written = ::pwrite(m_fd, data, std::size_t(size), m_position);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(kCannotWrite, errno);
        }
        data += written;
        size -= written;
        m_position += written;
    }
}

void DurableFile::copyFrom(int sourceFd, qint64 offset, qint64 length, const QString &sourcePath)
{
    while (length > 0) {
        // copy_file_range updates these copies of the offsets and leaves the descriptors' own
        // offsets alone, so the loop advances `offset` and `m_position` itself.
        loff_t in = offset;
        loff_t out = m_position;
        const ssize_t copied = ::copy_file_range(sourceFd, &in, m_fd, &out, std::size_t(length), 0);
        if (copied > 0) {
            offset += copied;
            length -= copied;
            m_position += copied;
            continue;
        }
        if (copied < 0 && errno == EINTR)
            continue;
        // These four errors mean copy_file_range cannot serve this pair of files, for example
        // across file systems. They fall through to plain reads, as does a return of 0.
        if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) {
            // Which side failed is not told; a full disk shows on the next write anyway.
            const int error = errno;
            // A full disk, an exhausted quota or a file grown too large is reported against the
            // target. Any other error is reported against the source.
            if (error == ENOSPC || error == EDQUOT || error == EFBIG)
                fail(kCannotWrite, error);
            throw ArchiveFileError(u"Nie można odczytać pliku"_s, sourcePath, error);
        }
        // Across file systems, or at an unexpected end: plain reads and writes.
        char buffer[64 * 1024];
        const ssize_t got
            = ::pread(sourceFd, buffer, std::size_t(std::min<qint64>(length, sizeof buffer)), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ArchiveFileError(u"Nie można odczytać pliku"_s, sourcePath, errno);
        // The source ended before `length` bytes were read, so the copy would be short and is
        // refused.
        if (got == 0)
            throw ArchiveFileError(
                u"Nie można odczytać pliku"_s, sourcePath, u"plik jest krótszy, niż powinien"_s);
        write(buffer, got);
        offset += got;
        length -= got;
    }
}

void DurableFile::seek(qint64 position)
{
    // Only the position of the next write or copy changes. Writing past the current end leaves the
    // gap reading as zeros.
    m_position = position;
}

void DurableFile::setModificationTime(const QDateTime &time)
{
    if (!time.isValid())
        return;
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    // UTIME_OMIT leaves the access time as it is. Only the modification time is set: 1500 ms gives
    // 1 s and 500000000 ns.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = ms / 1000;
    times[1].tv_nsec = (ms % 1000) * 1000000;
    if (::futimens(m_fd, times) != 0)
        fail(kCannotWrite, errno);
}

void DurableFile::keepPermissionsOf(const QString &existing)
{
    struct stat status
    {
    };
    // When the existing file cannot be examined, for example because it is missing, the mode set
    // by the constructor stays. 07777 keeps the permission, setuid, setgid and sticky bits and
    // drops the type bits.
    if (::stat(QFile::encodeName(existing).constData(), &status) == 0)
        ::fchmod(m_fd, status.st_mode & 07777);
}

void DurableFile::sync()
{
    if (::fsync(m_fd) != 0)
        fail(kCannotWrite, errno);
}

void DurableFile::rename()
{
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(u"Nie można zastąpić pliku"_s, errno);
    // Set before anything else, so the destructor never unlinks the name that now belongs to the
    // target.
    m_renamed = true;
    ::close(m_fd);
    m_fd = -1;
}

void DurableFile::commit()
{
    // The data reaches the disk before the rename makes it visible. In the other order, a crash
    // could leave the target's name on an incomplete file.
    sync();
    rename();
    syncFolder(QFileInfo(m_target).absolutePath());
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw ArchiveFileError(u"Nie można zapisać zmian w folderze"_s, folder, errno);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // EINVAL means the file system cannot sync a folder, and is passed over.
    if (result != 0 && error != EINVAL)
        throw ArchiveFileError(u"Nie można zapisać zmian w folderze"_s, folder, error);
}
