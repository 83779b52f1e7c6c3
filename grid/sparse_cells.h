#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <vector>

// Texts and object values of a grid's cells, kept only for rows that hold something, so
// that a grid of a million rows fed by events costs nothing here. Rows are kept in order
// so that cutting the row count or moving a row touches only the stored rows.
class SparseCells final
{
public:
    struct Cell
    {
        QString text;
        qintptr object = 0;
    };

    QString text(int col, int row) const;
    qintptr object(int col, int row) const;
    void setText(int col, int row, const QString &text);
    void setObject(int col, int row, qintptr object);

    // Moves column (or row) `from` to `to`; those in between shift by one towards `from`.
    void moveColumn(int from, int to);
    void moveRow(int from, int to);
    // Forgets every cell of the rows (columns) from rowCount (colCount) on.
    void truncateRows(int rowCount);
    void truncateColumns(int colCount);
    void clear() { m_rows.clear(); }
    // Row first + i takes what row sources[i] held, for every i; the sources are a
    // permutation of first .. first + sources.size() - 1.
    void permuteRows(int first, const std::vector<int> &sources);

    // The stored texts of a column, by row (only the rows that hold text).
    std::map<int, QString> columnTexts(int col) const;
    void clearColumn(int col);
    int storedRowCount() const { return int(m_rows.size()); }

private:
    const Cell *find(int col, int row) const;
    Cell &cell(int col, int row);
    void dropIfEmpty(int row);

    std::map<int, std::vector<Cell>> m_rows;
};

// Where an index lands when the item at `from` moves to `to` and those between shift.
int shiftedIndex(int index, int from, int to);
