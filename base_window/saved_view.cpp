/*
 * Converts a SavedView to and from a flat map of setting keys to values. savedViewItems writes the
 * name, site, every filter-panel field, each column filter as a value list or a "from..to" range,
 * the column sort and the window layout with its widths and hidden columns. savedViewFromItems
 * starts from a default view and overwrites only fields whose keys are present. ItemReader records
 * the first malformed item in `damage`, and any damage throws away the whole view. Dates use
 * yyyy-MM-dd, and numeric bounds round-trip through 17 significant digits.
 */
#include "base_window/saved_view.h"

#include "base_window/column_value_filters.h"
#include "data/date_utils.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

namespace Key {
const QString kName = QStringLiteral("Nazwa");
const QString kSite = QStringLiteral("Budowa");
const QString kValues = QStringLiteral("WartosciKolumny/");
const QString kRange = QStringLiteral("ZakresKolumny/");
const QString kColumnSort = QStringLiteral("SortowanieKolumny");
const QString kSortOrder = QStringLiteral("Sortowanie");
const QString kFilterPanel = QStringLiteral("PanelFiltrow");
const QString kSummary = QStringLiteral("Zestawienie");
const QString kGroups = QStringLiteral("ZestawienieWg");
const QString kGrouping = QStringLiteral("ZestawienieWgCech");
const QString kGroupOrder = QStringLiteral("PorzadekZestawieniaWg");
const QString kWidths = QStringLiteral("SzerokosciKolumn");
const QString kHidden = QStringLiteral("UkryteKolumny");
const QString kSummaryWidths = QStringLiteral("SzerokosciKolumnZestawienia");
const QString kSummaryHidden = QStringLiteral("UkryteKolumnyZestawienia");
const QString kDescending = QStringLiteral("-desc");
const QString kRangeSeparator = QStringLiteral("..");
} // namespace Key

// The filter panel's items: a key and the field it stands for.
struct PanelText
{
    const char16_t *key;
    QString FilterPanel::*field;
};
struct PanelFlag
{
    const char16_t *key;
    bool FilterPanel::*field;
};
struct PanelDate
{
    const char16_t *key;
    QDate FilterPanel::*field;
};

// These tables drive both the writer and the reader, so each filter field's key is listed once; a
// new FilterPanel field needs a row here to be saved.
constexpr PanelText kPanelTexts[] = {
    { u"Filtr/Dostawca", &FilterPanel::supplierText },
    { u"Filtr/Pobral", &FilterPanel::takerText },
    { u"Filtr/Slowo", &FilterPanel::wordText },
    { u"Filtr/NrDokZewn", &FilterPanel::extDocText },
};
constexpr PanelFlag kPanelFlags[] = {
    { u"Filtr/DostawcaWlaczony", &FilterPanel::supplierChecked },
    { u"Filtr/BezDostawcy", &FilterPanel::notSupplier },
    { u"Filtr/PobralWlaczony", &FilterPanel::takerChecked },
    { u"Filtr/BezPobral", &FilterPanel::notTaker },
    { u"Filtr/OdDatyWlaczony", &FilterPanel::dateFromChecked },
    { u"Filtr/DoDatyWlaczony", &FilterPanel::dateToChecked },
    { u"Filtr/PozaDatami", &FilterPanel::notDates },
    { u"Filtr/WgDatyDokZewn", &FilterPanel::byExtDocDate },
    { u"Filtr/SlowoWlaczone", &FilterPanel::wordChecked },
    { u"Filtr/BezSlowa", &FilterPanel::notWord },
    { u"Filtr/NrDokZewnWlaczony", &FilterPanel::extDocChecked },
    { u"Filtr/BezNrDokZewn", &FilterPanel::notExtDoc },
};
constexpr PanelDate kPanelDates[] = {
    { u"Filtr/OdDaty", &FilterPanel::dateFrom },
    { u"Filtr/DoDaty", &FilterPanel::dateTo },
};

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

bool isDateColumn(int column)
{
    return column == ColDataDokumentu || column == ColDataDokZewn;
}

// A missing bound writes as empty text, so "..5" has no lower bound.
QString boundText(int column, std::optional<double> bound)
{
    if (!bound)
        return QString();
    if (isDateColumn(column))
        return QDateFromDate(*bound).toString(kDateFormat);
    // Seventeen significant digits bring a double back bit for bit when read.
    return QString::number(*bound, 'g', 17);
}

