/*
 * Groups the shown element positions into materials and serves the summary table's cells from the
 * sums. prepare gives every element a material number and a document kind, and ranks each
 * material's Indeks, Nazwa and Jm texts by collation; rebuild runs prepare again whenever the
 * elements' generation or count no longer matches what it was prepared for. rebuild then sums the
 * shown positions per material, keeps only materials with at least one shown position and sorts
 * them by rank keys. cellValue reads those sums: row 0 holds the titles, the last row the totals,
 * and the rows between are materials in m_rows order.
 */
#include "base_window/material_summary.h"

#include "base_window/summary_kinds.h"
#include "data/codepage.h"
#include "data/collation.h"
#include "data/dyn_array.h"
#include "data/elementy.h"
#include "data/number_format.h"
#include "data/text_utils.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// The entries follow SummaryColumn's order, since columns are looked up by that enum's value; only
// the net quantity and value columns get the Lime background.
std::array<ColumnDef, SummaryColumnCount> makeDefs()
{
    using B = ColumnBackground;
    const Qt::Alignment L = Qt::AlignLeft;
    const Qt::Alignment R = Qt::AlignRight;
    return { {
        { QStringLiteral("Indeks"), 65, R, B::Default, {} },
        { QStringLiteral("Nazwa"), 200, L, B::Default, {} },
        { QStringLiteral("Jm"), 40, R, B::Default, {} },
        { QStringLiteral("Ilość"), 70, R, B::Lime,
            QStringLiteral("Ilość netto: przyjęcia i wydania minus zwroty") },
        { QStringLiteral("Wartość"), 80, R, B::Lime,
            QStringLiteral("Wartość netto: przyjęcia i wydania minus zwroty") },
        { QStringLiteral("Pozycji"), 50, R, B::Default, QStringLiteral("Liczba pozycji dokumentów") },
        { QStringLiteral("Ilość PZ"), 70, R, B::Default, QStringLiteral("Ilość z dokumentów PZ") },
        { QStringLiteral("Ilość RW"), 70, R, B::Default, QStringLiteral("Ilość z dokumentów RW") },
        { QStringLiteral("Ilość ZW"), 70, R, B::Default,
            QStringLiteral("Ilość zwrotów (ZW, NW), ze znakiem minus") },
    } };
}

// Sums of many decimal amounts leave a trace far below the last shown decimal
// (293.8200000000001); a spreadsheet would show it in its edit line. Six decimals
// keep more than any amount or quantity has, and a material that came to nothing
// shows 0, not -0.

} // namespace

const ColumnDef &summaryColumnDef(int column)
{
    // Built on the first call and shared by every later call.
    static const std::array<ColumnDef, SummaryColumnCount> defs = makeDefs();
    // The assertion works only in debug builds; callers must pass a column in
    // 0..SummaryColumnCount-1.
    Q_ASSERT(column >= 0 && column < SummaryColumnCount);
    return defs[size_t(column)];
}

MaterialSummary::MaterialSummary(const TElementy &elements)
    : m_elements(elements)
{ }

QByteArrayView MaterialSummary::representativeText(size_t material, TextField field) const
{
    // representative is a 1-based element position, so one is subtracted to index the text-id
    // columns; it is set only by prepare.
    const auto k = size_t(m_materials[material].representative - 1);
    return m_elements.dictionary(field).text(m_elements.textIds(field)[k]);
}

