#pragma once

#include "base_window/filter_panel.h"

#include <QDate>
#include <QString>

#include <optional>

// How the filter panel reads a date the user typed or pasted: "d.m.yyyy" (one or two
// digits for day and month, four for the year; "-" or "/" may stand for the dots) or
// "yyyy-mm-dd" as spreadsheets copy it, with blanks around it. Anything else, an
// impossible date included, is no date.
std::optional<QDate> ParseTypedDate(const QString &text);

// A date as the user may leave it in the field: whole as above, or short: "d.m.yy" (a
// year 30-99 is 19yy, 00-29 is 20yy) or "d.m", also "d.m.", for that day of `today`'s
// year. A short form is complete only when the field is left: while the user types,
// "1.3.20" may still become "1.3.2024".
std::optional<QDate> ParseFinishedDate(const QString &text, QDate today);

// The text a date edit shows for a date: "d.m.yyyy", as the table writes dates.
QString TypedDateText(QDate date);

// Both date bounds ticked and the first after the last: no dated element can pass
// (or, with "nie", every one does), which the panel points out.
bool IsDateRangeReversed(const FilterPanel &panel, QDate today);
