#pragma once

#include <QString>

#include <string>
#include <string_view>

// Where exported bytes go, piece by piece as they are made, so that no export ever
// holds the whole text in memory. A failed write raises EFileError.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Collects the bytes (tests, small outputs).
class StringSink final : public ByteSink
{
public:
    void write(std::string_view bytes) override { m_bytes.append(bytes); }
    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// An open descriptor that belongs to someone else, such as standard output.
class DescriptorSink final : public ByteSink
{
public:
    // `name` names the destination in messages, after "do" ("standardowego wyjścia").
    DescriptorSink(int fd, QString name);
    void write(std::string_view bytes) override;

private:
    int m_fd;
    QString m_name;
};

// Writes all of `bytes` to `fd`, raising EFileError "Nie można zapisać do <name>: …".
void writeAllTo(int fd, std::string_view bytes, const QString &name);
