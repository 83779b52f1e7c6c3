#include "output/output_file.h"

#include "data/errors.h"
#include "data/file_errors.h"
#include "data/file_names.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file in the folder of `path` could not be made, and the system said "no such
// file or directory": that is the folder missing, or a file system that makes no files
// and answers so (/proc does).
QString whyNoFileCanBeMadeIn(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    struct stat st
    {
    };
    if (::stat(folder.constData(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("folder pliku nie istnieje") : fileErrorReason(errno);
    if (!S_ISDIR(st.st_mode))
        return fileErrorReason(ENOTDIR);
    return QStringLiteral("w tym folderze nie można tworzyć plików (system plików na to nie pozwala)");
}

} // namespace

OutputFile::OutputFile(const QString &fileName)
    : m_fileName(fileName)
{
    const QByteArray native = file_names::toNative(fileName);
    struct stat st
    {
    };
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        fail(errno);
    if (exists && S_ISDIR(st.st_mode))
        fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        do {
            m_fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            fail(errno);
        return;
    }

    m_target = native;
    if (exists) {
        // Through a link the target is replaced, not the link.
        char resolved[PATH_MAX];
        if (::realpath(native.constData(), resolved))
            m_target = QByteArray(resolved);
        m_replacesExisting = true;
    }
    m_temporary = m_target + ".XXXXXX";
    m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear();
        if (error == ENOENT)
            fail(whyNoFileCanBeMadeIn(m_target));
        fail(error);
    }
    // The new file gets the old one's permissions, or those a new file would get.
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0)
        fail(errno);
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void OutputFile::fail(int errnum)
{
    fail(fileErrorReason(errnum));
}

void OutputFile::fail(const QString &reason)
{
    discard();
    throw EFileError(QStringLiteral("Nie można zapisać pliku \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(m_fileName), reason));
}

void OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(size_t(written));
    }
}

void OutputFile::commit()
{
    if (m_fd < 0)
        return;
    // The old content is given up only for a new one that is on the disk; a file that
    // replaces nothing needs no such wait.
    if (m_replacesExisting && ::fsync(m_fd) != 0)
        fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail(errno);
    if (!m_temporary.isEmpty()) {
        if (::rename(m_temporary.constData(), m_target.constData()) != 0)
            fail(errno);
        m_temporary.clear();
    }
}
