#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Names and comments of archives made on DOS and Windows are in the OEM code page of
// the system that made them; for Polish systems that is code page 852.
namespace oem852 {

QString toUnicode(QByteArrayView bytes);
// Characters the code page cannot hold become '?'.
QByteArray fromUnicode(QStringView text);

} // namespace oem852
