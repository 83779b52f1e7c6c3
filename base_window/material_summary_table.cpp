/*
 * Presents a MaterialSummary as a table whose visible columns are a chosen list of summary
 * columns. Each visible column maps to a summary column number and a width, and rows, cells and
 * alignment are read straight from the summary, which is held by reference and so must outlive the
 * table.
 */
#include "base_window/material_summary_table.h"

#include "base_window/material_summary.h"

namespace {

// Every summary column in enum order, each with its default width.
QList<MaterialTableColumn> allColumns()
{
    QList<MaterialTableColumn> columns;
    for (int c = 0; c < SummaryColumnCount; ++c)
        columns.append({ c, summaryColumnDef(c).width });
    return columns;
}

} // namespace

// The default table shows all columns in the standard font.
MaterialSummaryTable::MaterialSummaryTable(const MaterialSummary &summary)
    : MaterialSummaryTable(summary, allColumns(), MaterialBaseTable::standardFont())
{ }

MaterialSummaryTable::MaterialSummaryTable(
    const MaterialSummary &summary, QList<MaterialTableColumn> columns, TableFont font)
    : m_summary(summary)
    , m_columns(std::move(columns))
    , m_font(std::move(font))
{ }

int MaterialSummaryTable::rowCount() const
{
    return m_summary.rowCount();
}

QString MaterialSummaryTable::cellText(int visibleColumn, int row) const
{
    // visibleColumn indexes the chosen list; the summary column number stored there selects the
    // summary's cell.
    return m_summary.cellText(m_columns.at(visibleColumn).column, row);
}

CellValue MaterialSummaryTable::cellValue(int visibleColumn, int row) const
{
    return m_summary.cellValue(m_columns.at(visibleColumn).column, row);
}

Qt::Alignment MaterialSummaryTable::columnAlignment(int visibleColumn) const
{
    return summaryColumnDef(m_columns.at(visibleColumn).column).alignment;
}
