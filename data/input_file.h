#pragma once

#include <QByteArray>
#include <QString>

// A file opened for reading by its name as the system knows it (see file_names). A
// regular file is read in parts at given offsets, and a change of its size while it is
// read is an error rather than a crash or a silent half; anything else (a pipe, a FIFO,
// /dev/stdin) is read as a stream until its end.
// Errors raise EFileError: "Nie można otworzyć pliku …: <reason>." and so on.
class InputFile final
{
public:
    explicit InputFile(const QString &fileName);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    const QString &fileName() const { return m_fileName; }
    bool isRegular() const { return m_regular; }
    // Size of a regular file when it was opened.
    qint64 size() const { return m_size; }

    // Exactly `length` bytes from `offset` of a regular file, within size().
    void readAt(qint64 offset, char *buffer, qint64 length) const;
    // Everything: a regular file in one piece, a stream until it ends.
    QByteArray readAll() const;
    // After reading a regular file: raises when its size or its time of change is no
    // longer the one it had when it was opened.
    void checkUnchanged() const;

private:
    [[noreturn]] void readFailed(const QString &reason) const;

    QString m_fileName;
    int m_fd = -1;
    bool m_regular = false;
    qint64 m_size = 0;
    qint64 m_changedSec = 0;
    qint64 m_changedNsec = 0;
};
