#include "shell/app_dir.h"

#include <QCoreApplication>
#include <QDir>

QString IncludeBackslash(const QString &path)
{
    const QChar separator = QDir::separator();
    if (path.isEmpty() || path.endsWith(separator))
        return path;
    return path + separator;
}

QString AppDir()
{
    // Qt reports '/' everywhere; native separators keep the path in one style with the
    // separator that IncludeBackslash appends.
    return IncludeBackslash(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}