// Numbers materials in order of their first element and ranks their texts once, so rebuild only
// has to add and sort.
void MaterialSummary::prepare()
{
    const int32_t count = m_elements.Count();
    m_materialOf.assign(size_t(count), 0);
    m_kindOf.assign(size_t(count), KindOther);
    m_materials.clear();

    // The text columns must exist before dictionary and textIds are read below.
    m_elements.makeTextColumns({ TextField::Nazwa, TextField::Indeks, TextField::Jm, TextField::Dokument });
    // Units that differ only in trailing blanks are one unit.
    const TextDictionary &units = m_elements.dictionary(TextField::Jm);
    std::vector<uint32_t> unitOf(units.size());
    QHash<QByteArray, uint32_t> unitByText;
    // The first id seen with a trimmed text becomes that unit's id: if id 3 is "kg" and id 7 is
    // "kg  ", both map to 3.
    for (uint32_t id = 0; id < units.size(); ++id) {
        const QByteArray text = TrimRightView(units.text(id)).toByteArray();
        auto it = unitByText.constFind(text);
        if (it == unitByText.constEnd())
            it = unitByText.insert(text, id);
        unitOf[id] = *it;
    }
    const std::vector<uint8_t> kindOf = SummaryKindsOf(m_elements.dictionary(TextField::Dokument));

    std::unordered_map<uint64_t, uint32_t> nameUnits;
    std::unordered_map<uint64_t, uint32_t> materials;
    const auto &names = m_elements.textIds(TextField::Nazwa);
    const auto &indexes = m_elements.textIds(TextField::Indeks);
    const auto &unitIds = m_elements.textIds(TextField::Jm);
    const auto &kindIds = m_elements.textIds(TextField::Dokument);
    for (int32_t position = 1; position <= count; ++position) {
        const auto k = size_t(position - 1);
        // The Nazwa id goes in the high 32 bits and the merged unit id in the low 32; try_emplace
        // with the map's current size numbers new pairs densely (0, 1, 2, …), so the pair fits in
        // 32 bits for the next key.
        const uint64_t nameUnit = uint64_t(names[k]) << 32 | unitOf[unitIds[k]];
        const uint32_t nameUnitId = nameUnits.try_emplace(nameUnit, uint32_t(nameUnits.size())).first->second;
        const uint64_t key = uint64_t(indexes[k]) << 32 | nameUnitId;
        // The Indeks id is combined with the pair number the same way; a key seen for the first
        // time creates a material whose number is the next index of m_materials.
        const auto [it, added] = materials.try_emplace(key, uint32_t(m_materials.size()));
        // The material's first element stands for it, so its shown texts come from its earliest
        // position.
        if (added)
            m_materials.push_back({ position });
        m_materialOf[k] = it->second;
        m_kindOf[k] = kindOf[kindIds[k]];
    }

    std::vector<QByteArrayView> texts(m_materials.size());
    // Fills the shared texts buffer with each material's representative text and stores the
    // collation rank in the member chosen by the pointer; Jm is trimmed so units that differ only
    // in trailing blanks rank equal.
    const auto rankBy = [&](TextField field, bool trimRight, uint32_t Material::*rank) {
        for (size_t m = 0; m < m_materials.size(); ++m) {
            texts[m] = representativeText(m, field);
            if (trimRight)
                texts[m] = TrimRightView(texts[m]);
        }
        const std::vector<uint32_t> r = collationRanks(texts);
        for (size_t m = 0; m < m_materials.size(); ++m)
            m_materials[m].*rank = r[m];
    };
    rankBy(TextField::Indeks, false, &Material::indeksRank);
    rankBy(TextField::Nazwa, false, &Material::nazwaRank);
    rankBy(TextField::Jm, true, &Material::jmRank);

    m_prepared = true;
    // rebuild compares this generation with the elements' current one to see whether prepare must
    // run again.
    m_preparedGeneration = m_elements.generation();
}

void MaterialSummary::rebuild(
    const TIntArray &shownRows, SortOrder order, double netValueTotal, const QByteArray &commonUnit)
{
    // Runs prepare again when the elements changed or their count differs from the per-element
    // arrays.
    if (!m_prepared || m_preparedGeneration != m_elements.generation()
        || m_materialOf.size() != size_t(m_elements.Count()))
        prepare();

    // Every sum and total is reset, so a rebuild never carries anything over from the previous
    // filter.
    m_sums.assign(m_materials.size(), {});
    m_quantityTotal = 0;
    m_kindTotals = {};
    m_kindCounts = {};
    m_positionCount = shownRows.Count();
    const ElementColumns &c = m_elements.columns();
    for (const int32_t position : shownRows) {
        const auto i = size_t(position - 1);
        Sums &s = m_sums[m_materialOf[i]];
        const double quantity = c.iloscZeZnakiem(i);
        s.quantity += quantity;
        s.value += c.wartoscZeZnakiem(i);
        // Only positions of kind PZ, RW or ZW add to the per-kind sums; any other kind adds only
        // to the net quantity and value.
        if (const uint8_t kind = m_kindOf[i]; kind != KindOther) {
            s.byKind[kind] += quantity;
            ++s.countByKind[kind];
            m_kindTotals[kind] += quantity;
            ++m_kindCounts[kind];
        }
        // On a material's first shown position count is still 0, so first takes that position
        // directly; otherwise std::min against the default 0 would always return 0.
        s.first = s.count++ == 0 ? position : std::min(s.first, position);
        m_quantityTotal += quantity;
    }
    // The value total is taken from the caller rather than summed here, so the totals row matches
    // the position view to the last bit.
    m_netValueTotal = netValueTotal;
    m_commonUnit = commonUnit;

    m_rows.clear();
    for (uint32_t m = 0; m < m_sums.size(); ++m) {
        // Materials with no shown position get no row.
        if (m_sums[m].count > 0)
            m_rows.push_back(m);
    }
    sortRows(order);
}

