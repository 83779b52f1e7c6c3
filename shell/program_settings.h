#pragma once

#include <QString>
#include <QStringView>

#include <memory>

class QSettings;

// The program's per-user settings: the maker's and the program's names, so the values
// sit in the user's configuration folder under Orvan/Selvin.
std::unique_ptr<QSettings> OpenProgramSettings();

// The program's web site, a setting of its own beside the hint timing.
namespace SiteSettings {
inline constexpr QStringView kGroup = u"Ustawienia";
inline constexpr QStringView kAddress = u"StronaWww";
inline constexpr QStringView kDefaultAddress = u"https://www.orvan.pl/minibrevik/";
} // namespace SiteSettings

// The site address in `settings`. Only a web address (http or https, with a host) is
// taken: the address is handed to the desktop to open, and anything else (a local
// program, a file) would make a menu item run what the settings file names.
QString ProgramSiteAddress(QSettings &settings);
// The same from the program's settings.
QString ProgramSiteAddress();

// Opens the address in the desktop's browser; false when the desktop could not.
bool OpenProgramSite(const QString &address);