// The outer optional empty means damaged text, the inner one empty means no bound: "abc" gives
// nullopt, a blank text gives an empty bound, and "12.5" gives 12.5.
std::optional<std::optional<double>> parseBound(int column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::optional<double>();
    if (isDateColumn(column)) {
        const QDate d = QDate::fromString(t, kDateFormat);
        if (!d.isValid())
            return std::nullopt;
        return std::optional<double>(DateFromQDate(d));
    }
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return std::optional<double>(n);
}

template <size_t N> QStringList numbers(const std::array<int, N> &values)
{
    QStringList out;
    for (const int v : values)
        out << QString::number(v);
    return out;
}

// A list as an item: an empty one as an empty text, which the settings write as it is
// (an empty list they would write as "@Invalid()").
QVariant listItem(const QStringList &list)
{
    return list.isEmpty() ? QVariant(QString()) : QVariant(list);
}

// A text item as a text, a list item as a list: the settings give a one-text list as a
// text, and a text holding an unquoted comma as a list.
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QStringList listOf(const QVariant &value)
{
    // An empty text reads as an empty list, matching what listItem writes for one.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    const QString text = value.toString();
    return text.isEmpty() ? QStringList() : QStringList { text };
}

// Reads the items of one view; the first damaged item ends the reading.
class ItemReader
{
public:
    // m_damage refers to the caller's string, so the first failure reaches the caller directly.
    ItemReader(const SavedViewItems &items, QString &damage)
        : m_items(items)
        , m_damage(damage)
    { }

    bool ok() const { return m_damage.isEmpty(); }

    void fail(const QString &key, const QString &shown)
    {
        // Only the first failure is kept; later ones are dropped.
        if (ok())
            m_damage = QStringLiteral("%1: „%2”").arg(key, shown);
    }

    std::optional<QString> text(const QString &key) const
    {
        // An absent key gives nullopt, and the callers then leave the field at its default.
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return std::nullopt;
        return textOf(*it);
    }

    void flag(const QString &key, bool &out)
    {
        const std::optional<QString> t = text(key);
        if (!t)
            return;
        // Accepts "true", "1", "false" or "0" in any case after trimming; any other text is
        // damage, reported untrimmed.
        const QString v = t->trimmed().toLower();
        if (v == u"true" || v == u"1")
            out = true;
        else if (v == u"false" || v == u"0")
            out = false;
        else
            fail(key, *t);
    }

    void date(const QString &key, QDate &out)
    {
        const std::optional<QString> t = text(key);
        if (!t)
            return;
        // A blank item clears the date to a null QDate instead of counting as damage.
        if (t->trimmed().isEmpty()) {
            out = QDate();
            return;
        }
        const QDate d = QDate::fromString(t->trimmed(), kDateFormat);
        if (d.isValid())
            out = d;
        else
            fail(key, *t);
    }

    // A parsed item: `parse` says whether the text was a value of its kind.
    void parsed(const QString &key, const std::function<bool(const QString &)> &parse)
    {
        // parse gets the trimmed text, while the damage notice shows the text as stored.
        if (const std::optional<QString> t = text(key); t && !parse(t->trimmed()))
            fail(key, *t);
    }

    template <size_t N> void widths(const QString &key, std::array<int, N> &out)
    {
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return;
        const QStringList list = listOf(*it);
        // A newer program may have more columns; their widths are not this one's.
        if (list.size() < qsizetype(N)) {
            fail(key, list.join(QStringLiteral(", ")));
            return;
        }
        std::array<int, N> read {};
        for (size_t c = 0; c < N; ++c) {
            bool isNumber = false;
            const int w = list[qsizetype(c)].trimmed().toInt(&isNumber);
            // Each width must be a whole number from 1 to kMaximumColumnWidth, so "0" or "abc"
            // damages the whole list.
            if (!isNumber || w <= 0 || w > WindowLayout::kMaximumColumnWidth) {
                fail(key, list.join(QStringLiteral(", ")));
                return;
            }
            read[c] = w;
        }
        // out changes only when every width is good, so a damaged list leaves the current widths.
        out = read;
    }

    // Hidden columns: `columnOf` tells the column of a text (-1: a column this program
    // does not know, passed over; nothing: damaged). Columns before `first` are never
    // hidden, and when none would be left the columns stay shown.
    template <size_t N>
    void hidden(const QString &key, int first, std::array<bool, N> &visible,
        const std::function<std::optional<int>(const QString &)> &columnOf)
    {
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return;
        std::array<bool, N> read;
        // Everything starts shown and each listed column is hidden; a column before `first` or
        // beyond N is skipped.
        read.fill(true);
        for (const QString &text : listOf(*it)) {
            const std::optional<int> c = columnOf(text.trimmed());
            if (!c) {
                fail(key, listOf(*it).join(QStringLiteral(", ")));
                return;
            }
            if (*c >= first && *c < int(N))
                read[size_t(*c)] = false;
        }
        // Applied only if some column from `first` on stays shown: a list hiding every summary
        // column leaves the previous visibility.
        if (std::any_of(read.begin() + first, read.end(), [](bool v) { return v; }))
            visible = read;
    }

private:
    const SavedViewItems &m_items;
    QString &m_damage;
};

} // namespace

