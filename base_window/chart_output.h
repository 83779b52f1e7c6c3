#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class QGraphicsView;
class QPrinter;

// The chart as it is shown, put elsewhere: an image for the clipboard, a PNG, SVG or PDF
// file, a printed page. The picture is the view's scene, drawn again for each target, so
// SVG, PDF and paper get lines and text rather than pixels.

enum class ChartFileFormat
{
    Png,
    Svg,
    Pdf,
};

// The format a file name's extension asks for (letter case aside); nothing for another.
std::optional<ChartFileFormat> chartFileFormatOf(const QString &fileName);

// The view drawn at its own size (twice as many pixels on each side for a sharper image).
QImage chartImage(QGraphicsView &view, int scale = 2);

// The file's bytes; `title` names an SVG or PDF document.
QByteArray chartFileBytes(QGraphicsView &view, ChartFileFormat format, const QString &title);

// Writes the file in the format its extension asks for, through a temporary file that
// takes the name only when complete. An unknown extension, or a file that cannot be
// written, raises a UserError with a Polish message naming the file.
void saveChartFile(QGraphicsView &view, const QString &fileName, const QString &title);

// The chart on one page of the printer, as large as the page allows, its shape kept.
void printChart(QGraphicsView &view, QPrinter &printer);
