/*
 * Adapts the model to the TableSource interface that exports and printed reports read. Each
 * visible column index is mapped through m_columns to the model's logical column, so the view
 * decides order, widths and font while texts, rows and totals come from the model. Before the
 * first data cell is read, the model is asked once to prepare the shown columns. An atomic flag
 * checked first and a once_flag together make that happen once even when several threads read
 * cells at the same time.
 */
#include "base_window/material_base_table.h"

#include "base_window/material_base_model.h"

namespace {

QList<MaterialTableColumn> visibleColumns(const MaterialBaseModel &model)
{
    QList<MaterialTableColumn> columns;
    // Builds the default view: the model's visible columns in logical order at their standard
    // widths, with hidden columns skipped.
    for (int c = 0; c < MaterialColumnCount; ++c) {
        if (model.isColumnVisible(c))
            columns.append({ c, columnDef(c).width });
    }
    return columns;
}

} // namespace

MaterialBaseTable::MaterialBaseTable(const MaterialBaseModel &model)
    : MaterialBaseTable(model, visibleColumns(model), standardFont())
{ }

MaterialBaseTable::MaterialBaseTable(
    const MaterialBaseModel &model, QList<MaterialTableColumn> columns, TableFont font)
    : m_model(model)
    , m_columns(std::move(columns))
    , m_font(std::move(font))
{ }

void MaterialBaseTable::prepareCells() const
{
    // The first data cell asked for: the table is being written or printed whole.
    if (m_cellsReady.load(std::memory_order_acquire))
        return;
    // Concurrent callers wait here until the first finishes. If the model's prepareCells throws,
    // the once_flag stays unset and the next cell tries again.
    std::call_once(m_cellsPrepared, [this] {
        std::vector<int> shown;
        for (const MaterialTableColumn &column : std::as_const(m_columns))
            shown.push_back(column.column);
        m_model.prepareCells(shown);
        m_cellsReady.store(true, std::memory_order_release);
    });
}

int MaterialBaseTable::rowCount() const
{
    return m_model.rowCount();
}

QString MaterialBaseTable::cellText(int visibleColumn, int row) const
{
    // Row 0 is the title row, so titles can be drawn without making the text columns.
    if (row > 0)
        prepareCells();
    return m_model.cellText(m_columns.at(visibleColumn).column, row);
}

Qt::Alignment MaterialBaseTable::columnAlignment(int visibleColumn) const
{
    return columnDef(m_columns.at(visibleColumn).column).alignment;
}

void MaterialBaseTable::appendCellUtf8(int visibleColumn, int row, std::string &out) const
{
    prepareCells();
    m_model.appendCellUtf8(m_columns.at(visibleColumn).column, row, out);
}

CellValue MaterialBaseTable::cellValue(int visibleColumn, int row) const
{
    prepareCells();
    return m_model.cellValue(m_columns.at(visibleColumn).column, row);
}

bool MaterialBaseTable::cellNumber(int visibleColumn, int row, CellValue &out) const
{
    return m_model.cellNumber(m_columns.at(visibleColumn).column, row, out);
}