SavedViewItems savedViewItems(const SavedView &view)
{
    SavedViewItems items;
    items.insert(Key::kName, view.name);
    // The site is written only when set, so its absence reads back as nullopt.
    if (view.site)
        items.insert(Key::kSite, *view.site);

    const FilterPanel &f = view.filters;
    for (const PanelText &t : kPanelTexts)
        items.insert(QString::fromUtf16(t.key), f.*t.field);
    for (const PanelFlag &b : kPanelFlags)
        items.insert(QString::fromUtf16(b.key), QString::fromLatin1(f.*b.field ? "true" : "false"));
    for (const PanelDate &d : kPanelDates)
        items.insert(QString::fromUtf16(d.key), (f.*d.field).toString(kDateFormat));

    for (const ColumnValueChoice &choice : view.columnValues) {
        const QString column = columnName(choice.column);
        // A range goes under "ZakresKolumny/" plus the column name as "from..to"; from 1 with no
        // upper bound gives "1..".
        if (choice.range)
            items.insert(Key::kRange + column,
                QString(boundText(choice.column, choice.from) + Key::kRangeSeparator
                    + boundText(choice.column, choice.to)));
        else
            items.insert(QString(Key::kValues + column), listItem(choice.values));
    }
    // The sort is written only when active, with "-desc" appended for descending.
    if (view.layout.columnSort.active())
        items.insert(Key::kColumnSort,
            QString(columnName(view.layout.columnSort.column)
                + (view.layout.columnSort.descending ? Key::kDescending : QString())));

    const WindowLayout &l = view.layout;
    items.insert(Key::kSortOrder, sortOrderCaption(l.sortOrder));
    items.insert(Key::kFilterPanel, QString::fromLatin1(l.filterPanelShown ? "true" : "false"));
    items.insert(Key::kSummary, QString::fromLatin1(l.summaryShown ? "true" : "false"));
    items.insert(Key::kGroups, QString::fromLatin1(l.groupsShown ? "true" : "false"));
    items.insert(Key::kGrouping, summaryGroupingName(l.grouping));
    items.insert(Key::kGroupOrder, summaryRowOrderName(l.groupOrder, l.groupDescending));
    items.insert(Key::kWidths, numbers(l.columnWidths));
    QStringList hidden;
    // Position columns are hidden by name; summary columns below are hidden by number.
    for (int c = 0; c < MaterialColumnCount; ++c) {
        if (!l.columnVisible[size_t(c)])
            hidden << columnName(c);
    }
    items.insert(Key::kHidden, listItem(hidden));
    items.insert(Key::kSummaryWidths, numbers(l.summaryColumnWidths));
    QStringList summaryHidden;
    for (int c = 0; c < SummaryColumnCount; ++c) {
        if (!l.summaryColumnVisible[size_t(c)])
            summaryHidden << QString::number(c);
    }
    items.insert(Key::kSummaryHidden, listItem(summaryHidden));
    return items;
}

