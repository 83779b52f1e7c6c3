#pragma once

#include "output/table_source.h"

#include <QList>

#include <atomic>
#include <mutex>

class MaterialBaseModel;

// One column of the table as a view shows it: the logical column and its width.
struct MaterialTableColumn
{
    int column = 0;
    int width = 0;
};

// The material base as a table for the export and the printed report, for the window
// and for minibrevik-baza alike: the texts, rows and totals come from the model, and
// the view gives which columns are shown, in which order, how wide and in which font.
// Without a view the model's visible columns are taken in logical order at their
// standard widths, in the grid's standard font.
class MaterialBaseTable final : public TableSource
{
public:
    explicit MaterialBaseTable(const MaterialBaseModel &model);
    MaterialBaseTable(const MaterialBaseModel &model, QList<MaterialTableColumn> columns, TableFont font);

    // The grid's standard font.
    static TableFont standardFont() { return { QStringLiteral("Arial"), 8, false }; }

    int visibleColumnCount() const override { return int(m_columns.size()); }
    int rowCount() const override;
    QString cellText(int visibleColumn, int row) const override;
    int columnWidth(int visibleColumn) const override { return m_columns.at(visibleColumn).width; }
    TableFont font() const override { return m_font; }
    // Titles are drawn in the grid's font, as its title row shows them.
    TableFont titleFont(int) const override { return m_font; }
    Qt::Alignment columnAlignment(int visibleColumn) const override;
    void appendCellUtf8(int visibleColumn, int row, std::string &out) const override;
    CellValue cellValue(int visibleColumn, int row) const override;
    bool cellNumber(int visibleColumn, int row, CellValue &out) const override;
    // The model is not changed while the table is written.
    bool concurrentReads() const override { return true; }

private:
    void prepareCells() const;

    const MaterialBaseModel &m_model;
    QList<MaterialTableColumn> m_columns;
    TableFont m_font;
    mutable std::once_flag m_cellsPrepared;
    mutable std::atomic<bool> m_cellsReady = false; // asked for every cell: cheaper than call_once
};
