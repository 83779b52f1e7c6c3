#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

// Dates are days since 30 December 1899 as a double, the fraction being the time of
// day; 0 means "no date".

// "d.m.yyyy" whatever the locale; "?" for 0; empty for a value outside years 1..9999.
QString FormatDate(double value);
// The same text appended to `out`.
void appendDateText(std::string &out, double value);

// Year from characters 1-4, month from 6-7, day from 9-10; any separators. An
// impossible date, a part that is not a number or a date before 31 December 1899 (which
// the program cannot show) gives 0.
double ParseDate(QByteArrayView text);

// ParseDate with the answers for the last texts of ten characters remembered: the dates
// of an export repeat from line to line, and one read before costs a lookup. One per
// thread that reads.
class DateMemo final
{
public:
    double parse(QByteArrayView text);

private:
    struct Slot
    {
        uint64_t head = 0; // the first eight characters
        uint16_t tail = 0; // the last two (a slot never used holds ten NULs, not a date)
        double value = 0;
    };
    std::array<Slot, 1024> m_slots {};
};

// 1 → year, 2 → month, 3 → day, anything else → -1.
int DatePart(double date, int which);

double DateFromQDate(QDate date);
// An invalid QDate for 0 and for values outside the calendar.
QDate QDateFromDate(double value);
