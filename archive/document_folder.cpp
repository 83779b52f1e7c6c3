/*
 * Lets only one archive command at a time use the application folder, by taking a non-blocking
 * flock on a descriptor of the folder itself. It also clears the temporary files a killed command
 * left behind, and checks whether a document or a folder can be changed. RemoveArchiveLeftovers
 * takes the lock before deleting anything, so it cannot remove the staging files of a command
 * still running. The two problem checks read inode flags through ioctl to find immutable or
 * append-only files, which would make a rename or unlink fail.
 */
#include "archive/document_folder.h"

#include "archive/document_archive.h"
#include "archive/regular_file.h"
#include "data/file_errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The six characters mkostemp puts in place of "XXXXXX".
const QString kTemporarySuffix = uR"(\.[A-Za-z0-9]{6})"_s;

// Compares status-change times, seconds first and then nanoseconds. Equal times count as not
// older, so a file changed at the very moment is kept.
bool olderThan(const struct stat &status, const timespec &moment)
{
    return status.st_ctim.tv_sec < moment.tv_sec
        || (status.st_ctim.tv_sec == moment.tv_sec && status.st_ctim.tv_nsec < moment.tv_nsec);
}

// Unlinks only regular files owned by the effective user and changed strictly before `before`.
// lstat keeps a symbolic link named like a leftover from being followed. Returns the count of
// successful unlinks; failed ones are passed over without error.
int removeMatching(const QString &folder, const QRegularExpression &pattern, const timespec &before)
{
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        struct stat status
        {
        };
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid() || !olderThan(status, before))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

// The inode flags that forbid renaming over or deleting a file, even for root.
QString protectionProblem(int fd)
{
    int flags = 0;
    // A failing ioctl, as on a file system that has no such flags, counts as no protection.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return QString(); // a file system without such flags
    if (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))
        return u"plik jest chroniony przed zmianą (atrybut „niezmienny” lub „tylko dopisywanie”)"_s;
    return QString();
}

} // namespace

DocumentFolderLock::DocumentFolderLock(const QString &folder)
{
    // The lock is held on a descriptor of the folder itself, so no lock file is created in it.
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    int result;
    // Retried when a signal interrupts it. LOCK_NB makes flock fail with EWOULDBLOCK instead of
    // waiting while another descriptor holds the lock.
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // Only EWOULDBLOCK marks the folder busy. Any other failure closes the descriptor, so busy()
    // and held() are then both false.
    if (result != 0 && errno == EWOULDBLOCK) {
        m_busy = true;
    } else if (result != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

DocumentFolderLock::~DocumentFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int RemoveArchiveLeftovers(const QString &appDir)
{
    // The time is read before the lock is taken, so a file a command creates after this moment is
    // never old enough to be removed.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const DocumentFolderLock lock(appDir);
    if (!lock.held())
        return 0;
    QStringList documents;
    // Names are escaped, so a '.' in a document name matches only a dot.
    for (const QString &name : DocumentArchive::DocumentFiles())
        documents << QRegularExpression::escape(name);
    // A document "pz.tbl" gives ^\.(pz\.tbl)\.[A-Za-z0-9]{6}$, which matches ".pz.tbl.a1B2c3" and
    // nothing without the leading dot.
    const QRegularExpression stagedDocument(u"^\\.(%1)%2$"_s.arg(documents.join(u'|'), kTemporarySuffix));
    // Matches the temporary name DurableFile gives an archive: a dot, any name ending in ".rga",
    // and the six-character suffix.
    const QRegularExpression stagedArchive(u"^\\..+\\.rga%1$"_s.arg(kTemporarySuffix));
    const QString folder = QDir(appDir).absolutePath();
    // The archive folder is derived from the absolute folder with a trailing slash. The two counts
    // are added together.
    return removeMatching(folder, stagedDocument, now)
        + removeMatching(DocumentArchive::archiveFolderOf(folder + u'/'), stagedArchive, now);
}

QString documentReplacementProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    // A missing document gives an empty text, as it can simply be created. Any other lstat error
    // gives its reason.
    if (::lstat(name.constData(), &status) != 0)
        return errno == ENOENT ? QString() : fileErrorReason(errno);
    // lstat does not follow the link, and a rename replaces the link itself, so the file it leads
    // to is not checked.
    if (S_ISLNK(status.st_mode))
        return QString(); // the link itself is replaced
    if (S_ISDIR(status.st_mode))
        return fileErrorReason(EISDIR);
    if (!S_ISREG(status.st_mode))
        return notRegularFileReason();
    // O_NONBLOCK keeps the open from waiting, and O_NOFOLLOW refuses a link swapped in after the
    // lstat.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return QString(); // what the replacing meets, it reports
    const QString problem = protectionProblem(fd);
    ::close(fd);
    return problem;
}

QString folderChangeProblem(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // Both write and search permission on a folder are needed to create, rename or delete names in
    // it.
    if (::access(name.constData(), W_OK | X_OK) != 0)
        return fileErrorReason(errno);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fileErrorReason(errno);
    QString problem = protectionProblem(fd);
    ::close(fd);
    // The message protectionProblem gives for a file is replaced by one that names the folder.
    if (!problem.isEmpty())
        problem = u"folder jest chroniony przed zmianą (atrybut „niezmienny” lub „tylko dopisywanie”)"_s;
    return problem;
}
