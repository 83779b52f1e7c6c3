/*
 * Adapts plain lists to the TableSource interface the writers read. Row 0 of every getter gives
 * the titles, and row r reads m_rows[r - 1], so rowCount is the data row count plus one. The
 * column count comes from the titles, so each data row needs at least that many cells.
 */
#pragma once

// A table of typed cells for the spreadsheet writers' tests; row 0 holds the titles.

#include "output/table_source.h"

#include <QList>

class TypedTable final : public TableSource
{
public:
    TypedTable(QStringList titles, QList<QList<CellValue>> rows, QList<int> widths,
        QList<Qt::Alignment> alignments = {})
        : m_titles(std::move(titles))
        , m_rows(std::move(rows))
        , m_widths(std::move(widths))
        , m_alignments(std::move(alignments))
    { }
    int visibleColumnCount() const override { return int(m_titles.size()); }
    int rowCount() const override { return int(m_rows.size()) + 1; }
    QString cellText(int column, int row) const override
    {
        return row == 0 ? m_titles.at(column) : m_rows.at(row - 1).at(column).text;
    }
    CellValue cellValue(int column, int row) const override
    {
        return row == 0 ? CellValue::ofText(m_titles.at(column)) : m_rows.at(row - 1).at(column);
    }
    int columnWidth(int column) const override { return m_widths.at(column); }
    TableFont font() const override { return { QStringLiteral("Arial"), 8, false }; }
    Qt::Alignment columnAlignment(int column) const override
    {
        // Columns beyond the alignments given fall back to left alignment, so the list may be
        // short or empty.
        return m_alignments.value(column, Qt::AlignLeft);
    }

private:
    QStringList m_titles;
    QList<QList<CellValue>> m_rows;
    QList<int> m_widths;
    QList<Qt::Alignment> m_alignments;
};
