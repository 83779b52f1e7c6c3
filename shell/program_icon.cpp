#include "shell/program_icon.h"

#include <QDir>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

QIcon ProgramIcon()
{
    // The build puts every size it draws into the resources, one folder per size.
    QIcon builtIn;
    const QDir sizes(u":/minibrevik/icons"_s);
    for (const QString &size : sizes.entryList(QDir::Dirs))
        builtIn.addFile(sizes.filePath(size + u"/minibrevik.png"_s), QSize(size.toInt(), size.toInt()));
    return QIcon::fromTheme(u"minibrevik"_s, builtIn);
}

void SetDesktopIdentity()
{
    QGuiApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(kDesktopEntryName.toString());
}
