/*
 * Paints the report. RenderGridReport builds a GridReportLayout from the table and the device's
 * page size, and gives the device that layout's page setup and document title. Then, page by page,
 * it sets the layout's scale and hands each placed band to ReportPainter, which maps band-relative
 * design-pixel rectangles to device pixels through DeviceScale. PrintGridReport wraps this in a
 * print preview with a note label and a fit-to-width check box. Both handlers share one
 * ReportOptions copy. An exception from painting is caught, closes the dialog, and is rethrown
 * after exec returns.
 */
#include "output/grid_report.h"

#include "output/grid_report_layout.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include <exception>
#include <stdexcept>

namespace {

// Text of column labels keeps this far from their frame lines.
constexpr int kLabelPadding = 2;

// Maps design pixels (96 dpi) to device pixels.
class DeviceScale final
{
public:
    // Each factor is logical dpi over kDesignDpi. For example, a 1200 dpi printer gives 1200/96 =
    // 12.5, so a label 10 design pixels wide becomes 125 device pixels.
    explicit DeviceScale(const QPaintDevice &device)
        : m_x(device.logicalDpiX() / double(GridReportLayout::kDesignDpi))
        , m_y(device.logicalDpiY() / double(GridReportLayout::kDesignDpi))
    { }

    // Rectangle coordinates are relative to the band. bandTop is added before scaling, so y 4 in a
    // band at 100 maps to 104 times m_y.
    QRectF map(const QRect &rect, int bandTop) const
    {
        return QRectF(rect.x() * m_x, (bandTop + rect.y()) * m_y, rect.width() * m_x, rect.height() * m_y);
    }
    // Taking the smaller factor keeps strokes thin when the axes differ. With equal dpi a stroke
    // is one design pixel wide.
    double lineWidth() const { return std::min(m_x, m_y); }

private:
    double m_x;
    double m_y;
};

class ReportPainter final
{
public:
    explicit ReportPainter(
        const GridReportLayout &layout, const TableSource &table, QPainter &painter, const DeviceScale &scale)
        : m_layout(layout)
        , m_table(table)
        , m_painter(painter)
        , m_scale(scale)
    { }

    // page is used only by the footer, for the page number and its rectangle.
    void paintBand(const PlacedBand &band, int page)
    {
        switch (band.band) {
        case ReportBand::Title:
            paintFreeText(m_layout.titleLabelRect(), band.top, m_layout.titleFont(), Qt::AlignHCenter,
                m_layout.title());
            return;
        case ReportBand::Description:
            for (int line = 0; line < int(m_layout.descriptionLines().size()); ++line)
                paintFreeText(m_layout.descriptionLineRect(line), band.top, m_layout.descriptionFont(),
                    Qt::AlignLeft, m_layout.descriptionLines().at(line));
            return;
        case ReportBand::ColumnHeader:
            for (const ReportColumn &column : m_layout.columns()) {
                const QRect rect(
                    column.left, m_layout.labelTop(), column.width, m_layout.headerLabelHeight());
                paintColumnText(rect, band.top, column.titleFont, column.titleAlignment, column.title);
                paintFrame(rect, band.top);
            }
            return;
        case ReportBand::Detail: {
            // The bold flag applies to every column of the row. It is set on a copy of the
            // column's font, so the layout's font stays plain for other rows.
            const bool boldRow = m_table.isRowBold(band.row);
            for (const ReportColumn &column : m_layout.columns()) {
                const QRect rect(
                    column.left, m_layout.labelTop(), column.width, m_layout.detailLabelHeight());
                QFont font = column.font;
                if (boldRow)
                    font.setBold(true);
                paintColumnText(
                    rect, band.top, font, column.alignment, m_table.cellText(column.visibleColumn, band.row));
            }
            return;
        }
        case ReportBand::PageFooter:
            paintFreeText(m_layout.pageNumberRect(page), band.top, m_layout.pageNumberFont(), Qt::AlignRight,
                m_layout.pageNumberText(page));
            // An empty print date text leaves the footer's left side blank.
            if (const QString printed = m_layout.printDateText(); !printed.isEmpty())
                paintFreeText(
                    m_layout.printDateRect(), band.top, m_layout.pageNumberFont(), Qt::AlignLeft, printed);
            return;
        }
    }

private:
    // A label sized to its text: never clipped, as the device's text may come out a
    // little wider than at design scale.
    void paintFreeText(
        const QRect &rect, int bandTop, const QFont &font, Qt::Alignment alignment, const QString &text)
    {
        m_painter.setFont(font);
        m_painter.drawText(m_scale.map(rect, bandTop),
            int(alignment) | int(Qt::AlignTop) | int(Qt::TextSingleLine) | int(Qt::TextDontClip), text);
    }

