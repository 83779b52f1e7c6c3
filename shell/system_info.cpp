/*
 * Builds the about box's lines on the computer: the system family, kernel version and
 * distribution, and the installed memory. SystemLine collects the parts from QSysInfo and leaves
 * the formatting to FormatSystemLine, which can be given chosen values.
 */
#include "shell/system_info.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

QString FormatSystemLine(const QString &kernelType, const QString &kernelVersion, const QString &distribution)
{
    const QString family = kernelType.compare("linux"_L1, Qt::CaseInsensitive) == 0 ? u"Linux"_s : u"? "_s;
    // Up to three dot-separated numbers from the start of the string. A missing group converts to
    // 0, so "5.10" gives 5.10.0, "6.1.0-18-amd64" gives 6.1.0, and text with no leading digit
    // gives 0.0.0.
    static const QRegularExpression numbers(u"^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"_s);
    const QRegularExpressionMatch match = numbers.match(kernelVersion);
    const auto part = [&match](int n) { return match.captured(n).toULongLong(); };
    // A third number of 70000 is shown as 4464.
    QString line = u"%1 w. %2.%3.%4"_s.arg(family).arg(part(1)).arg(part(2)).arg(part(3) % 65536);
    if (!distribution.trimmed().isEmpty())
        line += u' ' + distribution.trimmed();
    return line;
}

QString SystemLine()
{
    // Without /etc/os-release Qt names no distribution, only the kernel again.
    const QString distribution
        = QSysInfo::productType() == "unknown"_L1 ? QString() : QSysInfo::prettyProductName();
    return FormatSystemLine(QSysInfo::kernelType(), QSysInfo::kernelVersion(), distribution);
}

quint64 TotalMemoryKb()
{
    // Multiplies in 64 bits, so 4000000 pages of 4096 bytes give 16000000 KB without overflow.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return quint64(pages) * quint64(pageSize) / 1024;
}

QString FormatMemoryLine(quint64 kilobytes)
{
    return QString::number(kilobytes) + u" KB"_s;
}
