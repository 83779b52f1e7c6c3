/*
 * Opens the per-user settings in the platform's native format, reads the site address from them
 * and hands an address to the desktop to open. A stored address is used only when it parses
 * strictly as http or https with a host; otherwise the default is used.
 */
#include "shell/program_settings.h"

#include <QDesktopServices>
#include <QSettings>
#include <QUrl>

using namespace Qt::StringLiterals;

std::unique_ptr<QSettings> OpenProgramSettings()
{
    return std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, u"Orvan"_s, u"Selvin"_s);
}

QString ProgramSiteAddress(QSettings &settings)
{
    settings.beginGroup(SiteSettings::kGroup);
    const QString stored = settings.value(SiteSettings::kAddress).toString().trimmed();
    settings.endGroup();
    const QUrl url(stored, QUrl::StrictMode);
    const bool web
        = url.isValid() && (url.scheme() == "http"_L1 || url.scheme() == "https"_L1) && !url.host().isEmpty();
    // The trimmed stored text is returned as is. An address with no scheme, an "ftp" address, or
    // an empty value all give the default.
    return web ? stored : SiteSettings::kDefaultAddress.toString();
}

QString ProgramSiteAddress()
{
    // Opens a fresh settings object for this one read; it is freed on return.
    return ProgramSiteAddress(*OpenProgramSettings());
}

bool OpenProgramSite(const QString &address)
{
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
