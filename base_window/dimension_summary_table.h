#pragma once

#include "base_window/material_base_table.h"
#include "output/table_source.h"

#include <QList>

class DimensionSummary;

// The summary by dimensions as a table for the export, the report and the clipboard:
// the view gives the columns, their order and widths and the font; without a view every
// column at its standard width. Subtotal and totals rows are bold.
class DimensionSummaryTable final : public TableSource
{
public:
    explicit DimensionSummaryTable(const DimensionSummary &summary);
    DimensionSummaryTable(
        const DimensionSummary &summary, QList<MaterialTableColumn> columns, TableFont font);

    int visibleColumnCount() const override { return int(m_columns.size()); }
    int rowCount() const override;
    QString cellText(int visibleColumn, int row) const override;
    CellValue cellValue(int visibleColumn, int row) const override;
    int columnWidth(int visibleColumn) const override { return m_columns.at(visibleColumn).width; }
    TableFont font() const override { return m_font; }
    TableFont titleFont(int) const override { return m_font; }
    Qt::Alignment columnAlignment(int visibleColumn) const override;
    bool isRowBold(int row) const override;
    // The summary is not changed while the table is written.
    bool concurrentReads() const override { return true; }

private:
    const DimensionSummary &m_summary;
    QList<MaterialTableColumn> m_columns;
    TableFont m_font;
};
