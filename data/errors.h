#pragma once

#include <QString>

#include <stdexcept>

// An error whose message is meant for the user: it carries Polish text as QString and
// keeps a UTF-8 copy for what(), so it can travel through std::exception handlers.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// Raised by the dynamic arrays.
class EArrayError final : public UserError
{
public:
    using UserError::UserError;
};

// A text that should hold a number does not.
class EConvertError final : public UserError
{
public:
    using UserError::UserError;
};

// A file could not be opened or read.
class EFileError final : public UserError
{
public:
    using UserError::UserError;
};

// Memory ran out while reading or preparing the elements; the list stays as it was.
class EOutOfMemory final : public UserError
{
public:
    using UserError::UserError;
};
