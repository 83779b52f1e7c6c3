/*
 * Builds the Polish lines that describe what a table shows: the site, the panel's active filters,
 * each column filter, the view and the sort. ShownTableStateOf gathers these from the model and
 * the column filters into a ShownTableState, and DescribeShownTable turns that state into lines
 * through panelFilters and columnFilter. Value lists are ordered as the column's own list orders
 * them, and only the first kNamedFilterValues are named.
 */
#include "base_window/filter_description.h"

#include "base_window/column_value_filters.h"
#include "base_window/columns.h"
#include "base_window/material_base_model.h"
#include "data/collation.h"
#include "data/date_utils.h"

#include <QCollator>
#include <QDate>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A day number QDateFromDate cannot turn into a valid date shows as "?" instead of an empty text.
QString dateText(double day)
{
    const QDate date = QDateFromDate(day);
    return date.isValid() ? date.toString(u"dd.MM.yyyy") : QStringLiteral("?");
}

// As short as the number allows: "10", "2,5", "0,125".
QString numberText(double value, QChar decimalPoint)
{
    // Three decimals, then trailing zeros and a bare point are dropped: 2.500 becomes "2,5",
    // 10.000 becomes "10". A tiny negative such as -0.0001 ends as "-0", which becomes "0".
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), decimalPoint);
}

