/*
 * Groups element positions by one or two dimensions and sums them into the rows of a summary
 * table. Each dimension has a lazily built Index: a dense key number for every position, a
 * representative position per key for its texts, and a rank per key for ordering. rebuild drops
 * the indexes when the elements' generation or count changes, folds the shown and optional opening
 * positions into groups keyed by both key numbers, and lays out sorted detail rows; with two
 * levels, each first group's details are followed by its subtotal. Cells then read row 0 as
 * titles, then m_rows, then a totals row.
 */
#include "base_window/dimension_summary.h"

#include "base_window/summary_kinds.h"
#include "data/codepage.h"
#include "data/collation.h"
#include "data/date_utils.h"
#include "data/dyn_array.h"
#include "data/elementy.h"
#include "data/number_format.h"
#include "data/text_utils.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {

struct DimensionInfo
{
    const char *name;
    const char *caption;
};

// The table is indexed by size_t(dimension), and parseSummaryGrouping reads it as a list, so the
// entries must stay in the order of SummaryDimension's values.
constexpr std::array<DimensionInfo, kSummaryDimensionCount> kDimensions { {
    { "material", "Materiał" },
    { "site", "Budowa" },
    { "supplier", "Dostawca/odbiorca" },
    { "taker", "Pobrał/zwrócił" },
    { "kind", "Rodzaj dokumentu" },
    { "document", "Dokument" },
    { "month", "Miesiąc" },
    { "ext-month", "Miesiąc dok.zewn." },
} };

// Months as a number that sorts in time: year * 12 + month - 1; 0 for the undated.
uint32_t monthNumber(double date)
{
    // Zero, negative and unconvertible dates, and years not above 0, count as undated and give 0.
    // Example: March 2024 gives 2024 * 12 + 2 = 24290.
    const QDate d = date > 0 ? QDateFromDate(date) : QDate();
    return d.isValid() && d.year() > 0 ? uint32_t(d.year() * 12 + d.month() - 1) : 0;
}

QString monthText(uint32_t month)
{
    if (month == 0)
        return QStringLiteral("(bez daty)");
    // Example: 24290 gives month 24290 % 12 + 1 = 3 and year 24290 / 12 = 2024, shown as
    // "03.2024".
    return QStringLiteral("%1.%2").arg(month % 12 + 1, 2, 10, QLatin1Char('0')).arg(month / 12);
}

// A key made of several ids, numbered densely in the order first met.
template <typename Key> struct KeyNumbers
{
    std::unordered_map<Key, uint32_t> numbers;
    // The key's number and whether it is new.
    std::pair<uint32_t, bool> of(const Key &key)
    {
        // try_emplace stores the size before insertion, so new keys get 0, 1, 2, … in turn and a
        // key met again keeps its first number.
        const auto [it, added] = numbers.try_emplace(key, uint32_t(numbers.size()));
        return { it->second, added };
    }
};

} // namespace

QString summaryDimensionName(SummaryDimension dimension)
{
    return QString::fromLatin1(kDimensions[size_t(dimension)].name);
}

QString summaryDimensionCaption(SummaryDimension dimension)
{
    return QString::fromUtf8(kDimensions[size_t(dimension)].caption);
}

QStringList summaryDimensionNames()
{
    QStringList names;
    for (const DimensionInfo &d : kDimensions)
        names << QString::fromLatin1(d.name);
    return names;
}

std::optional<SummaryGrouping> parseSummaryGrouping(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // split always returns at least one part, so an empty text fails below as an unknown name;
    // more than two levels are refused.
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    std::vector<SummaryDimension> levels;
    for (const QString &part : parts) {
        // A name's position in the list is the dimension's value, so "site, month" gives Site then
        // Month; names must match exactly apart from surrounding blanks.
        const qsizetype i = summaryDimensionNames().indexOf(part.trimmed());
        if (i < 0)
            return std::nullopt;
        levels.push_back(SummaryDimension(i));
    }
    SummaryGrouping g;
    g.first = levels[0];
    if (levels.size() == 2) {
        // The same dimension on both levels, e.g. "site,site", is refused.
        if (levels[1] == levels[0])
            return std::nullopt;
        g.second = levels[1];
    }
    return g;
}

QString summaryGroupingName(const SummaryGrouping &grouping)
{
    QString name = summaryDimensionName(grouping.first);
    if (grouping.second)
        name += QLatin1Char(',') + summaryDimensionName(*grouping.second);
    return name;
}

QStringList summaryRowOrderNames()
{
    const QStringList ascending { QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("quantity"),
        QStringLiteral("positions") };
    QStringList names = ascending;
    for (const QString &name : ascending)
        names << name + QStringLiteral("-desc");
    return names;
}

QString summaryRowOrderName(SummaryRowOrder order, bool descending)
{
    // value() gives an empty string for an order outside the list.
    return summaryRowOrderNames().value(int(order) + (descending ? 4 : 0));
}

