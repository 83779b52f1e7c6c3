#include "data/file_errors.h"

#include <cerrno>
#include <cstring>

QString fileErrorReason(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("plik nie istnieje");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do pliku lub do jego folderu");
    case ELOOP:
        return QStringLiteral("za dużo dowiązań symbolicznych po drodze (pętla dowiązań?)");
    case EISDIR:
        return QStringLiteral("to jest folder, nie plik");
    case ENOTDIR:
        return QStringLiteral("część ścieżki nie jest folderem");
    case ENAMETOOLONG:
        return QStringLiteral("nazwa pliku jest za długa");
    case ENOSPC:
        return QStringLiteral("brak miejsca na dysku");
    case EROFS:
        return QStringLiteral("system plików jest tylko do odczytu");
    case EPIPE:
        return QStringLiteral("odbiorca zamknął potok");
    case EIO:
        return QStringLiteral("błąd wejścia/wyjścia");
    default:
        return QString::fromLocal8Bit(std::strerror(errnum));
    }
}
