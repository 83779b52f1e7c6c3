/*
 * Presents a DimensionSummary as a TableSource: each visible column goes through m_columns to a
 * summary column, and the rows, texts, values, alignment and bold rows come straight from the
 * summary with its row numbering unchanged. The summary is held by reference, so it must outlive
 * the table.
 */
#include "base_window/dimension_summary_table.h"

#include "base_window/dimension_summary.h"

namespace {

// Every summary column in the summary's own order, each at the width the summary gives it.
QList<MaterialTableColumn> allColumns(const DimensionSummary &summary)
{
    QList<MaterialTableColumn> columns;
    for (int c = 0; c < summary.columnCount(); ++c)
        columns.append({ c, summary.columnWidth(c) });
    return columns;
}

} // namespace

DimensionSummaryTable::DimensionSummaryTable(const DimensionSummary &summary)
    : DimensionSummaryTable(summary, allColumns(summary), MaterialBaseTable::standardFont())
{ }

DimensionSummaryTable::DimensionSummaryTable(
    const DimensionSummary &summary, QList<MaterialTableColumn> columns, TableFont font)
    : m_summary(summary)
    , m_columns(std::move(columns))
    , m_font(std::move(font))
{ }

int DimensionSummaryTable::rowCount() const
{
    return m_summary.rowCount();
}

// The visible position is turned into the summary's column first, so a view's reordered or hidden
// columns still read the right data.
QString DimensionSummaryTable::cellText(int visibleColumn, int row) const
{
    return m_summary.cellText(m_columns.at(visibleColumn).column, row);
}

CellValue DimensionSummaryTable::cellValue(int visibleColumn, int row) const
{
    return m_summary.cellValue(m_columns.at(visibleColumn).column, row);
}

Qt::Alignment DimensionSummaryTable::columnAlignment(int visibleColumn) const
{
    return m_summary.columnAlignment(m_columns.at(visibleColumn).column);
}

bool DimensionSummaryTable::isRowBold(int row) const
{
    return m_summary.isBoldRow(row);
}