std::optional<std::pair<SummaryRowOrder, bool>> parseSummaryRowOrder(const QString &name)
{
    const qsizetype k = summaryRowOrderNames().indexOf(name);
    if (k < 0)
        return std::nullopt;
    // Ascending names sit at 0–3 and their "-desc" forms at 4–7, so "value-desc" is 5: order 5 % 4
    // = 1 (ByValue), descending. This relies on SummaryRowOrder's values following the list.
    return std::pair { SummaryRowOrder(k % 4), k >= 4 };
}

bool OpeningPositions(const TElementy &elements, const FiltrujArgs &shown, TIntArray &out)
{
    // Without a lower date bound, or with DataNie set, there is no opening state; out is then left
    // untouched.
    if (shown.DataOd <= 0 || shown.DataNie)
        return false;
    FiltrujArgs before = shown;
    before.DataOd = 0;
    // The last date before the bound: the filter's upper bound is inclusive.
    before.DataDo = std::nextafter(shown.DataOd, 0.0);
    TIntArray passed { 1000, 1000, 1 };
    elements.Filtruj(before, passed);
    out.Clear();
    // The filter lets the undated through whatever the bounds; they are shown, not before.
    const ElementColumns &c = elements.columns();
    for (const int32_t position : passed) {
        if (c.dataDokumentu[size_t(position - 1)] > 0)
            out.AddValue(position);
    }
    return true;
}

void DimensionSummary::Sums::add(const Sums &o)
{
    quantity += o.quantity;
    value += o.value;
    // One slot per kind that m_kindOf gives other than KindOther.
    for (size_t k = 0; k < 3; ++k) {
        byKind[k] += o.byKind[k];
        countByKind[k] += o.countByKind[k];
    }
    count += o.count;
    opening += o.opening;
    openingCount += o.openingCount;
    // Units are merged by take as for single positions in rebuild, so a subtotal or the total sees
    // the units of all its groups.
    unit.take(o.unit);
    unitWithOpening.take(o.unitWithOpening);
}

DimensionSummary::DimensionSummary(const TElementy &elements)
    : m_elements(elements)
{
    // The columns exist from the start, so the titles of the default grouping are there before any
    // rebuild.
    makeColumns();
}

void DimensionSummary::setGrouping(const SummaryGrouping &grouping)
{
    m_grouping = grouping;
    // Only the columns follow at once; groups and rows keep the old grouping until the next
    // rebuild, which should come before cells are read again.
    makeColumns();
}

void DimensionSummary::setOrder(SummaryRowOrder order, bool descending)
{
    m_order = order;
    // Takes effect at the next rebuild, where the rows are sorted.
    m_descending = descending;
}

const DimensionSummary::Index &DimensionSummary::index(SummaryDimension dimension)
{
    // Document keys are built from the Kind index's key numbers, so Kind is built first.
    if (dimension == SummaryDimension::Document)
        index(SummaryDimension::Kind);
    Index &i = m_indexes[size_t(dimension)];
    // Built once and kept until rebuild clears every index for changed elements.
    if (!i.ready) {
        buildIndex(dimension, i);
        i.ready = true;
    }
    return i;
}

void DimensionSummary::prepareUnits()
{
    const int32_t count = m_elements.Count();
    // Both vectors are indexed by position - 1: the unit's representative dictionary id and the
    // kind slot the sums use.
    m_unitOf.assign(size_t(count), 0);
    m_kindOf.assign(size_t(count), KindOther);
    // The columns first: their dictionaries then hold every text of the fields.
    m_elements.makeTextColumns({ TextField::Jm, TextField::Dokument });
    const ColumnVector<uint32_t> &unitIds = m_elements.textIds(TextField::Jm);
    const ColumnVector<uint32_t> &kindIds = m_elements.textIds(TextField::Dokument);
    // One unit whatever its letter case and trailing blanks, as the position view's
    // totals take it.
    const TextDictionary &units = m_elements.dictionary(TextField::Jm);
    std::vector<uint32_t> unitOf(units.size());
    QHash<QByteArray, uint32_t> unitByText;
    for (uint32_t id = 0; id < units.size(); ++id) {
        const QByteArray text = cp1250::toUnicode(TrimRightView(units.text(id))).toUpper().toUtf8();
        // value() returns the id already stored for this text, or this id when the text is new, so
        // each normalised unit maps to its first dictionary id: "szt", "szt " and "SZT" share one
        // id.
        unitOf[id] = *unitByText.insert(text, unitByText.value(text, id));
    }
    const std::vector<uint8_t> kindOf = SummaryKindsOf(m_elements.dictionary(TextField::Dokument));
    for (size_t k = 0; k < size_t(count); ++k) {
        m_unitOf[k] = unitOf[unitIds[k]];
        m_kindOf[k] = kindOf[kindIds[k]];
    }
}

