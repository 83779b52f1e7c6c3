/*
 * Decides how one line of a cell is placed in its room. alignedX gives the offset for the asked
 * alignment, and FitCellLine keeps the line as it is when that offset puts it wholly inside.
 * Otherwise, LooksLikeNumber chooses between two fallbacks: a number becomes a row of '#', and any
 * other text is elided on the right.
 */
#include "grid/cell_fit.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

constexpr int kLeftMargin = 2;
constexpr int kRightMargin = 3;

// Right alignment leaves 3 to the right edge; centre halves the spare room, so room 100 and text
// 40 give x 30. Left alignment starts at 2. A centred text wider than the room gets a negative x,
// which FitCellLine treats as not fitting.
int alignedX(int room, int textWidth, TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return room - textWidth - kRightMargin;
    case taCenter:
        return (room - textWidth) / 2;
    case taLeftJustify:
        break;
    }
    return kLeftMargin;
}

} // namespace

// Needs at least one digit, with only spaces, commas, dots and signs besides it, so "" or "-"
// gives false.
bool LooksLikeNumber(QStringView text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!c.isSpace() && c != u',' && c != u'.' && c != u'-' && c != u'+')
            return false;
    }
    return digit;
}

CellLineFit FitCellLine(const QFontMetrics &metrics, const QString &line, int width, TAlignment alignment)
{
    return FitCellLine(metrics, line, metrics.horizontalAdvance(line), width, alignment);
}

CellLineFit FitCellLine(
    const QFontMetrics &metrics, const QString &line, int textWidth, int width, TAlignment alignment)
{
    const int x = alignedX(width, textWidth, alignment);
    if (x >= 0 && x + textWidth <= width)
        return { line, x, false };

    const int room = width - kLeftMargin - kRightMargin;
    if (LooksLikeNumber(line)) {
        // At least 1, so a zero-width '#' cannot divide by zero. For width 40 and a '#' 7 wide,
        // the room is 35 and the fill is 5 '#', realigned by its own width.
        const int hash = std::max(1, metrics.horizontalAdvance(u'#'));
        const QString fill(std::max(1, room / hash), u'#');
        return { fill, alignedX(width, metrics.horizontalAdvance(fill), alignment), true };
    }
    // Whatever the alignment, a cut text keeps its start and says it goes on: "FV 336/02/2"
    // must not pass for a whole invoice number.
    return { metrics.elidedText(line, Qt::ElideRight, std::max(0, room)), kLeftMargin, true };
}
