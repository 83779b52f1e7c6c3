#include "widgets/qt_polish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool InstallQtPolishTranslations(QCoreApplication &app)
{
    // The program's own texts are Polish whatever the user's locale says, so Qt's texts
    // are made Polish the same way rather than following the locale.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), u"qtbase"_s, u"_"_s, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
