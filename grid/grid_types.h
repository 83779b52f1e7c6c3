#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>

#include <stdexcept>

// Options of the base grid, in the order the grid has always declared them.
enum TGridOption : quint32
{
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
    goDrawFocusRectangle = 1u << 15,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

enum TGridDrawStateFlag : quint8
{
    gdSelected = 1u << 0,
    gdFocused = 1u << 1,
    gdFixed = 1u << 2,
};
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

enum TScrollStyle : quint8
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};

enum TBorderStyle : quint8
{
    bsNone,
    bsSingle
};

enum TAlignment : quint8
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

enum TVertAlignment : quint8
{
    taTopJustify,
    taBottomJustify,
    taMiddle
};

// A block of cells: columns Left..Right and rows Top..Bottom, all inclusive.
struct TGridRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool contains(int col, int row) const
    {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
    friend bool operator==(const TGridRect &, const TGridRect &) = default;
};

// A font together with its text colour: the grid draws text in the font's colour,
// as the columns' title and data fonts describe it.
class GridFont : public QFont
{
public:
    GridFont() = default;
    explicit GridFont(const QFont &font, QColor color = Qt::black)
        : QFont(font)
        , Color(color)
    { }

    QColor Color = Qt::black;
};

// Raised for a cell, column or row index outside the grid.
class EInvalidGridOperation final : public std::runtime_error
{
public:
    explicit EInvalidGridOperation(const char *message)
        : std::runtime_error(message)
    { }
};

inline constexpr const char *kGridIndexOutOfRange = "Grid index out of range";

// Colours the grid names by their classic values.
namespace GridColors {
inline QColor silver()
{
    return QColor(192, 192, 192);
}
inline QColor gray()
{
    return QColor(128, 128, 128);
}
inline QColor lime()
{
    return QColor(0, 255, 0);
}
} // namespace GridColors
