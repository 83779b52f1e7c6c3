#pragma once

#include "base_window/columns.h"
#include "data/element.h"
#include "output/cell_value.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TElementy;
class TIntArray;
struct FiltrujArgs;

// What the positions of a summary are grouped by.
enum class SummaryDimension : uint8_t
{
    Material, // Indeks, Nazwa, Jm
    Site,
    Supplier,
    Taker,
    Kind, // PZ, RW, ZW, NW as the document says
    Document, // kind and number
    Month, // of the document's date
    ExtMonth, // of the external document's date
};
inline constexpr int kSummaryDimensionCount = 8;

// The command-line name ("material", "site", …, "ext-month") and the Polish caption.
QString summaryDimensionName(SummaryDimension dimension);
QString summaryDimensionCaption(SummaryDimension dimension);
QStringList summaryDimensionNames();

// One or two levels: the first groups, the second (if any) splits every first group
// and gives it a subtotal row.
struct SummaryGrouping
{
    SummaryDimension first = SummaryDimension::Material;
    std::optional<SummaryDimension> second;

    friend bool operator==(const SummaryGrouping &, const SummaryGrouping &) = default;
};
// "site" or "site,material"; nothing for anything else (an unknown name, a level
// repeated, more than two).
std::optional<SummaryGrouping> parseSummaryGrouping(const QString &text);
QString summaryGroupingName(const SummaryGrouping &grouping);

// The positions the filters of `shown` leave but dated before its "od daty" bound (by the
// date the filter reads): the stock a summary opens with. False, and `out` untouched,
// when the bound is off or the date range is negated.
bool OpeningPositions(const TElementy &elements, const FiltrujArgs &shown, TIntArray &out);

// How the groups of a level follow each other.
enum class SummaryRowOrder : uint8_t
{
    ByKey, // the group's texts in the locale's collation; months in time order
    ByValue,
    ByQuantity, // groups without one unit go last
    ByPositions,
};

// "key", "value", "quantity", "positions", each with "-desc" for descending.
QStringList summaryRowOrderNames();
QString summaryRowOrderName(SummaryRowOrder order, bool descending);
std::optional<std::pair<SummaryRowOrder, bool>> parseSummaryRowOrder(const QString &name);

// "Zestawienie": the shown positions grouped by one or two dimensions, with the net
// quantity (signed), the net value, the number of positions, the quantities of PZ, RW
// and ZW (NW counts as ZW, negative), and the stock movement "Stan" = PZ − RW + returns.
// Quantities are summed only within one unit: a group whose positions have more than
// one unit (letter case and trailing blanks aside) leaves its quantity cells empty, as
// the position view's totals do. Two levels give a subtotal row under each first-level
// group; the last row is "RAZEM:".
//
// With opening positions (those the filters leave but dated before the "od daty" bound)
// the table gains "Stan na początek" (their stock) and "Stan na koniec" (opening plus
// the movement shown); a group with only opening positions has a row of its own.
class DimensionSummary final
{
public:
    explicit DimensionSummary(const TElementy &elements);

    void setGrouping(const SummaryGrouping &grouping);
    const SummaryGrouping &grouping() const { return m_grouping; }
    void setOrder(SummaryRowOrder order, bool descending);
    SummaryRowOrder order() const { return m_order; }
    bool descending() const { return m_descending; }

    // Groups the shown positions (element positions, 1-based); `opening` (may be null)
    // are the positions before the date range.
    void rebuild(const TIntArray &shown, const TIntArray *opening);
    // The text fields a grouping reads (its keys, the units, the kinds): a list read for
    // it can make their columns in the same reading instead of reading its files again.
    static std::vector<TextField> textFieldsOf(const SummaryGrouping &grouping);

    int columnCount() const { return int(m_columns.size()); }
    // Key columns first (first level, then second), then the sums.
    QString columnTitle(int column) const;
    Qt::Alignment columnAlignment(int column) const;
    int columnWidth(int column) const;
    QString columnHint(int column) const;
    bool isLimeColumn(int column) const;
    bool hasOpeningColumns() const { return m_withOpening; }

