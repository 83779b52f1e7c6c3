#include "data/date_utils.h"

#include "data/number_format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899

int partAsNumber(QByteArrayView text, qsizetype from, qsizetype length)
{
    if (from >= text.size())
        return -1;
    int value = -1;
    return ParseWholeNumber(text.sliced(from, qMin(length, text.size() - from)), value) ? value : -1;
}

} // namespace

double DateFromQDate(QDate date)
{
    return date.isValid() ? double(date.toJulianDay() - kEpochJulianDay) : 0.0;
}

QDate QDateFromDate(double value)
{
    if (value == 0 || !std::isfinite(value) || std::fabs(value) > 4e6)
        return {};
    const QDate date = QDate::fromJulianDay(qint64(std::trunc(value)) + kEpochJulianDay);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return date;
}

QString FormatDate(double value)
{
    if (value == 0)
        return QStringLiteral("?");
    const QDate date = QDateFromDate(value);
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char('.') + QString::number(date.month()) + QLatin1Char('.')
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

double ParseDate(QByteArrayView text)
{
    const int year = partAsNumber(text, 0, 4);
    const int month = partAsNumber(text, 5, 2);
    const int day = partAsNumber(text, 8, 2);
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return 0;
    // Day numbers of 0 and below are what the program takes for "no date" (empty cells,
    // passing every date filter); such a date is read as none, so that the caption and
    // the sort treat it the same way.
    return std::max(0.0, DateFromQDate(QDate(year, month, day)));
}

int DatePart(double date, int which)
{
    // Unlike the formatter, day 0 is a real calendar day here (30.12.1899).
    const QDate d = std::isfinite(date) && std::fabs(date) < 4e6
        ? QDate::fromJulianDay(qint64(std::trunc(date)) + kEpochJulianDay)
        : QDate();
    switch (which) {
    case 1:
        return d.isValid() ? d.year() : 0;
    case 2:
        return d.isValid() ? d.month() : 0;
    case 3:
        return d.isValid() ? d.day() : 0;
    default:
        return -1;
    }
}