void DimensionSummary::buildIndex(SummaryDimension dimension, Index &out) const
{
    const int32_t count = m_elements.Count();
    out.keyOf.assign(size_t(count), 0);
    out.representative.clear();
    // The first position met with a new key becomes its representative, so representative[n] is
    // where key n first appeared, and keyText reads the key's texts from there.
    const auto number = [&](auto &numbers, const auto &key, int32_t position) {
        const auto [n, added] = numbers.of(key);
        if (added)
            out.representative.push_back(position);
        out.keyOf[size_t(position - 1)] = n;
    };
    const auto byText = [&](TextField field) {
        const ColumnVector<uint32_t> &ids = m_elements.textIds(field);
        KeyNumbers<uint32_t> numbers;
        for (int32_t p = 1; p <= count; ++p)
            number(numbers, ids[size_t(p - 1)], p);
    };
    switch (dimension) {
    case SummaryDimension::Material: {
        // Units that differ only in trailing blanks are one unit, as in the material summary.
        m_elements.makeTextColumns({ TextField::Indeks, TextField::Nazwa, TextField::Jm });
        const ColumnVector<uint32_t> &indexIds = m_elements.textIds(TextField::Indeks);
        const ColumnVector<uint32_t> &nameIds = m_elements.textIds(TextField::Nazwa);
        const ColumnVector<uint32_t> &unitIds = m_elements.textIds(TextField::Jm);
        const TextDictionary &units = m_elements.dictionary(TextField::Jm);
        std::vector<uint32_t> unitOf(units.size());
        QHash<QByteArray, uint32_t> unitByText;
        for (uint32_t id = 0; id < units.size(); ++id) {
            // Only trailing blanks are dropped here; letter case still tells units apart, unlike
            // in prepareUnits.
            const QByteArray text = TrimRightView(units.text(id)).toByteArray();
            unitOf[id] = *unitByText.insert(text, unitByText.value(text, id));
        }
        KeyNumbers<uint64_t> nameUnits;
        KeyNumbers<uint64_t> numbers;
        for (int32_t p = 1; p <= count; ++p) {
            const auto k = size_t(p - 1);
            // A name-and-unit pair gets its own number first, and the material key then joins the
            // index id with it, so one index under two names or units makes two materials.
            const uint64_t nameUnit = uint64_t(nameIds[k]) << 32 | unitOf[unitIds[k]];
            const uint32_t nu = nameUnits.of(nameUnit).first;
            number(numbers, uint64_t(indexIds[k]) << 32 | nu, p);
        }
        break;
    }
    case SummaryDimension::Site:
        byText(TextField::Budowa);
        break;
    case SummaryDimension::Supplier:
        byText(TextField::DostawcaOdbiorca);
        break;
    case SummaryDimension::Taker:
        byText(TextField::PobralZwrocil);
        break;
    case SummaryDimension::Kind: {
        // "RW" and "rw " are one kind.
        const ColumnVector<uint32_t> &kindIds = m_elements.textIds(TextField::Dokument);
        const TextDictionary &kinds = m_elements.dictionary(TextField::Dokument);
        std::vector<QByteArray> kindText(kinds.size());
        for (uint32_t id = 0; id < kinds.size(); ++id)
            kindText[id] = TrimView(kinds.text(id)).toByteArray().toUpper();
        KeyNumbers<std::string> numbers;
        for (int32_t p = 1; p <= count; ++p)
            number(numbers, kindText[kindIds[size_t(p - 1)]].toStdString(), p);
        break;
    }
    case SummaryDimension::Document: {
        // The kind as the kind dimension takes it, then the number.
        const std::vector<uint32_t> &kindOf = m_indexes[size_t(SummaryDimension::Kind)].keyOf;
        const ColumnVector<uint32_t> &numberIds = m_elements.textIds(TextField::NrDokumentu);
        KeyNumbers<uint64_t> numbers;
        for (int32_t p = 1; p <= count; ++p) {
            const auto k = size_t(p - 1);
            // The kind number fills the high half and the document number id the low half, so "RW"
            // 12 and "rw " 12 are one document, while "PZ" 12 is another.
            number(numbers, uint64_t(kindOf[k]) << 32 | numberIds[k], p);
        }
        break;
    }
    case SummaryDimension::Month:
    case SummaryDimension::ExtMonth: {
        KeyNumbers<uint32_t> numbers;
        const bool ext = dimension == SummaryDimension::ExtMonth;
        const ElementColumns &c = m_elements.columns();
        const ColumnVector<double> &dates = ext ? c.dataDokZewn : c.dataDokumentu;
        for (int32_t p = 1; p <= count; ++p)
            number(numbers, monthNumber(dates[size_t(p - 1)]), p);
        std::vector<uint32_t> months(out.representative.size());
        // numbers maps each month to its key number; reversing it gives the month of each key.
        for (const auto &[month, n] : numbers.numbers)
            months[n] = month;
        // Time order: the undated (0) first.
        std::vector<uint32_t> order(months.size());
        std::iota(order.begin(), order.end(), 0);
        // Months rank by their value, so the undated 0 comes first and the rest in calendar order;
        // the return skips the collation ranking below.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return months[a] < months[b]; });
        out.rank.assign(months.size(), 0);
        for (uint32_t r = 0; r < order.size(); ++r)
            out.rank[order[r]] = r;
        return;
    }
    }

    // The rank of a key: its texts in the locale's collation, one after another.
    const size_t keys = out.representative.size();
    // index() passes m_indexes[dimension] as out, so keyText below already sees the
    // representatives just gathered.
    const int parts = keyColumnCount(dimension);
    std::vector<std::vector<uint32_t>> partRanks;
    for (int part = 0; part < parts; ++part) {
        std::vector<QByteArrayView> texts(keys);
        // own keeps the encoded bytes alive while texts holds views into them, until
        // collationRanks has read them.
        std::vector<QByteArray> own(keys);
        for (size_t k = 0; k < keys; ++k) {
            own[k] = cp1250::fromUnicode(keyText(dimension, uint32_t(k), part));
            texts[k] = own[k];
        }
        partRanks.push_back(collationRanks(texts));
    }
    std::vector<uint32_t> order(keys);
    std::iota(order.begin(), order.end(), 0);
    // Keys compare part by part in column order (a material by index, then name, then unit); fully
    // equal texts fall back to the order first met.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        for (const std::vector<uint32_t> &r : partRanks) {
            if (r[a] != r[b])
                return r[a] < r[b];
        }
        return a < b;
    });
    out.rank.assign(keys, 0);
    // rank[key] is the key's place in that sorted order.
    for (uint32_t r = 0; r < order.size(); ++r)
        out.rank[order[r]] = r;
}

