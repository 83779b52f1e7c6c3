/*
 * Sets QT_QPA_PLATFORM to xcb only when it is unset and DISPLAY is non-empty.
 */
#include "platform/qt_platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

void preferX11Platform()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