std::optional<SavedView> savedViewFromItems(const SavedViewItems &items, QString &damage)
{
    damage.clear();
    ItemReader read(items, damage);
    SavedView view;
    // The name is trimmed, and an empty name ends the reading before anything else is read.
    view.name = savedViewName(read.text(Key::kName).value_or(QString()));
    if (view.name.isEmpty()) {
        damage = QStringLiteral("brak nazwy");
        return std::nullopt;
    }
    view.site = read.text(Key::kSite);

    FilterPanel &f = view.filters;
    for (const PanelText &t : kPanelTexts) {
        if (const std::optional<QString> text = read.text(QString::fromUtf16(t.key)))
            f.*t.field = *text;
    }
    for (const PanelFlag &b : kPanelFlags)
        read.flag(QString::fromUtf16(b.key), f.*b.field);
    for (const PanelDate &d : kPanelDates)
        read.date(QString::fromUtf16(d.key), f.*d.field);

    // One filter per column: a range stands before a list of the same column.
    std::array<std::optional<ColumnValueChoice>, MaterialColumnCount> choices;
    // A range overwrites its column's slot, while a list only fills an empty one, so the range
    // wins whichever key comes first.
    for (auto it = items.begin(); it != items.end(); ++it) {
        const QString &key = it.key();
        if (key.startsWith(Key::kValues)) {
            const int column = columnOfName(key.mid(Key::kValues.size()));
            if (column >= 0 && !choices[size_t(column)])
                choices[size_t(column)] = ColumnValueChoice { column, listOf(*it), false, {}, {} };
        } else if (key.startsWith(Key::kRange)) {
            const int column = columnOfName(key.mid(Key::kRange.size()));
            // A range for an unknown column is skipped without damage.
            if (column < 0)
                continue;
            const QString text = textOf(*it);
            const qsizetype dots = text.indexOf(Key::kRangeSeparator);
            std::optional<std::optional<double>> from;
            std::optional<std::optional<double>> to;
            // Without the separator, or for a column that takes no range, the bounds stay unset
            // and the item counts as damaged.
            if (dots >= 0 && ColumnValueFilters::isRangeColumn(column)) {
                from = parseBound(column, text.left(dots));
                to = parseBound(column, text.mid(dots + Key::kRangeSeparator.size()));
            }
            // Damaged when a bound does not parse or both are empty: ".." and "abc..5" fail, "3.."
            // passes.
            if (!from || !to || (!*from && !*to)) {
                read.fail(key, text);
                continue;
            }
            choices[size_t(column)] = ColumnValueChoice { column, {}, true, *from, *to };
        }
    }
    // Filters are added in column order.
    for (const std::optional<ColumnValueChoice> &choice : choices) {
        if (choice)
            view.columnValues << *choice;
    }

    read.parsed(Key::kColumnSort, [&view](const QString &text) {
        const bool descending = text.endsWith(Key::kDescending);
        const int column = columnOfName(descending ? text.chopped(Key::kDescending.size()) : text);
        // A column this program does not know is a newer program's.
        if (column >= 0)
            view.layout.columnSort = ColumnSortState { column, descending };
        // Only an empty text is damage; an unknown column is accepted and leaves the sort
        // unchanged.
        return !text.isEmpty();
    });

    WindowLayout &l = view.layout;
    read.parsed(Key::kSortOrder, [&l](const QString &text) {
        for (int i = 0; i < kSortOrderCount; ++i) {
            // The text must match a caption exactly.
            if (text == sortOrderCaption(SortOrder(i))) {
                l.sortOrder = SortOrder(i);
                return true;
            }
        }
        return false;
    });
    read.flag(Key::kFilterPanel, l.filterPanelShown);
    read.flag(Key::kSummary, l.summaryShown);
    read.flag(Key::kGroups, l.groupsShown);
    // The groups panel is never shown together with the summary; when both are set, the summary
    // wins.
    l.groupsShown = l.groupsShown && !l.summaryShown;
    read.parsed(Key::kGrouping, [&l](const QString &text) {
        const std::optional<SummaryGrouping> grouping = parseSummaryGrouping(text);
        if (grouping)
            l.grouping = *grouping;
        return grouping.has_value();
    });
    read.parsed(Key::kGroupOrder, [&l](const QString &text) {
        const auto order = parseSummaryRowOrder(text);
        if (order)
            std::tie(l.groupOrder, l.groupDescending) = *order;
        return order.has_value();
    });
    read.widths(Key::kWidths, l.columnWidths);
    // Position columns by name, the "ID" column never; summary columns by number.
    read.hidden(Key::kHidden, ColId + 1, l.columnVisible,
        [](const QString &name) -> std::optional<int> { return columnOfName(name); });
    read.widths(Key::kSummaryWidths, l.summaryColumnWidths);
    read.hidden(
        Key::kSummaryHidden, 0, l.summaryColumnVisible, [](const QString &number) -> std::optional<int> {
            bool isNumber = false;
            const int c = number.toInt(&isNumber);
            // A negative or non-numeric entry is damage; a number at or above SummaryColumnCount
            // is skipped by hidden.
            if (!isNumber || c < 0)
                return std::nullopt;
            return c;
        });

    // Any damage discards the view, even though the fields read before it were already filled.
    if (!read.ok())
        return std::nullopt;
    return view;
}

QString savedViewName(const QString &typed)
{
    return typed.trimmed();
}

bool sameSavedViewName(const QString &a, const QString &b)
{
    // Compared trimmed and without regard to case, so "Widok" and " widok " are the same name.
    return savedViewName(a).compare(savedViewName(b), Qt::CaseInsensitive) == 0;
}

QString damagedViewNotice(const QString &name, const QString &damage)
{
    return QStringLiteral("Zapisany widok „%1” jest uszkodzony (%2) i został pominięty.").arg(name, damage);
}
