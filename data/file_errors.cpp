/*
 * Turns an errno value into a short Polish reason for a message about a file. Common codes get
 * fixed wording, some pairs share one, and any other code falls back to its number with the
 * system's own text.
 */
#include "data/file_errors.h"

#include <cerrno>
#include <cstring>

QString fileErrorReason(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("plik nie istnieje");
    case EACCES:
        return QStringLiteral("brak uprawnień do pliku lub do jego folderu");
    case EPERM:
        // Also what an immutable or append-only file answers, even to root.
        return QStringLiteral("operacja niedozwolona (brak uprawnień lub plik chroniony przed zmianą)");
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
    case EDQUOT:
        return QStringLiteral("przekroczony przydział miejsca na dysku");
    case EFBIG:
        return QStringLiteral("plik przekracza dopuszczalny rozmiar");
    case EROFS:
        return QStringLiteral("system plików jest tylko do odczytu");
    case EPIPE:
        return QStringLiteral("odbiorca zamknął potok");
    case EIO:
        return QStringLiteral("błąd odczytu lub zapisu urządzenia");
    // Both codes share one wording, as do EMFILE and ENFILE below, since the user can act on
    // either the same way.
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("plik jest zajęty");
    case EEXIST:
        return QStringLiteral("plik już istnieje");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("za dużo otwartych plików");
    default:
        // strerror's text is in the locale's encoding, hence fromLocal8Bit; the number is kept so
        // that a reason without a Polish wording can still be looked up.
        return QStringLiteral("błąd systemu nr %1 (%2)")
            .arg(errnum)
            .arg(QString::fromLocal8Bit(std::strerror(errnum)));
    }
}
