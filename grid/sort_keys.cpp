/*
 * Sorts a column's entries of the sort list by their text, and finds which kind of sort a column's
 * texts allow. Each entry is first turned into a key once: a number for number, date-time and time
 * sorts, a collation key for text sorts, or the text itself for the custom comparison. An index
 * order is then sorted on those keys and the entries are moved into it. Date-times count days from
 * kDayZero, with the time of day as a fraction of a day.
 */
#include "grid/sort_keys.h"

#include "data/collation.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <numeric>

namespace SortKeys {

namespace {

// Day 0 of the program's date numbers.
const QDate kDayZero(1899, 12, 30);

// Only the ASCII letters a to z change case; every other character is kept as it is.
QString upperAscii(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

std::optional<double> parseTimeOfDay(const QString &text)
{
    // The form with seconds is tried first, so "9:05" fails it and then matches "H:mm". The result
    // is a part of a day: 12:00 gives 43 200 000 / 86 400 000 = 0.5.
    for (const QString &format : { QStringLiteral("H:mm:ss"), QStringLiteral("H:mm") }) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 86'400'000.0;
    }
    return std::nullopt;
}

std::optional<double> parseDate(const QString &text)
{
    // The day.month.year form is tried first and the locale's short format second. The result is
    // whole days after kDayZero, so the day after it gives 1.
    QDate date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        date = QLocale().toDate(text, QLocale::ShortFormat);
    if (!date.isValid())
        return std::nullopt;
    return double(kDayZero.daysTo(date));
}

// A key converted once per entry, so that a comparison costs no parsing.
struct Key
{
    bool valid = true;
    double number = 0;
    QString text;
};

Key makeKey(const QString &text, const TSortOptions &options)
{
    const QString source = options.CaseSensitive ? text : upperAscii(text);
    Key key;
    std::optional<double> value;
    // Text sorts take the collated path in SortEntries, so the default case here serves only
    // sortCustom, whose Compare gets the text.
    switch (options.SortStyle) {
    case sortNumber:
        value = ParseNumber(source);
        break;
    case sortDateTime:
        value = ParseDateTime(source);
        break;
    case sortTime:
        value = ParseTime(source);
        break;
    default:
        key.text = source;
        return key;
    }
    // A text that does not parse becomes an invalid key with number 0.
    key.valid = value.has_value();
    key.number = value.value_or(0);
    return key;
}

// Numbers, dates and times by value; the custom comparison by its own rule.
int compareKeys(const Key &a, const Key &b, const TSortOptions &options)
{
    if (options.SortStyle == sortCustom)
        return options.Compare ? options.Compare(a.text, b.text) : 0;
    // Valid keys come before invalid ones; Descending reverses this, so unparsed cells come first
    // there.
    if (a.valid != b.valid)
        return a.valid ? -1 : 1;
    return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
}

bool isCollated(const TSortOptions &options)
{
    return options.SortStyle != sortNumber && options.SortStyle != sortDateTime
        && options.SortStyle != sortTime && options.SortStyle != sortCustom;
}

// Texts in the order of the user's language, as the material base's own sorts have them
// ("Kątownik" before "Klej"), letter case ignored unless asked for.
std::vector<QCollatorSortKey> collationKeys(const TSortedList &entries, const TSortOptions &options)
{
    // One collator builds every key, so a comparison only compares the prebuilt sort keys.
    QCollator collator(collationLocale());
    collator.setCaseSensitivity(options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const TSortedListEntry &entry : entries)
        keys.push_back(collator.sortKey(entry.Text));
    return keys;
}

} // namespace

std::optional<double> ParseNumber(const QString &text)
{
    const QLocale locale;
    // The decimal separator is the first character of the locale's decimal point.
    const QChar decimal = locale.decimalPoint().at(0);
    // The common shape (digits, a sign, one decimal separator, blanks between groups) is
    // read directly: a click sort converts every cell of its column twice.
    char buffer[64];
    size_t length = 0;
    bool plainDigits = true;
    bool separatorSeen = false;
    // Fast path: spaces, no-break and narrow no-break spaces are skipped, a sign is allowed only
    // as the first kept character, and one decimal separator is allowed. With a comma as the
    // separator, "1 234,5" becomes "1234.5". Any other character, or more than 63 kept ones, falls
    // back to the locale parse below.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == 0x00A0 || u == 0x202F)
            continue;
        char ascii = 0;
        if (u >= u'0' && u <= u'9')
            ascii = char(u);
        else if ((u == u'-' || u == u'+') && length == 0)
            ascii = u == u'-' ? '-' : '+';
        else if (c == decimal && !separatorSeen)
            ascii = '.';
        if (ascii == 0 || length + 1 >= sizeof buffer) {
            plainDigits = false;
            break;
        }
        separatorSeen = separatorSeen || ascii == '.';
        buffer[length++] = ascii;
    }
    if (plainDigits) {
        if (length == 0)
            return std::nullopt;
        // from_chars does not take a leading '+', so it is skipped; a lone sign or separator fails
        // the parse.
        const char *begin = buffer[0] == '+' ? buffer + 1 : buffer;
        double value = 0;
        const auto [end, error] = std::from_chars(begin, buffer + length, value);
        if (error == std::errc() && end == buffer + length)
            return value;
        return std::nullopt;
    }
    QString plain = text.trimmed();
    plain.remove(u' ');
    plain.remove(QChar(0x00A0));
    plain.remove(QChar(0x202F));
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> ParseDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Date and time are split at the first space. A text without a space must be a date alone. A
    // time part that does not parse fails the whole text.
    const qsizetype space = trimmed.indexOf(u' ');
    const std::optional<double> day = parseDate(space < 0 ? trimmed : trimmed.left(space));
    if (!day)
        return std::nullopt;
    if (space < 0)
        return day;
    const std::optional<double> time = parseTimeOfDay(trimmed.mid(space + 1).trimmed());
    if (!time)
        return std::nullopt;
    return *day + *time;
}

std::optional<double> ParseTime(const QString &text)
{
    return parseTimeOfDay(text.trimmed());
}

TSortStyle DetectStyle(const std::vector<QString> &texts)
{
    const auto all = [&texts](auto parse) {
        return std::all_of(
            texts.begin(), texts.end(), [&](const QString &t) { return parse(t).has_value(); });
    };
    // The order of the tests decides. A column that fits none of them, for instance one with an
    // empty cell, sorts as text. An empty list counts as numbers.
    if (all(ParseNumber))
        return sortNumber;
    if (all(ParseDateTime))
        return sortDateTime;
    if (all(ParseTime))
        return sortTime;
    return sortText;
}

void SortEntries(TSortedList &entries, const TSortOptions &options)
{
    std::vector<Key> keys;
    std::vector<QCollatorSortKey> collated;
    if (isCollated(options)) {
        collated = collationKeys(entries, options);
    } else {
        keys.reserve(entries.size());
        for (const TSortedListEntry &entry : entries)
            keys.push_back(makeKey(entry.Text, options));
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // A total order: the former row decides between equal keys, whatever the direction.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int result
            = collated.empty() ? compareKeys(keys[a], keys[b], options) : collated[a].compare(collated[b]);
        if (options.Descending)
            result = -result;
        if (result != 0)
            return result < 0;
        return entries[a].Row < entries[b].Row;
    });
    // Entries are moved into the new order and the moved-from list is swapped away.
    TSortedList sorted;
    sorted.reserve(entries.size());
    for (const size_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries.swap(sorted);
}

} // namespace SortKeys
