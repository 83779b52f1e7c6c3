#pragma once

#include "data/errors.h"
#include "data/file_errors.h"

#include <QString>

// A file-system operation on a file of the archive failed: the message names the file
// and the reason in Polish (fileErrorReason), so the user knows what to free, unlock or fix.
class ArchiveFileError final : public UserError
{
public:
    ArchiveFileError(const QString &action, const QString &path, int errorNumber);
    ArchiveFileError(const QString &action, const QString &path, const QString &reason);

    const QString &path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }

private:
    QString m_path;
    int m_errorNumber = 0;
};
