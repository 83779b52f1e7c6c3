#pragma once

#include "data/number_format.h"

#include <QString>

#include <cmath>
#include <utility>

// What a cell holds beside the text it shows, for the writers that hand a spreadsheet
// numbers and dates instead of texts. An empty cell is an empty text.
struct CellValue
{
    enum class Kind
    {
        Text,
        Number,
        Date
    };

    Kind kind = Kind::Text;
    QString text; // as the cell shows it
    double number = 0; // Number: the value; Date: days since 30.12.1899
    int decimals = 0; // Number: decimals shown
    bool grouped = false; // Number: thousands grouped in the shown text

    static CellValue ofText(QString shown) { return { Kind::Text, std::move(shown), 0, 0, false }; }
    // A value that is no finite number (an overflowed sum) is its marker text, never a
    // number cell: a spreadsheet refuses a workbook holding INF, and digits would lie.
    static CellValue ofNumber(double value, int decimals, bool grouped, QString shown)
    {
        if (!std::isfinite(value))
            return ofText(QString::fromUtf8(kNumberOutOfRange.data(), qsizetype(kNumberOutOfRange.size())));
        return { Kind::Number, std::move(shown), value, decimals, grouped };
    }
    static CellValue ofDate(double day, QString shown)
    {
        return { Kind::Date, std::move(shown), day, 0, false };
    }

    bool isEmpty() const { return kind == Kind::Text && text.isEmpty(); }
};
