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

// The text a date edit shows for a date: "d.m.yyyy", as the table writes dates.
QString TypedDateText(QDate date);

// Both date bounds ticked and the first after the last: no dated element can pass
// (or, with "nie", every one does), which the panel points out.
bool IsDateRangeReversed(const FilterPanel &panel, QDate today);
