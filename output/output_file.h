#pragma once

#include "output/byte_sink.h"

#include <QByteArray>
#include <QString>

// A file written as its bytes come. A regular file, or a name not yet taken, is written
// into a temporary file beside it that takes its place only on commit(), so the old
// content stays whole until the new one is; through a symbolic link the link stays and
// its target is replaced. Anything else that exists (a FIFO, a device such as /dev/null)
// is written straight into: renaming over it would put a plain file in its place.
// Errors raise EFileError "Nie można zapisać pliku …: <reason>.".
class OutputFile final : public ByteSink
{
public:
    explicit OutputFile(const QString &fileName);
    // Without commit() the temporary file is removed and the target left as it was.
    ~OutputFile() override;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(std::string_view bytes) override;
    void commit();

private:
    [[noreturn]] void fail(int errnum);
    [[noreturn]] void fail(const QString &reason);
    void discard() noexcept;

    QString m_fileName;
    int m_fd = -1;
    QByteArray m_target; // the file a temporary file replaces; empty when written straight
    QByteArray m_temporary;
    bool m_replacesExisting = false;
};
