#pragma once

#include "base_window/columns.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class MaterialBaseModel;
class TElementy;
class TIntArray;

// Spreadsheet-style filters on the position view's columns: per column either a set of
// the cell texts to keep (an empty cell is "(puste)") or, for number and date columns, a
// range "od … do …". Columns combine with AND, and with the filter panel, whose rows they
// filter further. Values are the cells' texts as the view shows them; a cell's text is
// looked up once per distinct text or number, so a pass over a million rows reads only
// the element's text numbers and numbers.
class ColumnValueFilters final
{
public:
    // The model gives the cells' texts; both must outlive the filters.
    ColumnValueFilters(const TElementy &elements, const MaterialBaseModel &model);

    static QString emptyText() { return QStringLiteral("(puste)"); }

    struct ValueCount
    {
        QString text; // "(puste)" for an empty cell
        int count = 0;
        friend bool operator==(const ValueCount &, const ValueCount &) = default;
    };
    // The distinct cell texts of a column among the given rows (element positions) with
    // their counts: "(puste)" first, then texts in the locale's collation, numbers and
    // dates by value.
    std::vector<ValueCount> distinctValues(int column, const TIntArray &rows) const;

    // Whether a number or date column shows more than `limit` distinct values among the
    // rows: a list that long is no help, so such a column offers "od … do …" instead.
    // Stops counting at the limit, so it costs one pass at most.
    bool hasMoreValuesThan(int column, const TIntArray &rows, std::size_t limit) const;
    static constexpr std::size_t kListLimit = 300;

    // Keeps the rows whose cell text is one of `texts` ("(puste)" for empty cells).
    void setValues(int column, const QStringList &texts);
    // Keeps the rows whose number (date) lies within the bounds, either open; for the
    // number and date columns only. An empty cell is outside every range.
    void setRange(int column, std::optional<double> from, std::optional<double> to);
    void clear(int column);
    void clearAll();
    bool isActive(int column) const { return m_filters[size_t(column)].kind != Kind::Off; }
    bool anyActive() const;
    // Number and date columns take a range.
    static bool isRangeColumn(int column);
    // What a column's filter keeps, to say so in words: the texts of a list, or a range.
    bool isRange(int column) const { return m_filters[size_t(column)].kind == Kind::Range; }
    const QSet<QString> &valuesOf(int column) const { return m_filters[size_t(column)].texts; }
    QStringList keptTexts(int column) const
    {
        const QSet<QString> &texts = valuesOf(column);
        QStringList sorted(texts.begin(), texts.end());
        sorted.sort();
        return sorted;
    }
    std::optional<double> rangeFrom(int column) const { return m_filters[size_t(column)].from; }
    std::optional<double> rangeTo(int column) const { return m_filters[size_t(column)].to; }

    // The rows that pass every filter, but the one of `exceptColumn` (-1: none); the
    // order is kept.
    void apply(TIntArray &rows, int exceptColumn = -1) const;
    // Adds the text fields `apply` reads: those of the filtered text columns.
    void addTextFieldsRead(std::vector<TextField> &fields) const;

private:
    enum class Kind : uint8_t
    {
        Off,
        Values,
        Range,
    };
    struct Filter
    {
        Kind kind = Kind::Off;
        QSet<QString> texts;
        std::optional<double> from;
        std::optional<double> to;
    };
    // A column's cell of an element as a key: a text number for the text columns, the
    // number (date) for the others; nothing for an empty cell.
    std::optional<double> numberOf(int column, int32_t position) const;
    QString textOfKey(int column, int32_t position) const;
    // Per column and row: whether the filter keeps it.
    std::vector<uint8_t> acceptedTexts(int column) const;

    const TElementy &m_elements;
    const MaterialBaseModel &m_model;
    std::array<Filter, MaterialColumnCount> m_filters;
};
