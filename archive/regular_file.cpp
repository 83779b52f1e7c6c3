/*
 * Makes sure archives and documents are read only as regular files, and finds where a write
 * through symbolic links ends up. Every refusal is raised as ArchiveFileError naming the action
 * and the path. openRegularFileForReading opens without waiting and checks the type on the open
 * descriptor. followLinks resolves links by hand, so the final file need not exist.
 */
#include "archive/regular_file.h"

#include "archive/file_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCannotRead = u"Nie można odczytać pliku"_s;
constexpr int kMaxLinks = 40; // as the kernel's own limit for a path

} // namespace

QString notRegularFileReason()
{
    return u"to nie jest zwykły plik (potok, urządzenie lub gniazdo)"_s;
}

void requireRegularFile(const QString &action, const QString &path)
{
    struct stat status
    {
    };
    // stat follows links, so a link to a regular file passes and a link that leads nowhere fails
    // with ENOENT.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        throw ArchiveFileError(action, path, errno);
    if (S_ISDIR(status.st_mode))
        throw ArchiveFileError(action, path, EISDIR);
    if (!S_ISREG(status.st_mode))
        throw ArchiveFileError(action, path, notRegularFileReason());
}

int openRegularFileForReading(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a pipe without a writer does not hold the open; the type is
    // then read from the open file itself, so nothing can be swapped in between.
    int fd;
    do {
        // Retried when a signal interrupts it. O_NOCTTY keeps a terminal opened here from becoming
        // the controlling terminal.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw ArchiveFileError(kCannotRead, path, errno);
    struct stat status
    {
    };
    // errno is saved before close, which may change it.
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw ArchiveFileError(kCannotRead, path, error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        if (S_ISDIR(status.st_mode))
            throw ArchiveFileError(kCannotRead, path, EISDIR);
        throw ArchiveFileError(kCannotRead, path, notRegularFileReason());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

QString followLinks(const QString &path)
{
    // Made absolute first, so a relative link target can be joined to the folder of the link.
    QString current = QFileInfo(path).absoluteFilePath();
    // Passes 0 to 40 each check the current path. A 41st link in a row raises ELOOP below.
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        const QByteArray name = QFile::encodeName(current);
        struct stat status
        {
        };
        // A missing path or anything that is not a link ends the walk, so the result may name a
        // file that does not exist yet.
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        // The buffer is one byte longer than st_size and at least 256 bytes, since st_size can be
        // 0 for a link. readlink filling the buffer completely may mean the target was cut short,
        // so the buffer is doubled and the read repeated.
        QByteArray target(qsizetype(std::max<off_t>(status.st_size, 255)) + 1, '\0');
        ssize_t length;
        while ((length = ::readlink(name.constData(), target.data(), std::size_t(target.size())))
            == ssize_t(target.size()))
            target.resize(target.size() * 2);
        // When readlink fails, the link itself is returned as what a write reaches.
        if (length < 0)
            return current;
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        // A relative target is joined to the folder of the link, not to the working folder:
        // "/m/a.rga" leading to "x/a.rga" gives "/m/x/a.rga".
        current = QFileInfo(next).isAbsolute() ? next : QFileInfo(current).absolutePath() + u'/' + next;
    }
    throw ArchiveFileError(u"Nie można zapisać pliku"_s, path, ELOOP);
}
