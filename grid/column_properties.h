#pragma once

#include "grid/grid_types.h"

#include <QMenu>
#include <QPointer>
#include <QString>

#include <bitset>

// Limits of typed entry into a column's cells. Kept with the column although the grid is
// read-only for now, so that the column record stays whole.
struct TTextOptions
{
    quint8 TextType = 2;
    int MaxLineLength = 0;
    int MaxLines = 1;
    // Characters allowed in typed entry, by their 8-bit (Windows-1250) code.
    std::bitset<256> AllowedChars = std::bitset<256>().set();
    bool ReadOnly = false;
    bool ViewOnly = false;
    bool SelectAllOnEdit = true;
};

// Settings of one logical column of a TVisGrid.
struct TColumnProperties : TTextOptions
{
    QColor Color;
    GridFont TitleFont;
    GridFont Font;
    TAlignment TitleAlignment = taCenter;
    TAlignment Alignment = taLeftJustify;
    bool UseColumnHint = false;
    QString Hint;
    bool HasPopupMenu = false;
    // Not owned; forgotten when the menu is destroyed.
    QPointer<QMenu> PopupMenu;
    // Remembered width, also while the column is hidden.
    int Width = 0;
    bool ContentByEvents = false;
    quint8 EditStyle = 0;
    bool InColumnList = true;
    bool AlwaysVisible = false;
};

// The attribute object of a logical column: its properties, made from the grid's font.
class TAtrybutyKolumny final
{
public:
    TAtrybutyKolumny(const QFont &gridFont, const QPalette &palette, TAlignment alignment, int width);

    TColumnProperties Properties;
};
