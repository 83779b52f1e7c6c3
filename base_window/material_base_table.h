#pragma once

#include "output/table_source.h"

#include <QList>

class MaterialBaseModel;

// The model's table as the grid would show it after a rebuild: the visible columns in
// logical order, the title row, the data rows and the totals row.
class MaterialBaseTable final : public TableSource
{
public:
    explicit MaterialBaseTable(const MaterialBaseModel &model);

    int visibleColumnCount() const override { return int(m_columns.size()); }
    int rowCount() const override;
    QString cellText(int visibleColumn, int row) const override;
    int columnWidth(int visibleColumn) const override;
    TableFont font() const override;
    Qt::Alignment columnAlignment(int visibleColumn) const override;

private:
    const MaterialBaseModel &m_model;
    QList<int> m_columns; // logical column of each visible position
};