int DimensionSummary::keyColumnCount(SummaryDimension dimension) const
{
    // A material shows as three key columns (index, name, unit); every other dimension as one.
    return dimension == SummaryDimension::Material ? 3 : 1;
}

QString DimensionSummary::keyText(SummaryDimension dimension, uint32_t key, int part) const
{
    const Index &i = m_indexes[size_t(dimension)];
    // A key past the representatives gives an empty text.
    if (key >= i.representative.size())
        return {};
    // The representative's texts from the columns the index was built from.
    const auto k = size_t(i.representative[key] - 1);
    const auto text
        = [&](TextField field) { return m_elements.dictionary(field).text(m_elements.textIds(field)[k]); };
    const ElementColumns &c = m_elements.columns();
    switch (dimension) {
    case SummaryDimension::Material:
        if (part == 0)
            return cp1250::toUnicode(text(TextField::Indeks));
        if (part == 1)
            return cp1250::toUnicode(text(TextField::Nazwa));
        return cp1250::toUnicode(TrimRightView(text(TextField::Jm)));
    case SummaryDimension::Site:
        return cp1250::toUnicode(text(TextField::Budowa));
    case SummaryDimension::Supplier:
        return cp1250::toUnicode(text(TextField::DostawcaOdbiorca));
    case SummaryDimension::Taker:
        return cp1250::toUnicode(text(TextField::PobralZwrocil));
    case SummaryDimension::Kind:
        // The same trimming and upper-casing as the Kind index, so the text shown is the one the
        // keys were built from.
        return cp1250::toUnicode(TrimView(text(TextField::Dokument))).toUpper();
    case SummaryDimension::Document:
        return cp1250::toUnicode(TrimView(text(TextField::Dokument))).toUpper() + QLatin1Char(' ')
            + cp1250::toUnicode(TrimView(text(TextField::NrDokumentu)));
    case SummaryDimension::Month:
        return monthText(monthNumber(c.dataDokumentu[k]));
    case SummaryDimension::ExtMonth:
        return monthText(monthNumber(c.dataDokZewn[k]));
    }
    return {};
}

void DimensionSummary::makeColumns()
{
    m_columns.clear();
    const auto keys = [&](SummaryDimension d, int level) {
        // Key columns of level 0 come first, then those of level 1, then the seven sum columns,
        // then the two opening columns only when m_withOpening is set.
        for (int part = 0; part < keyColumnCount(d); ++part)
            m_columns.push_back({ true, level, part, SumColumn::Ilosc });
    };
    keys(m_grouping.first, 0);
    if (m_grouping.second)
        keys(*m_grouping.second, 1);
    for (const SumColumn s : { SumColumn::Ilosc, SumColumn::Wartosc, SumColumn::Pozycji, SumColumn::IloscPZ,
             SumColumn::IloscRW, SumColumn::IloscZW, SumColumn::Stan })
        m_columns.push_back({ false, 0, 0, s });
    if (m_withOpening) {
        m_columns.push_back({ false, 0, 0, SumColumn::StanPoczatek });
        m_columns.push_back({ false, 0, 0, SumColumn::StanKoniec });
    }
}

