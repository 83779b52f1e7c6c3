#include "base_window/material_base_table.h"

#include "base_window/material_base_model.h"

MaterialBaseTable::MaterialBaseTable(const MaterialBaseModel &model)
    : m_model(model)
{
    for (int c = 0; c < MaterialColumnCount; ++c) {
        if (model.isColumnVisible(c))
            m_columns << c;
    }
}

int MaterialBaseTable::rowCount() const
{
    return m_model.rowCount();
}

QString MaterialBaseTable::cellText(int visibleColumn, int row) const
{
    return m_model.cellText(m_columns.at(visibleColumn), row);
}

int MaterialBaseTable::columnWidth(int visibleColumn) const
{
    return columnDef(m_columns.at(visibleColumn)).width;
}

TableFont MaterialBaseTable::font() const
{
    // The grid's own font.
    return { QStringLiteral("Arial"), 8, false };
}

Qt::Alignment MaterialBaseTable::columnAlignment(int visibleColumn) const
{
    return columnDef(m_columns.at(visibleColumn)).alignment;
}
