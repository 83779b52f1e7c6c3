/*
 * Implements the column value filters over element positions. For text columns it reads each row's
 * dictionary number and turns each distinct dictionary entry into its shown text once. For number
 * and date columns it reads the number straight from the element columns and asks the model for a
 * cell text only once per distinct number. distinctValues builds the checklist with counts,
 * hasMoreValuesThan chooses between a list and a range, and the setters store one Filter per
 * column. apply then narrows a row list column by column, so a row survives only if every active
 * filter keeps it.
 */
#include "base_window/column_value_filters.h"

#include "base_window/columns.h"
#include "base_window/material_base_model.h"
#include "data/codepage.h"
#include "data/collation.h"
#include "data/dyn_array.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The texts a text column shows, per distinct text number of its field.
std::vector<QString> shownTexts(const TElementy &elements, TextField field, bool trimmed)
{
    const TextDictionary &d = elements.dictionary(field);
    // Indexed by dictionary number, and trimmed cuts trailing blanks as the cells show them.
    std::vector<QString> texts(d.size());
    for (uint32_t id = 0; id < d.size(); ++id)
        texts[id] = cp1250::toUnicode(trimmed ? TrimRightView(d.text(id)) : d.text(id));
    return texts;
}

} // namespace

ColumnValueFilters::ColumnValueFilters(const TElementy &elements, const MaterialBaseModel &model)
    : m_elements(elements)
    , m_model(model)
{ }

bool ColumnValueFilters::isRangeColumn(int column)
{
    // A column without a text field is a number or date column.
    return column >= 0 && column < MaterialColumnCount && !shownTextField(column);
}

std::optional<double> ColumnValueFilters::numberOf(int column, int32_t position) const
{
    // Straight from the columns: no element is made per row.
    return shownNumber(column, m_elements.columns(), size_t(position - 1));
}

QString ColumnValueFilters::textOfKey(int column, int32_t position) const
{
    const QString text = m_model.elementCellText(column, position);
    // An empty cell text becomes "(puste)", the key the filters store for empty cells.
    return text.isEmpty() ? emptyText() : text;
}

std::vector<ColumnValueFilters::ValueCount> ColumnValueFilters::distinctValues(
    int column, const TIntArray &rows) const
{
    std::vector<ValueCount> out;
    if (const auto field = shownTextField(column)) {
        // Count per text number, then merge the numbers that show one text. The column
        // first: its dictionary then holds every text of the field.
        const ColumnVector<uint32_t> &ids = m_elements.textIds(field->field);
        const std::vector<QString> texts = shownTexts(m_elements, field->field, field->trimmed);
        std::vector<int> counts(texts.size());
        for (const int32_t position : rows)
            ++counts[ids[size_t(position - 1)]];
        QHash<QString, int> byText;
        for (uint32_t id = 0; id < counts.size(); ++id) {
            if (counts[id] > 0)
                byText[texts[id].isEmpty() ? emptyText() : texts[id]] += counts[id];
        }
        for (auto it = byText.cbegin(); it != byText.cend(); ++it)
            out.push_back({ it.key(), it.value() });
        // The collation ranks cp1250 bytes, so each text is converted back first, and ranks[i]
        // pairs with out[i].
        std::vector<QByteArray> bytes;
        for (const ValueCount &v : out)
            bytes.push_back(cp1250::fromUnicode(v.text));
        const std::vector<QByteArrayView> views(bytes.begin(), bytes.end());
        const std::vector<uint32_t> ranks = collationRanks(views);
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Indices are sorted rather than entries so each rank stays with its entry, and equal
        // ranks fall back to QString comparison so the order is total.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const bool emptyA = out[a].text == emptyText();
            const bool emptyB = out[b].text == emptyText();
            if (emptyA != emptyB)
                return emptyA;
            // Texts that differ only in letter case share a rank.
            return ranks[a] != ranks[b] ? ranks[a] < ranks[b] : out[a].text < out[b].text;
        });
        std::vector<ValueCount> sorted;
        for (const size_t i : order)
            sorted.push_back(out[i]);
        return sorted;
    }
    // Numbers and dates: per distinct number, its text from one element that has it.
    struct Seen
    {
        int32_t position;
        int count;
    };
    // Keyed by exact value, position holds the first row with that number, and that row's cell
    // text then stands for every row with it.
    std::unordered_map<double, Seen> numbers;
    int empty = 0;
    for (const int32_t position : rows) {
        if (const std::optional<double> n = numberOf(column, position))
            ++numbers.try_emplace(*n, Seen { position, 0 }).first->second.count;
        else
            ++empty;
    }
    // Value order puts numbers that show one text next to each other, so the merge below can join
    // them: 1.003 and 1.004, both shown as "1.00", become one entry with their counts added.
    std::vector<std::pair<double, Seen>> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The empty entry goes before every number, as in the text columns.
    if (empty > 0)
        out.push_back({ emptyText(), empty });
    for (const auto &[number, seen] : sorted) {
        const QString text = textOfKey(column, seen.position);
        // Numbers that differ below the shown decimals show one text.
        if (!out.empty() && out.back().text == text)
            out.back().count += seen.count;
        else
            out.push_back({ text, seen.count });
    }
    return out;
}

