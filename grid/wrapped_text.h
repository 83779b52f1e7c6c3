#pragma once

#include <QStringList>
#include <QStringView>

class QFont;
class QFontMetrics;

// Breaks a text into lines at word boundaries (inside a word only when the word alone is
// too wide) for a given width, keeping at most maxLines whole lines (at least one). When
// the text does not fit, the last kept line ends with an ellipsis.
QStringList WrapWithEllipsis(
    const QFont &font, const QFontMetrics &metrics, QStringView text, int width, int maxLines);