std::vector<TextField> DimensionSummary::textFieldsOf(const SummaryGrouping &grouping)
{
    // Jm and Dokument are needed for every grouping, since prepareUnits reads both; Kind and the
    // month dimensions need no field beyond them.
    std::vector<TextField> fields { TextField::Jm, TextField::Dokument };
    const auto add = [&](SummaryDimension dimension) {
        switch (dimension) {
        case SummaryDimension::Material:
            fields.insert(fields.end(), { TextField::Indeks, TextField::Nazwa });
            break;
        case SummaryDimension::Site:
            fields.push_back(TextField::Budowa);
            break;
        case SummaryDimension::Supplier:
            fields.push_back(TextField::DostawcaOdbiorca);
            break;
        case SummaryDimension::Taker:
            fields.push_back(TextField::PobralZwrocil);
            break;
        case SummaryDimension::Document:
            fields.push_back(TextField::NrDokumentu);
            break;
        case SummaryDimension::Kind:
        case SummaryDimension::Month:
        case SummaryDimension::ExtMonth:
            break;
        }
    };
    add(grouping.first);
    if (grouping.second)
        add(*grouping.second);
    return fields;
}

void DimensionSummary::rebuild(const TIntArray &shown, const TIntArray *opening)
{
    // A changed count also forces new units and indexes, since both are indexed by position.
    if (m_generation != m_elements.generation() || m_unitOf.size() != size_t(m_elements.Count())) {
        for (Index &i : m_indexes)
            i = Index();
        prepareUnits();
        m_generation = m_elements.generation();
    }
    // Set before makeColumns so that the opening columns appear exactly when opening positions are
    // given.
    m_withOpening = opening != nullptr;
    makeColumns();

    const Index &first = index(m_grouping.first);
    const Index *second = m_grouping.second ? &index(*m_grouping.second) : nullptr;
    const ElementColumns &c = m_elements.columns();

    m_groups.clear();
    m_firstGroups.clear();
    m_rows.clear();
    m_total = Sums();
    std::unordered_map<uint64_t, uint32_t> groupOf;
    const auto groupAt = [&](int32_t position) -> Group & {
        const auto i = size_t(position - 1);
        const uint32_t k1 = first.keyOf[i];
        const uint32_t k2 = second ? second->keyOf[i] : 0;
        // The group key joins both key numbers, with 0 in the low half for one level; groups are
        // numbered in the order first met.
        const auto [it, added] = groupOf.try_emplace(uint64_t(k1) << 32 | k2, uint32_t(m_groups.size()));
        if (added)
            m_groups.push_back({ k1, k2, {} });
        return m_groups[it->second];
    };
    for (const int32_t position : shown) {
        const auto i = size_t(position - 1);
        Sums &s = groupAt(position).sums;
        // Shown positions add signed quantity and value; the per-kind sums and counts skip
        // KindOther.
        const double quantity = c.iloscZeZnakiem(i);
        s.quantity += quantity;
        s.value += c.wartoscZeZnakiem(i);
        if (const uint8_t kind = m_kindOf[i]; kind != KindOther) {
            s.byKind[kind] += quantity;
            ++s.countByKind[kind];
        }
        ++s.count;
        s.unit.take(m_unitOf[i]);
        s.unitWithOpening.take(m_unitOf[i]);
    }
    if (opening) {
        for (const int32_t position : *opening) {
            const auto i = size_t(position - 1);
            Sums &s = groupAt(position).sums;
            // What the store held: receipts and returns in, issues out.
            const double quantity = c.ilosc[i];
            switch (m_kindOf[i]) {
            case KindPZ:
            case KindZW:
                s.opening += quantity;
                break;
            case KindRW:
                s.opening -= quantity;
                break;
            default:
                break;
            }
            // Opening positions add no count, value or per-kind sums, so a group made only by them
            // has count 0, which sumCell allows for; openingCount takes every kind.
            ++s.openingCount;
            s.unitWithOpening.take(m_unitOf[i]);
        }
    }

    for (const Group &g : m_groups)
        m_total.add(g.sums);

    std::vector<uint32_t> detail(m_groups.size());
    std::iota(detail.begin(), detail.end(), 0);
    if (!second) {
        sortGroups(detail, m_groups, true);
        for (const uint32_t g : detail)
            m_rows.push_back({ RowKind::Detail, g });
        return;
    }
    // First-level groups with their subtotals, each followed by its own second-level rows.
    std::unordered_map<uint32_t, uint32_t> firstOf;
    std::vector<uint32_t> firstIndexOfGroup(m_groups.size());
    for (uint32_t g = 0; g < m_groups.size(); ++g) {
        // First-level groups are numbered in the order of the detail groups, and each one's sums
        // collect those of its detail groups.
        const auto [it, added] = firstOf.try_emplace(m_groups[g].key1, uint32_t(m_firstGroups.size()));
        if (added)
            m_firstGroups.push_back({ m_groups[g].key1, 0, {} });
        m_firstGroups[it->second].sums.add(m_groups[g].sums);
        firstIndexOfGroup[g] = it->second;
    }
    std::vector<std::vector<uint32_t>> members(m_firstGroups.size());
    for (uint32_t g = 0; g < m_groups.size(); ++g)
        members[firstIndexOfGroup[g]].push_back(g);
    std::vector<uint32_t> firsts(m_firstGroups.size());
    std::iota(firsts.begin(), firsts.end(), 0);
    // First-level groups sort by their own subtotals, and the details inside each by the second
    // dimension's ranks.
    sortGroups(firsts, m_firstGroups, true);
    for (const uint32_t f : firsts) {
        std::vector<uint32_t> &inside = members[f];
        sortGroups(inside, m_groups, false);
        for (const uint32_t g : inside)
            m_rows.push_back({ RowKind::Detail, g });
        // The subtotal row comes after its detail rows.
        m_rows.push_back({ RowKind::Subtotal, f });
    }
}

