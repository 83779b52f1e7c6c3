#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names are bytes to the system. The program carries them in QString; a name that
// is not valid UTF-8 (the encoding Qt assumes for names) keeps each byte that does not
// decode as a lone surrogate U+DC80..U+DCFF, so it reaches the system unchanged.
namespace file_names {

QString fromNative(QByteArrayView bytes);
QByteArray toNative(const QString &name);

} // namespace file_names
