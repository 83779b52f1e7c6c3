#include "archive/file_error.h"

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

QString fileErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return u"brak miejsca na dysku"_s;
    case EDQUOT:
        return u"przekroczony przydział miejsca na dysku"_s;
    case EFBIG:
        return u"plik przekracza dopuszczalny rozmiar"_s;
    case EACCES:
    case EPERM:
        return u"brak uprawnień"_s;
    case EROFS:
        return u"system plików jest tylko do odczytu"_s;
    case ENOENT:
        return u"plik lub folder nie istnieje"_s;
    case ENOTDIR:
        return u"ścieżka nie prowadzi do folderu"_s;
    case EISDIR:
        return u"to jest folder, nie plik"_s;
    case EIO:
        return u"błąd odczytu lub zapisu urządzenia"_s;
    case EBUSY:
    case ETXTBSY:
        return u"plik jest zajęty"_s;
    case EEXIST:
        return u"plik już istnieje"_s;
    case ENAMETOOLONG:
        return u"za długa nazwa pliku"_s;
    case EMFILE:
    case ENFILE:
        return u"za dużo otwartych plików"_s;
    case ELOOP:
        return u"zbyt wiele dowiązań symbolicznych"_s;
    default:
        return u"błąd systemu nr %1 (%2)"_s.arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

ArchiveFileError::ArchiveFileError(const QString &action, const QString &path, int errorNumber)
    : ArchiveFileError(action, path, fileErrorReason(errorNumber))
{
    m_errorNumber = errorNumber;
}

ArchiveFileError::ArchiveFileError(const QString &action, const QString &path, const QString &reason)
    : UserError(u"%1 „%2”: %3."_s.arg(action, path, reason))
    , m_path(path)
{ }
