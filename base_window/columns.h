#pragma once

#include "data/element.h"

#include <QString>
#include <Qt>

#include <cstddef>
#include <optional>

struct ElementColumns;

// The logical columns of the material base grid, in order.
enum MaterialColumn : int
{
    ColId,
    ColBudowa,
    ColPrzeznaczenie,
    ColIndeks,
    ColDokument,
    ColNrDokumentu,
    ColPozycja,
    ColNrDokZewn,
    ColDataDokZewn,
    ColDataDokumentu,
    ColNazwa,
    ColJm,
    ColDostawca,
    ColPobral,
    ColIlosc,
    ColCena,
    ColWartosc,
    ColMinusWartosc,
    MaterialColumnCount
};

enum class ColumnBackground
{
    Fixed,
    Default,
    Lime
};

struct ColumnDef
{
    QString title;
    int width;
    Qt::Alignment alignment;
    ColumnBackground background;
    QString hint; // shown over the title cell only; empty = none
};

const ColumnDef &columnDef(int column);

// A column's name in plain lower-case ASCII ("nr-dok", "dostawca"), for command lines and
// stored settings, which must not change with the titles; and the column of a name
// (-1 for none).
QString columnName(int column);
int columnOfName(const QString &name);

// The element field a text column shows, and whether the cell trims its trailing blanks;
// nothing for the number, date and ID columns.
struct ShownTextField
{
    TextField field;
    bool trimmed;
};
std::optional<ShownTextField> shownTextField(int column);
// The number or date a cell of the ID, date and number columns shows, as the cell's rules
// fill it, for the element at index k (position - 1) of the columns; nothing for an empty
// cell and for the text columns.
std::optional<double> shownNumber(int column, const ElementColumns &c, size_t k);
