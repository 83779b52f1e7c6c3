#pragma once

#include <QString>
#include <QtGlobal>

// What the about box tells of the computer it runs on.

// "Linux w. 6.1.0 Debian GNU/Linux 12 (bookworm)": the system family, the first three
// numbers of the kernel version (the third modulo 65536), then the distribution's name
// where there is one. An unknown family is "? ".
QString FormatSystemLine(
    const QString &kernelType, const QString &kernelVersion, const QString &distribution);
// The line of the running system.
QString SystemLine();

// The installed memory in KB (bytes / 1024, truncated); 0 when the system does not say.
quint64 TotalMemoryKb();
// "16312844 KB".
QString FormatMemoryLine(quint64 kilobytes);
