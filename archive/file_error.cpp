/*
 * Builds the message "action „path”: reason." for file errors. When an errno is given, the reason
 * comes from fileErrorReason and the number is kept as well.
 */
#include "archive/file_error.h"

using namespace Qt::StringLiterals;

ArchiveFileError::ArchiveFileError(const QString &action, const QString &path, int errorNumber)
    : ArchiveFileError(action, path, fileErrorReason(errorNumber))
{
    // Set after the delegated constructor runs, which leaves it 0. A caller that gives a reason
    // text keeps 0.
    m_errorNumber = errorNumber;
}

ArchiveFileError::ArchiveFileError(const QString &action, const QString &path, const QString &reason)
    : UserError(u"%1 „%2”: %3."_s.arg(action, path, reason))
    , m_path(path)
{ }
