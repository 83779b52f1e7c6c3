#pragma once

#include "output/table_source.h"

class TVisGrid;

// The table a grid shows, for the export and the printed report: its visible columns in
// their visible order, the texts through the grid's content events.
class GridTableSource final : public TableSource
{
public:
    explicit GridTableSource(const TVisGrid &grid);

    int visibleColumnCount() const override;
    int rowCount() const override;
    QString cellText(int visibleColumn, int row) const override;
    int columnWidth(int visibleColumn) const override;
    TableFont font() const override;
    TableFont columnFont(int visibleColumn) const override;
    TableFont titleFont(int visibleColumn) const override;
    Qt::Alignment columnAlignment(int visibleColumn) const override;
    Qt::Alignment titleAlignment(int visibleColumn) const override;

private:
    const TVisGrid &m_grid;
};