bool ColumnValueFilters::hasMoreValuesThan(int column, const TIntArray &rows, std::size_t limit) const
{
    // Text columns answer false, so they always get a list.
    if (!isRangeColumn(column))
        return false;
    // Empty cells are not counted, and with kListLimit 300 the pass ends at the 301st distinct
    // number.
    std::unordered_set<double> seen;
    for (const int32_t position : rows) {
        if (const std::optional<double> n = numberOf(column, position)) {
            seen.insert(*n);
            if (seen.size() > limit)
                return true;
        }
    }
    return false;
}

void ColumnValueFilters::setValues(int column, const QStringList &texts)
{
    Filter &f = m_filters[size_t(column)];
    // Resetting first drops the bounds of an earlier range on the column.
    f = Filter();
    f.kind = Kind::Values;
    // An empty list stays empty, and a Values filter with no texts keeps no rows.
    f.texts = QSet<QString>(texts.begin(), texts.end());
}

void ColumnValueFilters::setRange(int column, std::optional<double> from, std::optional<double> to)
{
    Q_ASSERT(isRangeColumn(column));
    Filter &f = m_filters[size_t(column)];
    f = Filter();
    f.kind = Kind::Range;
    f.from = from;
    f.to = to;
}

void ColumnValueFilters::clear(int column)
{
    m_filters[size_t(column)] = Filter();
}

void ColumnValueFilters::clearAll()
{
    m_filters.fill(Filter());
}

bool ColumnValueFilters::anyActive() const
{
    return std::any_of(
        m_filters.begin(), m_filters.end(), [](const Filter &f) { return f.kind != Kind::Off; });
}

void ColumnValueFilters::addTextFieldsRead(std::vector<TextField> &fields) const
{
    for (int column = 0; column < MaterialColumnCount; ++column) {
        // Number and date columns read no dictionary, so they add nothing.
        if (m_filters[size_t(column)].kind == Kind::Off)
            continue;
        if (const auto field = shownTextField(column))
            fields.push_back(field->field);
    }
}

void ColumnValueFilters::apply(TIntArray &rows, int exceptColumn) const
{
    for (int column = 0; column < MaterialColumnCount; ++column) {
        const Filter &f = m_filters[size_t(column)];
        // Skipping exceptColumn lets a column's own list show the values the other filters leave,
        // including those its own filter hides.
        if (f.kind == Kind::Off || column == exceptColumn)
            continue;
        std::vector<int32_t> kept;
        kept.reserve(size_t(rows.Count()));
        // A text column always takes this branch, and its texts are looked up by dictionary
        // number.
        if (const auto field = shownTextField(column)) {
            const ColumnVector<uint32_t> &ids = m_elements.textIds(field->field);
            const std::vector<QString> texts = shownTexts(m_elements, field->field, field->trimmed);
            // One set lookup per dictionary entry rather than per row, so the row pass only
            // indexes a byte table.
            std::vector<uint8_t> accepted(texts.size());
            for (size_t id = 0; id < texts.size(); ++id)
                accepted[id] = f.texts.contains(texts[id].isEmpty() ? emptyText() : texts[id]);
            for (const int32_t position : rows) {
                if (accepted[ids[size_t(position - 1)]])
                    kept.push_back(position);
            }
        } else if (f.kind == Kind::Range) {
            for (const int32_t position : rows) {
                const std::optional<double> n = numberOf(column, position);
                // Bounds are inclusive, and a row without a number fails even a range open at both
                // ends.
                if (n && (!f.from || *n >= *f.from) && (!f.to || *n <= *f.to))
                    kept.push_back(position);
            }
        } else {
            // Each distinct number's text is made once.
            std::unordered_map<double, bool> accepted;
            // Rows without a number are kept only when "(puste)" is in the set.
            const bool emptyAccepted = f.texts.contains(emptyText());
            for (const int32_t position : rows) {
                const std::optional<double> n = numberOf(column, position);
                bool keep = emptyAccepted;
                if (n) {
                    auto it = accepted.find(*n);
                    if (it == accepted.end())
                        it = accepted.emplace(*n, f.texts.contains(textOfKey(column, position))).first;
                    keep = it->second;
                }
                if (keep)
                    kept.push_back(position);
            }
        }
        // The rows are replaced in their old order, so the next column filters only what this one
        // kept.
        rows.Clear();
        rows.AddValues(kept.data(), int32_t(kept.size()));
    }
}
