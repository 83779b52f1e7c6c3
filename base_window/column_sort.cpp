/*
 * Sorts the base window's rows by one column, ascending or descending, and keeps the chosen column
 * and direction as state. Title clicks cycle that state, and it converts to and from text such as
 * "title,rosnąco". sort turns each row into a 64-bit key: a collation rank for text columns and an
 * order-keeping bit pattern for numbers. It orders the keys with a stable radix sort, after first
 * putting the rows in Lp order so that ties keep it. Rows with an empty cell are set apart and
 * placed after the rest. Text ranks are cached per field and made again when the elements'
 * generation or the dictionary size changes.
 */
#include "base_window/column_sort.h"

#include "base_window/columns.h"
#include "data/collation.h"
#include "data/dyn_array.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <algorithm>
#include <bit>

namespace {

const QString kAscending = QStringLiteral("rosnąco");
const QString kDescending = QStringLiteral("malejąco");

// An integer that orders as the number does; -0 equals 0.
uint64_t orderedBits(double value)
{
    // value == 0 is also true for -0.0; assigning 0 turns it into +0.0, so both give the same key.
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<uint64_t>(value);
    // Negative numbers have every bit flipped, so a larger magnitude gives a smaller key;
    // non-negative numbers get the sign bit set, which puts them above all negatives. For example,
    // -1.0 gives 0x400FFFFFFFFFFFFF and 1.0 gives 0xBFF0000000000000.
    return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

} // namespace

// Stable: rows of equal keys stay in the order they came in. Eight bits a pass, so that
// the rows a pass scatters go to few enough places for the caches; a pass in which every
// key has the same digit moves nothing and is skipped.
void ColumnSort::radixSort(KeyedRows &items, KeyedRows &buffer)
{
    if (items.size() < 2)
        return;
    constexpr int kDigitBits = 8;
    constexpr int kPasses = 64 / kDigitBits;
    constexpr uint64_t kDigitMask = (uint64_t(1) << kDigitBits) - 1;
    // The counts for all eight digits are gathered in a single read of the keys.
    std::array<std::array<uint32_t, size_t(1) << kDigitBits>, kPasses> counts {};
    for (const Keyed &k : items) {
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[size_t(pass)][(k.key >> (pass * kDigitBits)) & kDigitMask];
    }
    buffer.resize(items.size());
    for (int pass = 0; pass < kPasses; ++pass) {
        const int shift = pass * kDigitBits;
        auto &count = counts[size_t(pass)];
        // If the first key's digit count covers every key, all keys share that digit. For example,
        // keys 0x0102 and 0x0101 differ only in the lowest digit, so seven passes are skipped.
        if (count[(items.front().key >> shift) & kDigitMask] == items.size())
            continue;
        uint32_t sum = 0;
        // The counts become start offsets: counts 2, 0, 3 turn into 0, 2, 2.
        for (uint32_t &c : count) {
            const uint32_t n = c;
            c = sum;
            sum += n;
        }
        for (const Keyed &k : items)
            buffer[count[(k.key >> shift) & kDigitMask]++] = k;
        // After each pass the ordered rows are back in items, and buffer holds the old order ready
        // for the next pass.
        items.swap(buffer);
    }
}

ColumnSort::ColumnSort(const TElementy &elements)
    : m_elements(elements)
{ }

void ColumnSort::titleClicked(int column)
{
    // The first click on a column sorts ascending, the second descending, and the third resets to
    // the default state.
    if (m_state.column != column)
        m_state = { column, false };
    else if (!m_state.descending)
        m_state.descending = true;
    else
        m_state = {};
}

const std::vector<uint32_t> &ColumnSort::ranks(int column)
{
    // The one call is from sort, inside a branch where shownTextField has given a field.
    const ShownTextField shown = *shownTextField(column);
    // The field's dictionary holds every text of the list only once its column is made.
    m_elements.textIds(shown.field);
    FieldRanks &cache = m_ranks[size_t(shown.field)];
    const TextDictionary &dictionary = m_elements.dictionary(shown.field);
    // The cache is reused only while both the generation and the dictionary size still match.
    if (cache.generation == m_elements.generation() && cache.ranks.size() == dictionary.size())
        return cache.ranks;
    std::vector<QByteArrayView> texts(dictionary.size());
    for (uint32_t id = 0; id < dictionary.size(); ++id)
        texts[id] = shown.trimmed ? TrimRightView(dictionary.text(id)) : dictionary.text(id);
    cache.ranks = collationRanks(texts);
    for (uint32_t id = 0; id < dictionary.size(); ++id)
        cache.ranks[id] = texts[id].isEmpty() ? 0 : cache.ranks[id] + 1;
    cache.generation = m_elements.generation();
    return cache.ranks;
}

void ColumnSort::addTextFieldsRead(std::vector<TextField> &fields) const
{
    // A field is added only while a sort is active, and only when its column is a text column.
    if (!m_state.active())
        return;
    if (const std::optional<ShownTextField> shown = shownTextField(m_state.column))
        fields.push_back(shown->field);
}

bool ColumnSort::sort(TIntArray &rows)
{
    // With no sort active, the rows are left as they are and false is returned.
    if (!m_state.active())
        return false;
    const int32_t count = rows.Count();
    ColumnVector<int32_t> positions(rows.begin(), rows.end());
    // Into Lp order first: the sort is stable, so rows of equal cells stay in it.
    const ElementColumns &c = m_elements.columns();
    // Positions are 1-based, so position p reads element p - 1.
    const auto lpOf = [&](int32_t position) { return c.Lp(size_t(position - 1)); };
    if (!std::is_sorted(
            positions.begin(), positions.end(), [&](int32_t a, int32_t b) { return lpOf(a) < lpOf(b); })) {
        KeyedRows byLp(positions.size());
        for (size_t i = 0; i < positions.size(); ++i)
            byLp[i] = { uint64_t(uint32_t(lpOf(positions[i])) ^ 0x80000000u), positions[i] };
        radixSort(byLp, m_scratch);
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = byLp[i].position;
    }

    const int column = m_state.column;
    const bool descending = m_state.descending;
    KeyedRows keyed;
    keyed.reserve(positions.size());
    std::vector<int32_t> empty;
    if (const std::optional<ShownTextField> shown = shownTextField(column)) {
        const std::vector<uint32_t> &rank = ranks(column);
        // Descending keys are highest - r, so the greatest rank gets key 0. highest is taken over
        // the whole dictionary, so the subtraction never wraps.
        const uint32_t highest = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end());
        const ColumnVector<uint32_t> &ids = m_elements.textIds(shown->field);
        for (const int32_t position : positions) {
            const uint32_t r = rank[ids[size_t(position - 1)]];
            if (r == 0)
                empty.push_back(position);
            else
                keyed.push_back({ descending ? highest - r : r, position });
        }
    } else {
        for (const int32_t position : positions) {
            const std::optional<double> number = shownNumber(column, c, size_t(position - 1));
            if (!number) {
                empty.push_back(position);
                continue;
            }
            const uint64_t key = orderedBits(*number);
            // ~key reverses the order of the number keys, and equal numbers still keep their Lp
            // order.
            keyed.push_back({ descending ? ~key : key, position });
        }
    }
    radixSort(keyed, m_scratch);
    for (size_t i = 0; i < keyed.size(); ++i)
        positions[i] = keyed[i].position;
    // Empty cells follow the sorted ones in Lp order, whichever direction was chosen.
    std::copy(empty.begin(), empty.end(), positions.begin() + std::ptrdiff_t(keyed.size()));
    rows.Clear();
    rows.AddValues(positions.data(), count);
    return true;
}

QString ColumnSort::toText(const ColumnSortState &state)
{
    if (!state.active() || state.column >= MaterialColumnCount)
        return QString();
    return columnDef(state.column).title + QLatin1Char(',') + (state.descending ? kDescending : kAscending);
}

std::optional<ColumnSortState> ColumnSort::fromText(QStringView text)
{
    // The text is split at the last comma, so a title that contains commas still parses.
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QStringView title = text.left(comma).trimmed();
    const QStringView direction = text.mid(comma + 1).trimmed();
    // The direction must be exactly one of the two words; anything else yields no state.
    if (direction != kAscending && direction != kDescending)
        return std::nullopt;
    for (int column = 0; column < MaterialColumnCount; ++column) {
        // The first column with a matching title is taken.
        if (columnDef(column).title == title)
            return ColumnSortState { column, direction == kDescending };
    }
    return std::nullopt;
}
