/*
 * Formats the version and build day that the build stamps in: the full four-part version, the
 * short major.minor version users see, and the build day as a long Polish date.
 */
#include "shell/compile_info.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString FileVersionText(const FileVersion &version)
{
    return u"%1.%2.%3.%4"_s.arg(version.majorPart)
        .arg(version.minorPart)
        .arg(version.release)
        .arg(version.build);
}

QString ProgramVersion()
{
    const FileVersion version = ProgramFileVersion();
    return u"%1.%2"_s.arg(version.majorPart).arg(version.minorPart);
}

QString FormatCompileDate(const QDate &day)
{
    // Polish like every text of the program, whatever the user's locale.
    return QLocale(QLocale::Polish, QLocale::Poland).toString(day, QLocale::LongFormat);
}
