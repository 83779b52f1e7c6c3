/*
 * Wraps a read-only file descriptor opened by the name's native bytes. The constructor records
 * whether the file is regular, its size and its change time. readAt and readAll fill buffers with
 * retrying reads, and checkUnchanged compares the recorded size and change time against a fresh
 * fstat, so a file changed during reading raises EFileError rather than yielding a partial copy.
 */
#include "data/input_file.h"

#include "data/errors.h"
#include "data/file_errors.h"
#include "data/file_names.h"

#include <QDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString changedWhileRead()
{
    return QStringLiteral("plik zmienił się w trakcie odczytu");
}

} // namespace

InputFile::InputFile(const QString &fileName)
    : m_fileName(fileName)
{
    const QByteArray native = file_names::toNative(fileName);
    auto failed = [&](int errnum) {
        throw EFileError(QStringLiteral("Nie można otworzyć pliku \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(fileName), fileErrorReason(errnum)));
    };
    // An interrupted open is retried, not reported.
    do {
        m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        failed(errno);
    struct stat st
    {
    };
    // The destructor does not run when the constructor throws, so the descriptor must be closed
    // before each throw.
    if (::fstat(m_fd, &st) != 0) {
        const int err = errno;
        ::close(m_fd);
        failed(err);
    }
    // Opening a directory read-only succeeds, so a directory is rejected here with the EISDIR
    // wording.
    if (S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        failed(EISDIR);
    }
    m_regular = S_ISREG(st.st_mode);
    // A size of zero for a non-regular file makes readAll read it as a stream instead.
    m_size = m_regular ? qint64(st.st_size) : 0;
    m_changedSec = qint64(st.st_mtim.tv_sec);
    m_changedNsec = qint64(st.st_mtim.tv_nsec);
}

InputFile::~InputFile()
{
    ::close(m_fd);
}

void InputFile::readFailed(const QString &reason) const
{
    throw EFileError(QStringLiteral("Nie można odczytać pliku \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(m_fileName), reason));
}

void InputFile::readAt(qint64 offset, char *buffer, qint64 length) const
{
    while (length > 0) {
        // pread leaves the file offset alone and may return fewer bytes than asked for, so the
        // loop continues until length reaches zero.
        const ssize_t got = ::pread(m_fd, buffer, size_t(length), off_t(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readFailed(fileErrorReason(errno));
        }
        // Zero means the file ended before offset plus length.
        if (got == 0)
            readFailed(changedWhileRead()); // shorter than when it was opened
        buffer += got;
        offset += got;
        length -= got;
    }
}

QByteArray InputFile::readAll() const
{
    if (m_regular) {
        QByteArray content(m_size, Qt::Uninitialized);
        readAt(0, content.data(), m_size);
        // A rewrite that keeps the same size is still caught by the changed modification time.
        checkUnchanged();
        return content;
    }
    QByteArray content;
    qsizetype used = 0;
    for (;;) {
        // The buffer grows whenever less than 64 KiB is free: first to 1 MiB, then by doubling, so
        // after about 960 KiB of data it becomes 2 MiB.
        if (content.size() - used < 65536)
            content.resize(qMax<qsizetype>(content.size() * 2, 1 << 20));
        const ssize_t got = ::read(m_fd, content.data() + used, size_t(content.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readFailed(fileErrorReason(errno));
        }
        if (got == 0)
            break;
        used += got;
    }
    // Drops the unused room that is left after the stream's end.
    content.truncate(used);
    return content;
}

void InputFile::checkUnchanged() const
{
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        readFailed(fileErrorReason(errno));
    if (qint64(st.st_size) != m_size || qint64(st.st_mtim.tv_sec) != m_changedSec
        || qint64(st.st_mtim.tv_nsec) != m_changedNsec)
        readFailed(changedWhileRead());
}
