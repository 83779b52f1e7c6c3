/*
 * Draws the chart view's scene again onto each target instead of copying its pixels: an image, the
 * bytes of a PNG, SVG or PDF file written into an in-memory buffer, or a printer page. drawView is
 * the one drawing path, and fitted keeps the view's shape where the target is a page.
 * saveChartFile maps the file's extension to a format and builds the whole file in memory before
 * the output file is opened. Every failure is thrown as a UserError with a Polish message.
 */
#include "base_window/chart_output.h"

#include "data/errors.h"
#include "output/output_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGraphicsView>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

namespace {

// The whole view, source and target rectangles of the same shape.
void drawView(QGraphicsView &view, QPainter &painter, const QRectF &target)
{
    // The source is the viewport's rectangle, so exactly the visible part of the scene is drawn,
    // scaled into the target.
    view.render(&painter, target, view.viewport()->rect(), Qt::KeepAspectRatio);
}

// The largest rectangle of the view's shape inside `area`, centred.
QRectF fitted(const QSize &shape, const QRectF &area)
{
    // A view of 800 x 500 fitted into 1000 x 1000 scales to 1000 x 625 and is placed from (0,
    // 187.5), centred vertically.
    QSizeF size = shape;
    size.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

std::optional<ChartFileFormat> chartFileFormatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ChartFileFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ChartFileFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ChartFileFormat::Pdf;
    return std::nullopt;
}

QImage chartImage(QGraphicsView &view, int scale)
{
    const QSize size = view.viewport()->size();
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialized, so it is filled white to give the chart a
    // background.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The target is the whole enlarged image while the source stays the viewport, so the scene is
    // drawn at `scale` times its size rather than stretched.
    drawView(view, painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    return image;
}

QByteArray chartFileBytes(QGraphicsView &view, ChartFileFormat format, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case ChartFileFormat::Png: {
        if (!chartImage(view).save(&buffer, "PNG"))
            throw UserError(QStringLiteral("Nie można utworzyć obrazu PNG wykresu."));
        break;
    }
    case ChartFileFormat::Svg: {
        const QSize size = view.viewport()->size();
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // Size and view box are both the viewport's, one SVG unit per screen pixel.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter painter(&svg);
        drawView(view, painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        break;
    }
    case ChartFileFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("mini Brevik"));
        // A4 landscape with 15 mm margins at 300 dpi; the painter's coordinates cover the area
        // inside the margins.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
            QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        pdf.setResolution(300);
        QPainter painter(&pdf);
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        drawView(view, painter, fitted(view.viewport()->size(), page));
        painter.end();
        break;
    }
    }
    buffer.close();
    // A format whose writer produced no bytes at all is treated as a failure too.
    if (bytes.isEmpty())
        throw UserError(QStringLiteral("Nie można utworzyć pliku wykresu."));
    return bytes;
}

void saveChartFile(QGraphicsView &view, const QString &fileName, const QString &title)
{
    const std::optional<ChartFileFormat> format = chartFileFormatOf(fileName);
    // Checked before anything is drawn, so an unknown extension costs no rendering.
    if (!format) {
        throw UserError(QStringLiteral("Nie można zapisać wykresu w pliku „%1”: nieznany format. "
                                       "Wybierz plik z rozszerzeniem .png, .svg lub .pdf.")
                            .arg(fileName));
    }
    const QByteArray bytes = chartFileBytes(view, *format, title);
    OutputFile file(fileName);
    file.write(std::string_view(bytes.constData(), size_t(bytes.size())));
    // Only after commit does the file take its name; an exception before it leaves the name
    // untouched.
    file.commit();
}

void printChart(QGraphicsView &view, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw UserError(QStringLiteral("Nie można rozpocząć wydruku wykresu."));
    // The paint rectangle is moved to start at (0, 0), where the painter's origin is on the
    // printable area, so only its size matters here.
    const QRectF page
        = printer.pageLayout()
              .paintRectPixels(printer.resolution())
              .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    drawView(view, painter, fitted(view.viewport()->size(), page));
    // A print job can fail when it ends, so the result of end() is checked too.
    if (!painter.end())
        throw UserError(QStringLiteral("Nie można zakończyć wydruku wykresu."));
}
