#include "grid/column_properties.h"

#include <QPalette>

// Background from the palette's base colour, titles in blue, cells in the palette's text colour;
// width and cell alignment as given.
TAtrybutyKolumny::TAtrybutyKolumny(
    const QFont &gridFont, const QPalette &palette, TAlignment alignment, int width)
{
    Properties.Color = palette.color(QPalette::Base);
    Properties.TitleFont = GridFont(gridFont, QColor(0, 0, 255));
    Properties.Font = GridFont(gridFont, palette.color(QPalette::Text));
    Properties.Alignment = alignment;
    Properties.Width = width;
}