void DimensionSummary::sortGroups(
    std::vector<uint32_t> &order, const std::vector<Group> &groups, bool firstLevel) const
{
    const Index &keys = m_indexes[size_t(firstLevel ? m_grouping.first : *m_grouping.second)];
    // The first level uses key1 and the first dimension's ranks; otherwise key2 and the second's,
    // which needs a second level.
    const auto keyRank = [&](uint32_t g) { return keys.rank[firstLevel ? groups[g].key1 : groups[g].key2]; };
    // Figures first (by the chosen order), then the key, so that equal figures keep one order.
    const auto figure = [&](uint32_t g) -> std::pair<int, double> {
        const Sums &s = groups[g].sums;
        switch (m_order) {
        case SummaryRowOrder::ByKey:
            // ByKey gives every group the same figure, so the key rank alone decides.
            return { 0, 0 };
        case SummaryRowOrder::ByValue:
            return { 0, CleanedSum(s.value) };
        case SummaryRowOrder::ByQuantity:
            // Groups whose quantity cannot be summed go last, whichever the direction.
            return { s.unit.one() ? 0 : 1, CleanedSum(s.quantity) };
        case SummaryRowOrder::ByPositions:
            return { 0, double(s.count) };
        }
        return { 0, 0 };
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto fa = figure(a);
        const auto fb = figure(b);
        if (fa.first != fb.first)
            return fa.first < fb.first;
        if (fa.second != fb.second)
            return m_descending ? fa.second > fb.second : fa.second < fb.second;
        const uint32_t ra = keyRank(a);
        const uint32_t rb = keyRank(b);
        // Descending reverses the key order only under ByKey; under the other orders equal figures
        // fall back to ascending key order.
        if (ra != rb)
            return (m_order == SummaryRowOrder::ByKey && m_descending) ? ra > rb : ra < rb;
        return a < b;
    });
}

QString DimensionSummary::columnTitle(int column) const
{
    const Column &c = m_columns.at(size_t(column));
    if (c.key) {
        const SummaryDimension d = c.level == 0 ? m_grouping.first : *m_grouping.second;
        if (d == SummaryDimension::Material) {
            static const char *const parts[] = { "Indeks", "Nazwa", "Jm" };
            // The three titles match the three material key columns that keyColumnCount gives.
            return QString::fromLatin1(parts[c.part]);
        }
        return summaryDimensionCaption(d);
    }
    switch (c.sum) {
    case SumColumn::Ilosc:
        return QStringLiteral("Ilość");
    case SumColumn::Wartosc:
        return QStringLiteral("Wartość");
    case SumColumn::Pozycji:
        return QStringLiteral("Pozycji");
    case SumColumn::IloscPZ:
        return QStringLiteral("Ilość PZ");
    case SumColumn::IloscRW:
        return QStringLiteral("Ilość RW");
    case SumColumn::IloscZW:
        return QStringLiteral("Ilość ZW");
    case SumColumn::Stan:
        return QStringLiteral("Stan");
    case SumColumn::StanPoczatek:
        return QStringLiteral("Stan na początek");
    case SumColumn::StanKoniec:
        return QStringLiteral("Stan na koniec");
    }
    return {};
}