    // A fixed-size label: its text is cut at the label's edges.
    void paintColumnText(
        const QRect &rect, int bandTop, const QFont &font, Qt::Alignment alignment, const QString &text)
    {
        const QRectF box = m_scale.map(rect, bandTop);
        // The text box is narrowed by kLabelPadding design pixels on both sides before scaling, so
        // a 100-pixel column leaves 96 for text. The clip still uses the full box.
        const QRectF inner = m_scale.map(rect.adjusted(kLabelPadding, 0, -kLabelPadding, 0), bandTop);
        // save and restore bracket the clip and font, so the next label starts unclipped.
        m_painter.save();
        m_painter.setClipRect(box);
        m_painter.setFont(font);
        m_painter.drawText(inner, int(alignment) | int(Qt::AlignVCenter) | int(Qt::TextSingleLine), text);
        m_painter.restore();
    }

    // The header labels' frame: a line on the right and at the bottom.
    void paintFrame(const QRect &rect, int bandTop)
    {
        const QRectF box = m_scale.map(rect, bandTop);
        // A stroke is centred on its line. Moving each line in by half the pen width keeps the
        // whole stroke inside the label's box.
        const double half = m_scale.lineWidth() / 2;
        m_painter.save();
        m_painter.setPen(QPen(Qt::black, m_scale.lineWidth()));
        m_painter.drawLine(QPointF(box.right() - half, box.top()), QPointF(box.right() - half, box.bottom()));
        m_painter.drawLine(
            QPointF(box.left(), box.bottom() - half), QPointF(box.right(), box.bottom() - half));
        m_painter.restore();
    }

    const GridReportLayout &m_layout;
    const TableSource &m_table;
    QPainter &m_painter;
    const DeviceScale &m_scale;
};

// The override cursor is restored when the object leaves scope, also when painting throws. Copying
// is deleted so that each set has exactly one restore.
class WaitCursor final
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void RenderGridReport(const TableSource &table, const QString &title, int headerHeight, int detailHeight,
    QPagedPaintDevice &device, const ReportOptions &options)
{
    // The layout is built for the device's current page size. setPageLayout then gives the device
    // the layout's orientation and margins.
    const GridReportLayout layout(
        table, title, headerHeight, detailHeight, device.pageLayout().pageSize(), options);
    if (!device.setPageLayout(layout.pageLayout()))
        throw std::runtime_error("Nie można ustawić strony wydruku raportu.");
    // A PDF writer and a printer take the title through different setters. Other devices get no
    // title.
    if (auto *pdf = dynamic_cast<QPdfWriter *>(&device))
        pdf->setTitle(layout.reportTitle());
    else if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setDocName(layout.reportTitle());

    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Nie można rozpocząć wydruku raportu.");
    painter.setPen(Qt::black);
    const DeviceScale scale(device);
    ReportPainter report(layout, table, painter, scale);
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            throw std::runtime_error("Nie można rozpocząć nowej strony wydruku raportu.");
        // A report fitted to the page's width is laid out on a larger page.
        painter.setTransform(QTransform::fromScale(layout.scale(), layout.scale()));
        for (const PlacedBand &band : layout.pageBands(page))
            report.paintBand(band, page);
    }
    if (!painter.end())
        throw std::runtime_error("Nie można zakończyć wydruku raportu.");
}

