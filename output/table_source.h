#pragma once

#include "output/cell_value.h"

#include <QString>
#include <Qt>

#include <string>

// The font of a table or of one of its columns, as far as the output needs it.
struct TableFont
{
    QString family;
    int pointSize = 8;
    bool bold = false;
};

// A read-only table as a grid shows it: the visible columns in their visible order,
// row 0 holding the column titles and rows 1 .. rowCount() - 1 the data.
// The material base model and the grid both offer this, so that the export and the
// report work with or without a window.
class TableSource
{
public:
    virtual ~TableSource() = default;

    virtual int visibleColumnCount() const = 0;
    virtual int rowCount() const = 0;
    virtual QString cellText(int visibleColumn, int row) const = 0;
    // Width in pixels of the visible column.
    virtual int columnWidth(int visibleColumn) const = 0;
    // The grid's own font.
    virtual TableFont font() const = 0;

    virtual TableFont columnFont(int visibleColumn) const
    {
        Q_UNUSED(visibleColumn);
        return font();
    }
    virtual TableFont titleFont(int visibleColumn) const
    {
        Q_UNUSED(visibleColumn);
        TableFont f = font();
        f.bold = true;
        return f;
    }
    virtual Qt::Alignment columnAlignment(int visibleColumn) const
    {
        Q_UNUSED(visibleColumn);
        return Qt::AlignLeft;
    }
    virtual Qt::Alignment titleAlignment(int visibleColumn) const
    {
        Q_UNUSED(visibleColumn);
        return Qt::AlignHCenter;
    }

    // A data row shown in bold as a whole (a summary's subtotals and totals).
    virtual bool isRowBold(int row) const
    {
        Q_UNUSED(row);
        return false;
    }

    // The cell's text appended to `out` as UTF-8; a table that can do it without a
    // QString makes the export of a big table faster.
    virtual void appendCellUtf8(int visibleColumn, int row, std::string &out) const
    {
        const QByteArray utf8 = cellText(visibleColumn, row).toUtf8();
        out.append(utf8.constData(), size_t(utf8.size()));
    }
    // Whether cells may be read from several threads at once (nothing changes the table
    // meanwhile), so that the export can make rows on all cores.
    virtual bool concurrentReads() const { return false; }

    // The cell with its number or date beside the text, for the spreadsheet formats; by
    // default every cell is its text.
    virtual CellValue cellValue(int visibleColumn, int row) const
    {
        return CellValue::ofText(cellText(visibleColumn, row));
    }
    // The cell's number or date alone, for a writer that formats numbers itself (a
    // workbook): false for a text cell, whose text appendCellUtf8 gives. A table that
    // knows its numbers answers without making the cell's text.
    virtual bool cellNumber(int visibleColumn, int row, CellValue &out) const
    {
        CellValue value = cellValue(visibleColumn, row);
        if (value.kind == CellValue::Kind::Text)
            return false;
        out = std::move(value);
        return true;
    }
};