QString DimensionSummary::columnHint(int column) const
{
    const Column &c = m_columns.at(size_t(column));
    if (c.key)
        return {};
    switch (c.sum) {
    case SumColumn::Ilosc:
        return QStringLiteral("Ilość netto: przyjęcia i wydania minus zwroty");
    case SumColumn::Wartosc:
        return QStringLiteral("Wartość netto: przyjęcia i wydania minus zwroty");
    case SumColumn::Pozycji:
        return QStringLiteral("Liczba pozycji dokumentów");
    case SumColumn::IloscPZ:
        return QStringLiteral("Ilość z dokumentów PZ");
    case SumColumn::IloscRW:
        return QStringLiteral("Ilość z dokumentów RW");
    case SumColumn::IloscZW:
        return QStringLiteral("Ilość zwrotów (ZW, NW), ze znakiem minus");
    case SumColumn::Stan:
        return QStringLiteral("Zmiana stanu magazynu: PZ − RW + zwroty");
    case SumColumn::StanPoczatek:
        return QStringLiteral("Stan z pozycji sprzed daty „od”");
    case SumColumn::StanKoniec:
        return QStringLiteral("Stan na początek i zmiana stanu");
    }
    return {};
}

Qt::Alignment DimensionSummary::columnAlignment(int column) const
{
    const Column &c = m_columns.at(size_t(column));
    if (c.key) {
        const SummaryDimension d = c.level == 0 ? m_grouping.first : *m_grouping.second;
        // A material's index and unit align right and its name left; other key columns align left
        // and all sum columns right.
        return d == SummaryDimension::Material && c.part != 1 ? Qt::AlignRight : Qt::AlignLeft;
    }
    return Qt::AlignRight;
}

int DimensionSummary::columnWidth(int column) const
{
    const Column &c = m_columns.at(size_t(column));
    if (!c.key)
        return c.sum == SumColumn::Wartosc ? 80 : c.sum == SumColumn::Pozycji ? 50 : 75;
    const SummaryDimension d = c.level == 0 ? m_grouping.first : *m_grouping.second;
    switch (d) {
    case SummaryDimension::Material:
        return c.part == 0 ? 65 : c.part == 1 ? 200 : 40;
    case SummaryDimension::Kind:
        return 45;
    case SummaryDimension::Month:
    case SummaryDimension::ExtMonth:
        return 75;
    default:
        return 140;
    }
}

bool DimensionSummary::isLimeColumn(int column) const
{
    const Column &c = m_columns.at(size_t(column));
    return !c.key && (c.sum == SumColumn::Ilosc || c.sum == SumColumn::Wartosc || c.sum == SumColumn::Stan);
}

bool DimensionSummary::isSubtotalRow(int row) const
{
    // Row 0 is the title row, and rows 1 to dataRowCount map to m_rows[row - 1].
    return row >= 1 && row <= dataRowCount() && m_rows[size_t(row - 1)].kind == RowKind::Subtotal;
}

const DimensionSummary::Sums &DimensionSummary::sumsOf(int row) const
{
    // row must lie between 1 and totalsRow; it is not checked here.
    if (row == totalsRow())
        return m_total;
    const Row &r = m_rows[size_t(row - 1)];
    return r.kind == RowKind::Detail ? m_groups[r.group].sums : m_firstGroups[r.group].sums;
}

int DimensionSummary::labelColumn(int level) const
{
    // Under Nazwa for a material, as the material summary says "RAZEM:"; otherwise in
    // the level's own column.
    int column = 0;
    for (; column < columnCount()
         && !(m_columns[size_t(column)].key && m_columns[size_t(column)].level == level);
         ++column) { }
    const SummaryDimension d = level == 0 ? m_grouping.first : *m_grouping.second;
    // Example: for "material,site", level 0 keys are columns 0–2, so its label goes to 1 (Nazwa),
    // while level 1 is column 3.
    return d == SummaryDimension::Material ? column + 1 : column;
}