// A value typed by the user stays on one line.
QString oneLine(QString text)
{
    // Control characters and the Unicode line and paragraph separators become spaces, so a pasted
    // multi-line value cannot split the description into extra lines.
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

QString panelFilters(const ShownTableState &state)
{
    const FilterPanel &panel = state.panel;
    const FilterValues &values = state.values;
    QStringList parts;
    // Adds "label: value" for a filter that is on, with the negation word in front when it is
    // negated.
    const auto text
        = [&](bool on, bool negated, const char *negation, const char *label, const QString &value) {
              if (!on)
                  return;
              QString part = QString::fromUtf8(label) + QStringLiteral(": ") + oneLine(value);
              if (negated)
                  part.prepend(QString::fromUtf8(negation) + QLatin1Char(' '));
              parts << part;
          };
    // Whether a filter is on comes from the applied values; the text shown is the panel's text as
    // typed.
    text(!values.SupplierFilter.isEmpty(), panel.notSupplier, "bez", "dostaw./odbior.", panel.supplierText);
    text(!values.TakerFilter.isEmpty(), panel.notTaker, "bez", "pobrał/zwrócił", panel.takerText);
    // A negative bound is off; the set bounds share one part, followed by which date they read,
    // and "nie " goes in front when the range is negated.
    if (values.DateFrom >= 0 || values.DateTo >= 0) {
        QStringList bounds;
        if (values.DateFrom >= 0)
            bounds << QStringLiteral("od daty: ") + dateText(values.DateFrom);
        if (values.DateTo >= 0)
            bounds << QStringLiteral("do daty: ") + dateText(values.DateTo);
        QString part = bounds.join(QLatin1Char(' '));
        part
            += panel.byExtDocDate ? QStringLiteral(" (data dok.zewn.)") : QStringLiteral(" (data dokumentu)");
        if (panel.notDates)
            part.prepend(QStringLiteral("nie "));
        parts << part;
    }
    text(!values.WordFilter.isEmpty(), panel.notWord, "nie", "ze słowem", panel.wordText);
    text(!values.ExtDocNoFilter.isEmpty(), panel.notExtDoc, "bez", "nr dok.zewn.", panel.extDocText);
    return parts.join(QStringLiteral("; "));
}

// The value of a list entry of a number or date column, to order the list as the
// column's values are ordered; none for a text.
std::optional<double> sortValue(const QString &text, QChar decimalPoint)
{
    // Dates are tried first and become a day count, so they order by time; anything else is read
    // as a number after removing plain and no-break spaces and putting '.' for the decimal point.
    const QDate date = QDate::fromString(text, u"d.M.yyyy");
    if (date.isValid())
        return double(QDate(1899, 12, 30).daysTo(date));
    QString number = text;
    number.remove(QLatin1Char(' ')).remove(QChar(0xA0)).replace(decimalPoint, QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString columnFilter(const ColumnFilterChoice &filter, QChar decimalPoint)
{
    QString words = filter.columnTitle + QStringLiteral(": ");
    if (filter.range) {
        const auto bound
            = [&](double value) { return filter.dates ? dateText(value) : numberText(value, decimalPoint); };
        // Both bounds give "from–to" with an en dash; a single bound gets "od" or "do" in front.
        if (filter.from && filter.to)
            return words + bound(*filter.from) + QChar(0x2013) + bound(*filter.to);
        if (filter.from)
            return words + QStringLiteral("od ") + bound(*filter.from);
        if (filter.to)
            return words + QStringLiteral("do ") + bound(*filter.to);
        return words + QStringLiteral("każda niepusta wartość");
    }
    if (filter.values.isEmpty())
        return words + QStringLiteral("żadna wartość");

    // As the column's list shows them: "(puste)" first, numbers and dates by value,
    // texts in the collation. Only the first few are named, so only they are ordered: a
    // list of everything but one value of a long column costs no full sort.
    struct Entry
    {
        QString text;
        bool empty = false;
        std::optional<double> number;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(filter.values.size()));
    const QString empty = ColumnValueFilters::emptyText();
    for (const QString &value : filter.values)
        entries.push_back({ value, value == empty, sortValue(value, decimalPoint) });
    // Case-insensitive numeric collation in the program's collation locale, so "A2" comes before
    // "a10".
    QCollator collator(collationLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Only the first kNamedFilterValues entries, or all if fewer, get sorted; the rest are only
    // counted.
    const auto named = entries.begin() + std::min<std::ptrdiff_t>(kNamedFilterValues, std::ssize(entries));
    std::partial_sort(entries.begin(), named, entries.end(), [&](const Entry &a, const Entry &b) {
        // The empty-value entry first, then numbers and dates by value, then texts; equal
        // collation falls back to comparing the raw strings, so the order is strict.
        if (a.empty != b.empty)
            return a.empty;
        if (a.number && b.number && *a.number != *b.number)
            return *a.number < *b.number;
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value();
        const int order = collator.compare(a.text, b.text);
        return order != 0 ? order < 0 : a.text < b.text;
    });
    QStringList texts;
    for (auto it = entries.begin(); it != named; ++it)
        texts << oneLine(it->text);
    words += texts.join(QStringLiteral(", "));
    // With n values and N named, the text ends in " i jeszcze n−N"; e.g. 12 values and 10 named
    // give " i jeszcze 2".
    if (entries.size() > size_t(kNamedFilterValues))
        words += QStringLiteral(" i jeszcze %1").arg(entries.size() - size_t(kNamedFilterValues));
    return words;
}

QString groupingText(const SummaryGrouping &grouping)
{
    QString levels = summaryDimensionCaption(grouping.first);
    if (grouping.second)
        levels += QStringLiteral(", ") + summaryDimensionCaption(*grouping.second);
    return QStringLiteral("Zestawienie wg: ") + levels;
}

} // namespace

// The captions for the "Porządek grup" line; all four enumerators return, so the end of the switch
// is not reached.
QString summaryRowOrderCaption(SummaryRowOrder order)
{
    switch (order) {
    case SummaryRowOrder::ByKey:
        return QStringLiteral("wg nazwy (klucza)");
    case SummaryRowOrder::ByValue:
        return QStringLiteral("wg wartości");
    case SummaryRowOrder::ByQuantity:
        return QStringLiteral("wg ilości");
    case SummaryRowOrder::ByPositions:
        return QStringLiteral("wg liczby pozycji");
    }
    Q_UNREACHABLE();
}

ShownTableState ShownTableStateOf(const MaterialBaseModel &model, const ColumnValueFilters *valueFilters)
{
    ShownTableState state;
    // The site is named only when the model shows one site; otherwise the description says every
    // site is shown.
    if (!model.allSitesShown())
        state.site = model.shownSiteName();
    state.panel = model.filterPanel();
    state.values = model.filterValues();
    state.sortCaption = sortOrderCaption(model.sortOrder());
    state.decimalPoint = model.decimalPoint();
    if (!valueFilters)
        return state;
    for (int column = 0; column < MaterialColumnCount; ++column) {
        if (!valueFilters->isActive(column))
            continue;
        ColumnFilterChoice choice;
        choice.columnTitle = columnDef(column).title;
        choice.range = valueFilters->isRange(column);
        // Only the two date columns show their range bounds as dates; every other range is shown
        // as a number.
        choice.dates = column == ColDataDokumentu || column == ColDataDokZewn;
        if (choice.range) {
            choice.from = valueFilters->rangeFrom(column);
            choice.to = valueFilters->rangeTo(column);
        } else {
            const QSet<QString> &values = valueFilters->valuesOf(column);
            // The set's order is arbitrary; columnFilter orders the named values later.
            choice.values = QStringList(values.begin(), values.end());
        }
        state.columnFilters.push_back(std::move(choice));
    }
    return state;
}

QStringList DescribeShownTable(const ShownTableState &state)
{
    QStringList lines;
    lines << (state.site ? QStringLiteral("Budowa: ") + oneLine(*state.site)
                         : QStringLiteral("Wszystkie budowy"));

    const QString panel = panelFilters(state);
    QStringList columns;
    for (const ColumnFilterChoice &filter : state.columnFilters)
        columns << columnFilter(filter, state.decimalPoint);
    // "Bez filtrów" is written only when neither the panel nor the column filters add anything.
    if (panel.isEmpty() && columns.isEmpty())
        lines << QStringLiteral("Bez filtrów");
    if (!panel.isEmpty())
        lines << QStringLiteral("Filtry: ") + panel;
    if (!columns.isEmpty())
        lines << QStringLiteral("Filtry kolumn: ") + columns.join(QStringLiteral("; "));

    switch (state.view) {
    case ShownView::Positions:
        break;
    case ShownView::MaterialSummary:
        lines << QStringLiteral("Zestawienie materiałów");
        break;
    case ShownView::Groups:
        lines << groupingText(state.grouping);
        break;
    case ShownView::GroupPositions:
        lines << groupingText(state.grouping) + QStringLiteral(" – pozycje wiersza: ")
                + oneLine(state.groupRow);
        break;
    }

    // A groups view reports its own group order; other views name the column the user sorted by if
    // there is one, else the model's sort caption.
    if (state.view == ShownView::Groups) {
        QString order = summaryRowOrderCaption(state.groupOrder);
        if (state.groupDescending)
            order += QStringLiteral(", malejąco");
        lines << QStringLiteral("Porządek grup: ") + order;
    } else if (state.columnSort) {
        lines << QStringLiteral("Sortowanie: wg kolumny „%1”%2")
                     .arg(state.columnSort->columnTitle,
                         state.columnSort->descending ? QStringLiteral(", malejąco") : QString());
    } else {
        lines << QStringLiteral("Sortowanie: ") + state.sortCaption;
    }
    return lines;
}
