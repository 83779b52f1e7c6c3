#pragma once

#include <QString>
#include <Qt>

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
