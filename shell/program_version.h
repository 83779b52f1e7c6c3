#pragma once

#include <QString>
#include <QStringView>

// The project's version as the build gives it ("1.2.0.1"), for --version.
QString ProjectVersion();
// What every program prints for --version: "minibrevik-baza (mini Brevik) 1.2.0.1".
QString VersionLine(QStringView program);
