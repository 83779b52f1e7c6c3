/*
 * Writes bytes to a descriptor in a loop until all are out, and turns a failed write into
 * EFileError naming the destination. DescriptorSink passes each write to that loop.
 */
#include "output/byte_sink.h"

#include "data/errors.h"
#include "data/file_errors.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

void writeAllTo(int fd, std::string_view bytes, const QString &name)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted call is simply retried.
            if (errno == EINTR)
                continue;
            throw EFileError(
                QStringLiteral("Nie można zapisać do %1: %2.").arg(name, fileErrorReason(errno)));
        }
        // After a short write, the unwritten rest stays in bytes for the next call.
        bytes.remove_prefix(size_t(written));
    }
}

DescriptorSink::DescriptorSink(int fd, QString name)
    : m_fd(fd)
    , m_name(std::move(name))
{ }

void DescriptorSink::write(std::string_view bytes)
{
    writeAllTo(m_fd, bytes, m_name);
}
