#pragma once

#include "data/element.h"

#include <QString>
#include <Qt>

#include <optional>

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

// The element field a text column shows, and whether the cell trims its trailing blanks;
// nothing for the number, date and ID columns.
struct ShownTextField
{
    TextField field;
    bool trimmed;
};
std::optional<ShownTextField> shownTextField(int column);
// The number or date a cell of the ID, date and number columns shows, as the cell's rules
// fill it; nothing for an empty cell and for the text columns.
std::optional<double> shownNumber(int column, const TElement &e);
