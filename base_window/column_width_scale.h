#pragma once

class QFont;

// The window's column widths were designed for the original's small system font,
// "MS Sans Serif" 8 pt, whose average character is 5 pixels wide on a 96-dpi screen. A
// grid in a wider font shows them scaled by the ratio of its average character width to
// that one, so that what fitted the design font fits this one too ("22.10.2004" under
// "Data dok."). Widths are kept, stored, exported and printed as design widths; only the
// grid shows them scaled. A narrower font keeps the design widths: they fit it already.
class ColumnWidthScale final
{
public:
    static constexpr double kDesignAverageCharWidth = 5.0;

    explicit ColumnWidthScale(double factor = 1.0);
    static ColumnWidthScale forFont(const QFont &font);

    double factor() const { return m_factor; }
    // The width the grid shows for a design width, and the design width of a shown one;
    // design(shown(w)) is w.
    int shown(int designWidth) const;
    int design(int shownWidth) const;

private:
    double m_factor;
};
