#pragma once

#include "base_window/columns.h"
#include "base_window/sort_order.h"
#include "output/cell_value.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TElementy;
class TIntArray;

// The columns of the material summary, in order. The first six are the contract of
// minibrevik-baza --group.
enum SummaryColumn : int
{
    SumIndeks,
    SumNazwa,
    SumJm,
    SumIlosc,
    SumWartosc,
    SumPozycji,
    SumIloscPZ,
    SumIloscRW,
    SumIloscZW,
    SummaryColumnCount
};

const ColumnDef &summaryColumnDef(int column);

// "Zestawienie materiałów": the shown positions grouped by material, one row per
// distinct (Indeks, Nazwa, Jm) (Indeks and Nazwa as stored, Jm without trailing blanks)
// with the net quantity (the signed quantities summed), the quantities of PZ, RW and ZW
// positions (NW counts as ZW), the net value and the number of positions; then a totals
// row, "RAZEM:" under Nazwa, as the position view totals: quantities only when every
// shown position has the same unit.
//
// Every element gets its material's number once, on the first rebuild after loading;
// a rebuild is then one pass over the shown positions and a sort of the materials, so
// it keeps up with the filter's keystrokes at a million positions.
class MaterialSummary final
{
public:
    explicit MaterialSummary(const TElementy &elements);

    // Groups the shown positions (element positions, 1-based). Materials are ordered by
    // the order's keys where the order has them ("wg Nazwy": Nazwa, Indeks, Jm; "wg Lp":
    // the first shown position of each material), otherwise by Indeks, Nazwa, Jm.
    // `netValueTotal` and `commonUnit` are the position view's, so the totals agree.
    void rebuild(
        const TIntArray &shownRows, SortOrder order, double netValueTotal, const QByteArray &commonUnit);

    // Title row, one row per material (at least one), totals row.
    int rowCount() const { return int(m_rows.size()) + 2; }
    int totalsRow() const { return rowCount() - 1; }
    int materialCount() const { return int(m_rows.size()); }
    bool hasBottomLine(int row) const { return row == rowCount() - 2; }

    QString cellText(int column, int row) const;
    CellValue cellValue(int column, int row) const;

    void setDecimalPoint(QChar point) { m_decimalPoint = point; }

    // Totals of the last rebuild.
    double quantityTotal() const { return m_quantityTotal; }
    double netValueTotal() const { return m_netValueTotal; }
    int positionCount() const { return m_positionCount; }

private:
    struct Material
    {
        int32_t representative = 0; // an element of the material, for its texts
        uint32_t indeksRank = 0;
        uint32_t nazwaRank = 0;
        uint32_t jmRank = 0;
    };
    struct Sums
    {
        double quantity = 0;
        double value = 0;
        std::array<double, 3> byKind {};
        std::array<int32_t, 3> countByKind {};
        int32_t count = 0;
        int32_t first = 0; // first shown position
    };

    void prepare();
    // A text of the element that stands for a material (its columns are made).
    QByteArrayView representativeText(size_t material, TextField field) const;
    void sortRows(SortOrder order);
    QString text(int column, const Material &m) const;

    const TElementy &m_elements;
    uint64_t m_preparedGeneration = 0;
    bool m_prepared = false;
    std::vector<uint32_t> m_materialOf; // per element position - 1
    std::vector<uint8_t> m_kindOf; // per element position - 1
    std::vector<Material> m_materials;
    std::vector<Sums> m_sums; // per material
    std::vector<uint32_t> m_rows; // materials shown, in row order

    double m_quantityTotal = 0;
    double m_netValueTotal = 0;
    std::array<double, 3> m_kindTotals {};
    std::array<int32_t, 3> m_kindCounts {};
    int m_positionCount = 0;
    QByteArray m_commonUnit;
    QChar m_decimalPoint = QLatin1Char(',');
};