void MaterialSummary::sortRows(SortOrder order)
{
    // Keys compare lexicographically as arrays, and the material number comes last, so no two keys
    // are equal and std::sort's lack of stability cannot change the order between runs.
    const auto key = [&](uint32_t m) {
        const Material &x = m_materials[m];
        switch (order) {
        case SortOrder::WgLp:
            // Two materials never share a first shown position, so the zeros here never decide the
            // order.
            return std::array<uint32_t, 4> { uint32_t(m_sums[m].first), 0, 0, m };
        case SortOrder::WgNazwy:
            return std::array<uint32_t, 4> { x.nazwaRank, x.indeksRank, x.jmRank, m };
        default:
            return std::array<uint32_t, 4> { x.indeksRank, x.nazwaRank, x.jmRank, m };
        }
    };
    std::sort(m_rows.begin(), m_rows.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
}

QString MaterialSummary::cellText(int column, int row) const
{
    return cellValue(column, row).text;
}

CellValue MaterialSummary::cellValue(int column, int row) const
{
    // Out-of-range cells give an empty CellValue instead of failing.
    if (column < 0 || column >= SummaryColumnCount || row < 0 || row >= rowCount())
        return {};
    if (row == 0)
        return CellValue::ofText(summaryColumnDef(column).title);
    // Quantities are shown with three decimals, money with two; both go through CleanedSum first.
    const auto quantity = [&](double value) {
        value = CleanedSum(value);
        return CellValue::ofNumber(value, 3, false, FormatNumber(0, 3, value, m_decimalPoint));
    };
    const auto money = [&](double value) {
        value = CleanedSum(value);
        return CellValue::ofNumber(value, 2, true, FormatNumber(0x21, -1, value, m_decimalPoint));
    };
    const auto count = [](int n) { return CellValue::ofNumber(n, 0, false, QString::number(n)); };

    if (row == totalsRow()) {
        // An empty common unit means the shown positions have mixed units, so quantity totals are
        // left blank while value and count totals still show.
        const bool oneUnit = !m_commonUnit.isEmpty();
        switch (SummaryColumn(column)) {
        case SumNazwa:
            return CellValue::ofText(QStringLiteral("RAZEM:"));
        case SumJm:
            return CellValue::ofText(cp1250::toUnicode(m_commonUnit));
        case SumIlosc:
            return oneUnit ? quantity(m_quantityTotal) : CellValue();
        case SumWartosc:
            return money(m_netValueTotal);
        case SumPozycji:
            return count(m_positionCount);
        case SumIloscPZ:
        case SumIloscRW:
        case SumIloscZW: {
            // The kind is the offset from SumIloscPZ: SumIloscRW (7) minus SumIloscPZ (6) gives
            // kind 1, so the kind numbering must follow these columns' order.
            const auto kind = size_t(column - SumIloscPZ);
            // Blank when no position of that kind is shown, so a shown 0 means such positions
            // summed to zero.
            return oneUnit && m_kindCounts[kind] > 0 ? quantity(m_kindTotals[kind]) : CellValue();
        }
        case SumIndeks:
        case SummaryColumnCount:
            break;
        }
        return {};
    }

    // Row 1 is the first material, so the title row is skipped by subtracting one.
    const uint32_t m = m_rows[size_t(row - 1)];
    const Sums &s = m_sums[m];
    switch (SummaryColumn(column)) {
    case SumIndeks:
        return CellValue::ofText(cp1250::toUnicode(representativeText(m, TextField::Indeks)));
    case SumNazwa:
        return CellValue::ofText(cp1250::toUnicode(representativeText(m, TextField::Nazwa)));
    case SumJm:
        // Jm is shown trimmed, just as it was grouped.
        return CellValue::ofText(cp1250::toUnicode(TrimRightView(representativeText(m, TextField::Jm))));
    case SumIlosc:
        return quantity(s.quantity);
    case SumWartosc:
        return money(s.value);
    case SumPozycji:
        return count(s.count);
    case SumIloscPZ:
    case SumIloscRW:
    case SumIloscZW: {
        const auto kind = size_t(column - SumIloscPZ);
        return s.countByKind[kind] > 0 ? quantity(s.byKind[kind]) : CellValue();
    }
    case SummaryColumnCount:
        break;
    }
    return {};
}