void PrintGridReport(const TableSource *table, const QString &title, int headerHeight, int detailHeight,
    QWidget *parent, const ReportPreviewOptions &options)
{
    if (!table)
        return;

    // High resolution gives the printer a high logical dpi, which DeviceScale turns into larger
    // scale factors.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, parent);
    // The note belongs to the preview dialog and stays hidden until the paint handler gives it
    // text.
    auto *note = new QLabel(&preview);
    note->setObjectName(QStringLiteral("reportNote"));
    note->setWordWrap(true);
    note->setMargin(6);
    note->setFrameShape(QFrame::StyledPanel);
    note->hide();
    // The preview lays out its pages in a box under its tool bar; the note goes above
    // the pages, where it is read before printing.
    if (auto *box = qobject_cast<QBoxLayout *>(preview.layout()))
        box->insertWidget(0, note);
    else
        preview.layout()->addWidget(note);

    // This copy is shared by reference with both handlers below. It outlives them, as they run
    // only inside exec.
    ReportOptions report = options.report;
    auto *fitToWidth = new QCheckBox(QStringLiteral("Dopasuj do szerokości strony"), &preview);
    fitToWidth->setObjectName(QStringLiteral("checkDopasujDoSzerokosci"));
    fitToWidth->setToolTip(
        QStringLiteral("Zmniejsza wydruk tak, aby zmieściły się wszystkie widoczne kolumny"));
    fitToWidth->setChecked(report.fitToWidth);
    if (auto *toolBar = preview.findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addWidget(fitToWidth);
    } else {
        preview.layout()->addWidget(fitToWidth);
    }
    QObject::connect(fitToWidth, &QCheckBox::toggled, &preview, [&](bool checked) {
        report.fitToWidth = checked;
        if (options.fitToWidthChanged)
            options.fitToWidthChanged(checked);
        // updatePreview makes the preview emit paintRequested again, which repaints with the new
        // fitToWidth.
        if (auto *pages = preview.findChild<QPrintPreviewWidget *>())
            pages->updatePreview();
    });

    std::exception_ptr failure;
    // The preview paints again for every change and for printing; an error must not
    // cross Qt's event loop, so it closes the preview and is rethrown below.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        // Once an error is stored, later repaints do nothing until the queued reject closes the
        // dialog.
        if (failure)
            return;
        try {
            const WaitCursor waitCursor;
            // Each repaint and the final print carry the time they were painted.
            report.printedAt = QDateTime::currentDateTime();
            RenderGridReport(*table, title, headerHeight, detailHeight, *target, report);
            if (options.droppedColumnsNote) {
                // A second layout with the same inputs as RenderGridReport's supplies the dropped
                // column titles, since rendering returns no layout.
                const GridReportLayout layout(
                    *table, title, headerHeight, detailHeight, target->pageLayout().pageSize(), report);
                const QString text = layout.droppedColumnTitles().isEmpty()
                    ? QString()
                    : options.droppedColumnsNote(layout.droppedColumnTitles());
                note->setText(text);
                // The note hides when no columns were dropped or when the callback returns an
                // empty text.
                note->setVisible(!text.isEmpty());
            }
            if (!options.pdfFileName.isEmpty()) {
                // Qt's print dialog offers the document name with its last ".…" part
                // replaced by ".pdf"; a name that already ends in ".pdf" comes out whole.
                target->setDocName(options.pdfFileName);
                // Without a printer the preview saves a PDF at once, offering this name.
                if (target->outputFormat() == QPrinter::PdfFormat && target->outputFileName().isEmpty())
                    target->setOutputFileName(options.pdfFileName);
            }
        } catch (...) {
            failure = std::current_exception();
            // Queued, so the dialog closes from the event loop after this handler returns, not in
            // the middle of painting.
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    preview.exec();
    // The error stored during painting surfaces here, outside Qt's event loop.
    if (failure)
        std::rethrow_exception(failure);
}