    // Title row, the rows, the totals row.
    int rowCount() const { return int(m_rows.size()) + 2; }
    int totalsRow() const { return rowCount() - 1; }
    int dataRowCount() const { return int(m_rows.size()); }
    bool isSubtotalRow(int row) const;
    // Subtotals and the totals row are bold.
    bool isBoldRow(int row) const { return row == totalsRow() || isSubtotalRow(row); }
    bool hasBottomLine(int row) const { return row == rowCount() - 2; }

    QString cellText(int column, int row) const;
    CellValue cellValue(int column, int row) const;

    // The shown positions behind a row, in the order given to rebuild(): a detail row's
    // group, a subtotal's first-level group, every shown position for the totals row.
    std::vector<int32_t> positionsOf(int row, const TIntArray &shown) const;
    // What a row stands for in words ("Budowa: Most, Materiał: CEM Cement t").
    QString rowDescription(int row) const;

    void setDecimalPoint(QChar point) { m_decimalPoint = point; }

    // The last rebuild's totals.
    double netValueTotal() const { return m_total.value; }
    int positionCount() const { return m_total.count; }

private:
    // Per dimension: every element's group key, and per key an element for its texts and
    // its rank in the level's key order.
    struct Index
    {
        bool ready = false;
        std::vector<uint32_t> keyOf; // per element position - 1
        std::vector<int32_t> representative; // per key
        std::vector<uint32_t> rank; // per key
    };
    // A unit state: none seen yet, one unit, or more than one.
    struct Unit
    {
        static constexpr uint32_t kNone = 0xFFFFFFFF;
        static constexpr uint32_t kMixed = 0xFFFFFFFE;
        uint32_t id = kNone;
        void take(uint32_t unit) { id = id == kNone || id == unit ? unit : kMixed; }
        void take(const Unit &other)
        {
            if (other.id != kNone)
                take(other.id);
        }
        bool one() const { return id != kNone && id != kMixed; }
    };
    struct Sums
    {
        double quantity = 0;
        double value = 0;
        std::array<double, 3> byKind {};
        std::array<int32_t, 3> countByKind {};
        int32_t count = 0;
        double opening = 0;
        int32_t openingCount = 0;
        Unit unit; // of the shown positions
        Unit unitWithOpening;
        void add(const Sums &other);
    };
    struct Group
    {
        uint32_t key1 = 0;
        uint32_t key2 = 0;
        Sums sums;
    };
    enum class RowKind : uint8_t
    {
        Detail,
        Subtotal,
    };
    struct Row
    {
        RowKind kind;
        uint32_t group; // index into m_groups (detail) or m_firstGroups (subtotal)
    };
    enum class SumColumn : uint8_t
    {
        Ilosc,
        Wartosc,
        Pozycji,
        IloscPZ,
        IloscRW,
        IloscZW,
        Stan,
        StanPoczatek,
        StanKoniec,
    };
    struct Column
    {
        bool key = false;
        int level = 0; // key columns: 0 or 1
        int part = 0; // key columns: which text of the key (Indeks, Nazwa, Jm)
        SumColumn sum = SumColumn::Ilosc;
    };

    const Index &index(SummaryDimension dimension);
    void buildIndex(SummaryDimension dimension, Index &out) const;
    void prepareUnits();
    void makeColumns();
    void sortGroups(std::vector<uint32_t> &order, const std::vector<Group> &groups, bool firstLevel) const;
    QString keyText(SummaryDimension dimension, uint32_t key, int part) const;
    int keyColumnCount(SummaryDimension dimension) const;
    int labelColumn(int level) const;
    const Sums &sumsOf(int row) const;
    CellValue sumCell(SumColumn column, const Sums &s) const;

    const TElementy &m_elements;
    SummaryGrouping m_grouping;
    SummaryRowOrder m_order = SummaryRowOrder::ByKey;
    bool m_descending = false;
    uint64_t m_generation = 0;
    std::array<Index, kSummaryDimensionCount> m_indexes;
    std::vector<uint32_t> m_unitOf; // per element position - 1
    std::vector<uint8_t> m_kindOf; // per element position - 1

    bool m_withOpening = false;
    std::vector<Column> m_columns;
    std::vector<Group> m_groups; // per (first, second) key pair shown
    std::vector<Group> m_firstGroups; // per first key, for the subtotals
    std::vector<Row> m_rows;
    Sums m_total;
    QChar m_decimalPoint = QLatin1Char(',');
};
