#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// What a sort by one column of texts compares: the styles, their conversions by the
// user's number, date and time settings, and the order of the (text, former row) entries.
enum TSortStyle : quint8
{
    sortDetect,
    sortText,
    sortNumber,
    sortDateTime,
    sortTime,
    sortCustom
};

struct TSortOptions
{
    quint8 SortStyle = sortDetect;
    bool Descending = false;
    bool CaseSensitive = false;
    // Negative, zero or positive as left sorts before, with or after right (style 5).
    std::function<int(const QString &Left, const QString &Right)> Compare;
};

struct TSortedListEntry
{
    QString Text;
    int Row = 0;
};

using TSortedList = std::vector<TSortedListEntry>;

namespace SortKeys {

// A number as the user writes it: the locale's decimal separator, thousands grouped by
// spaces or the locale's separator, an optional sign.
std::optional<double> ParseNumber(const QString &text);
// A date, optionally with a time, in the program's "d.m.yyyy" or the locale's short form;
// days since 30 December 1899 as the program counts them, the time as a fraction.
std::optional<double> ParseDateTime(const QString &text);
// A time of day, "h:mm" or "h:mm:ss"; a fraction of a day.
std::optional<double> ParseTime(const QString &text);

// Number if every text is one, else date and time, else time, else text; an empty text
// is none of them.
TSortStyle DetectStyle(const std::vector<QString> &texts);

// Sorts the entries by the options (style 0 must have been resolved). Texts follow the
// collation of the user's language (letter case ignored unless the options ask for it),
// as the material base's own sorts do. Equal keys keep their former row order in both
// directions. For the number, date and time styles a
// text that does not convert sorts after every one that does (before them when
// descending), among its like in former row order.
void SortEntries(TSortedList &entries, const TSortOptions &options);

} // namespace SortKeys
