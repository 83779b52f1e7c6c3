/*
 * Lays the text out with QTextLayout at the given width and keeps each line's trimmed text, up to
 * maxLines lines. If text is left over, the last line is rebuilt from itself plus the rest, and
 * the font metrics elide that at the right edge.
 */
#include "grid/wrapped_text.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

QStringList WrapWithEllipsis(
    const QFont &font, const QFontMetrics &metrics, QStringView text, int width, int maxLines)
{
    // Clamping both to 1 makes the loop take at least one line and gives the layout a positive
    // width.
    maxLines = std::max(1, maxLines);
    width = std::max(1, width);
    const QString whole = text.toString();
    QTextLayout layout(whole, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QStringList lines;
    int consumed = 0;
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int length = line.textLength();
        lines.append(whole.mid(start, length).trimmed());
        // consumed ends where the last kept line ends, so a text that fits leaves consumed equal
        // to whole.size() and gets no ellipsis.
        consumed = start + length;
    }
    layout.endLayout();

    if (consumed < whole.size() && !lines.isEmpty()) {
        // The rest does not fit: the last line shows what it can and an ellipsis.
        const QChar ellipsis(0x2026);
        const QString tail = lines.last() + QLatin1Char(' ') + whole.mid(consumed).trimmed();
        QString elided = metrics.elidedText(tail, Qt::ElideRight, width);
        // When the joined tail comes back unelided, the ellipsis goes after the line as laid out,
        // so the cut still shows.
        if (!elided.endsWith(ellipsis))
            elided = lines.last() + ellipsis;
        lines.last() = elided;
    }
    return lines;
}
