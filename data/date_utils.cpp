/*
 * Converts between the program's day numbers and calendar dates, text and QDate. ParseDate reads
 * text by direct digit arithmetic when the year, month and day positions are all digits, and
 * through QDate otherwise. DateMemo puts a small cache of ten-character texts in front of it.
 * appendDateText formats with integer calendar arithmetic, while FormatDate and DatePart go
 * through QDate.
 */
#include "data/date_utils.h"

#include "data/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899

// A part starting past the end gives -1, a part cut short by the end of the text is read as far as
// it goes, and a part that is not a whole number gives -1, which no valid year, month or day
// equals.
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
    // A magnitude beyond 4e6 days lies far outside years 1..9999 and is refused before conversion;
    // truncation drops the time of day.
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
    // Day 25569 gives "1.1.1970": day and month without leading zeros, year padded to four digits.
    return QString::number(date.day()) + QLatin1Char('.') + QString::number(date.month()) + QLatin1Char('.')
        + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Days from 1 January 1970 in the proleptic Gregorian calendar, as QDate counts them.
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // Years counted from March put the leap day last, so January and February belong to the year
    // before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months March to February map to 0..11, and (153 * m + 2) / 5 gives the days before each: 1
    // April gives 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 counts from 1 March of year 0 to 1 January 1970; tracing 1970-01-01 gives era 4, doe
    // 135080, 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil
{
    int64_t year;
    int month;
    int day;
};

// The inverse of daysFromCivil.
Civil civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions correct for the days the 4-, 100- and 400-year cycles add, giving the year
    // within the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // In the March-based count January and February belong to the next calendar year, hence the
    // added 1.
    return { yoe + era * 400 + (month <= 2), month, day };
}

void appendSmall(std::string &out, int64_t value, int minDigits)
{
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    // Pads with zeros up to minDigits: year 987 becomes "0987".
    for (auto n = end - buf; n < minDigits; ++n)
        out.push_back('0');
    out.append(buf, end);
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

} // namespace

double ParseDate(QByteArrayView text)
{
    // The usual "yyyy-mm-dd" without a calendar object; anything else takes the long way.
    if (text.size() >= 10 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3])
        && isDigit(text[5]) && isDigit(text[6]) && isDigit(text[8]) && isDigit(text[9])) {
        const int year
            = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
        const int month = (text[5] - '0') * 10 + (text[6] - '0');
        const int day = (text[8] - '0') * 10 + (text[9] - '0');
        // Four digits cannot exceed 9999; month lengths follow the Gregorian rule, so 1900-02-29
        // is refused.
        if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
            return 0;
        // 30 December 1899 is day 25569 before 1 January 1970.
        return std::max(0.0, double(daysFromCivil(year, month, day) + 25569));
    }

    // Missing or non-numeric parts arrive as -1, which QDate::isValid rejects.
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

double DateMemo::parse(QByteArrayView text)
{
    // Only ten-character texts are remembered; any other length is parsed every time.
    if (text.size() != 10)
        return ParseDate(text);
    uint64_t head;
    uint16_t tail;
    // memcpy reads the ten characters as eight plus two bytes whatever their alignment.
    std::memcpy(&head, text.data(), sizeof head);
    std::memcpy(&tail, text.data() + 8, sizeof tail);
    const uint64_t mixed = (head ^ (uint64_t(tail) << 48) ^ (head >> 29)) * 0x9E3779B97F4A7C15ULL;
    // The top ten bits pick one of 1024 slots. Texts landing in the same slot replace each other,
    // but a slot answers only when all ten characters match.
    Slot &slot = m_slots[size_t(mixed >> 54)];
    if (slot.head != head || slot.tail != tail)
        slot = { head, tail, ParseDate(text) };
    return slot.value;
}

void appendDateText(std::string &out, double value)
{
    if (value == 0) {
        out.push_back('?');
        return;
    }
    if (!std::isfinite(value) || std::fabs(value) > 4e6)
        return;
    // 25569 is the day of 1 January 1970, day 0 for civilFromDays, so the same date arithmetic as
    // ParseDate's fast path runs backwards here.
    const Civil d = civilFromDays(int64_t(std::trunc(value)) - 25569);
    if (d.year < 1 || d.year > 9999)
        return;
    appendSmall(out, d.day, 1);
    out.push_back('.');
    appendSmall(out, d.month, 1);
    out.push_back('.');
    appendSmall(out, d.year, 4);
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
