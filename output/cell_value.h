#pragma once

#include <QString>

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
    static CellValue ofNumber(double value, int decimals, bool grouped, QString shown)
    {
        return { Kind::Number, std::move(shown), value, decimals, grouped };
    }
    static CellValue ofDate(double day, QString shown)
    {
        return { Kind::Date, std::move(shown), day, 0, false };
    }

    bool isEmpty() const { return kind == Kind::Text && text.isEmpty(); }
};