CellValue DimensionSummary::sumCell(SumColumn column, const Sums &s) const
{
    const auto quantity = [&](double value) {
        value = CleanedSum(value);
        return CellValue::ofNumber(value, 3, false, FormatNumber(0, 3, value, m_decimalPoint));
    };
    const auto money = [&](double value) {
        value = CleanedSum(value);
        return CellValue::ofNumber(value, 2, true, FormatNumber(0x21, -1, value, m_decimalPoint));
    };
    // A group with only opening positions moved nothing: its movement is 0 in its unit.
    const bool oneUnit = s.count > 0 ? s.unit.one() : s.unitWithOpening.one();
    switch (column) {
    case SumColumn::Ilosc:
        // Quantities of mixed units cannot be summed and show as empty cells.
        return oneUnit ? quantity(s.quantity) : CellValue();
    case SumColumn::Wartosc:
        return money(s.value);
    case SumColumn::Pozycji:
        return CellValue::ofNumber(s.count, 0, false, QString::number(s.count));
    case SumColumn::IloscPZ:
    case SumColumn::IloscRW:
    case SumColumn::IloscZW: {
        // This relies on IloscPZ, IloscRW and IloscZW being consecutive and in the order of the
        // kind slots; a kind with no position shows as empty, not as 0.
        const auto kind = size_t(int(column) - int(SumColumn::IloscPZ));
        return oneUnit && s.countByKind[kind] > 0 ? quantity(s.byKind[kind]) : CellValue();
    }
    case SumColumn::Stan:
        // Returns are negative in their column and come back into the store.
        return oneUnit ? quantity(s.byKind[KindPZ] - s.byKind[KindRW] - s.byKind[KindZW]) : CellValue();
    case SumColumn::StanPoczatek:
        return s.unitWithOpening.one() ? quantity(s.opening) : CellValue();
    case SumColumn::StanKoniec:
        // Example: opening 5, PZ 10, RW 4 and ZW −1 give 5 + 10 − 4 + 1 = 12.
        return s.unitWithOpening.one()
            ? quantity(s.opening + s.byKind[KindPZ] - s.byKind[KindRW] - s.byKind[KindZW])
            : CellValue();
    }
    return {};
}

QString DimensionSummary::cellText(int column, int row) const
{
    return cellValue(column, row).text;
}

CellValue DimensionSummary::cellValue(int column, int row) const
{
    // Cells outside the table are empty.
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount())
        return {};
    if (row == 0)
        return CellValue::ofText(columnTitle(column));
    const Column &c = m_columns[size_t(column)];
    if (!c.key)
        return sumCell(c.sum, sumsOf(row));
    if (row == totalsRow())
        return column == labelColumn(0) ? CellValue::ofText(QStringLiteral("RAZEM:")) : CellValue();
    const Row &r = m_rows[size_t(row - 1)];
    if (r.kind == RowKind::Subtotal) {
        // In a subtotal row, level-0 key columns repeat the first-level key, and the level-1 label
        // column shows "Razem:".
        if (c.level == 0)
            return CellValue::ofText(keyText(m_grouping.first, m_firstGroups[r.group].key1, c.part));
        return column == labelColumn(1) ? CellValue::ofText(QStringLiteral("Razem:")) : CellValue();
    }
    const Group &g = m_groups[r.group];
    const SummaryDimension d = c.level == 0 ? m_grouping.first : *m_grouping.second;
    return CellValue::ofText(keyText(d, c.level == 0 ? g.key1 : g.key2, c.part));
}

std::vector<int32_t> DimensionSummary::positionsOf(int row, const TIntArray &shown) const
{
    std::vector<int32_t> out;
    // The title row and rows past the totals give no positions.
    if (row < 1 || row > totalsRow())
        return out;
    if (row == totalsRow()) {
        out.assign(shown.begin(), shown.end());
        return out;
    }
    const Row &r = m_rows[size_t(row - 1)];
    const Index &first = m_indexes[size_t(m_grouping.first)];
    const Index *second = m_grouping.second ? &m_indexes[size_t(*m_grouping.second)] : nullptr;
    const uint32_t key1 = r.kind == RowKind::Detail ? m_groups[r.group].key1 : m_firstGroups[r.group].key1;
    // A subtotal row matches on key1 alone, and detail rows match on both keys when there are two
    // levels. keyOf is indexed by position, so shown must be the list rebuild was given.
    const bool both = r.kind == RowKind::Detail && second;
    const uint32_t key2 = both ? m_groups[r.group].key2 : 0;
    for (const int32_t position : shown) {
        const auto i = size_t(position - 1);
        if (first.keyOf[i] == key1 && (!both || second->keyOf[i] == key2))
            out.push_back(position);
    }
    return out;
}

QString DimensionSummary::rowDescription(int row) const
{
    // The title row, the totals row and rows outside the table all fall back to "wszystkie
    // pozycje".
    if (row < 1 || row >= totalsRow())
        return QStringLiteral("wszystkie pozycje");
    const Row &r = m_rows[size_t(row - 1)];
    const auto describe = [&](SummaryDimension d, uint32_t key) -> QString {
        QStringList parts;
        for (int part = 0; part < keyColumnCount(d); ++part)
            parts << keyText(d, key, part);
        // Example: a site row reads "Budowa: " and the site's text; a material's three parts are
        // joined by blanks and then trimmed.
        return summaryDimensionCaption(d) + QStringLiteral(": ") + parts.join(QLatin1Char(' ')).trimmed();
    };
    if (r.kind == RowKind::Subtotal)
        return describe(m_grouping.first, m_firstGroups[r.group].key1);
    const Group &g = m_groups[r.group];
    QString text = describe(m_grouping.first, g.key1);
    if (m_grouping.second)
        text += QStringLiteral(", ") + describe(*m_grouping.second, g.key2);
    return text;
}
