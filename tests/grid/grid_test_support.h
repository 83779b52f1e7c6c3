#pragma once

#include "grid/sort_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <memory>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QColor &color, std::ostream *os)
{
    *os << color.name().toStdString();
}
inline void PrintTo(const QPoint &point, std::ostream *os)
{
    *os << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}
inline void PrintTo(const TGridRect &rect, std::ostream *os)
{
    *os << '[' << rect.Left << ',' << rect.Top << " - " << rect.Right << ',' << rect.Bottom << ']';
}

namespace grid_test {

// The test program's application object: made on first use and deleted by the test
// environment (grid_test_support.cpp) before static objects go, as Qt needs.
QApplication &application();

// Shows a frameless grid so that its viewport is exactly width x height (less any scroll bar
// that the style shows).
template <typename Grid> void show(Grid &grid, int width, int height, TScrollStyle bars)
{
    application();
    grid.SetBorderStyle(bsNone);
    grid.SetScrollBars(bars);
    grid.resize(width, height);
    grid.show();
    QApplication::processEvents();
}

// A sort grid of absCols logical columns and `rows` rows of 20 pixels, every column 50 wide.
inline std::unique_ptr<TSortGrid> makeSortGrid(
    int absCols, int rows, int width = 400, int height = 300, TScrollStyle bars = ssNone)
{
    application();
    auto grid = std::make_unique<TSortGrid>();
    grid->SetAbsColCount(absCols);
    grid->SetRowCountEx(rows);
    grid->SetDefaultRowHeight(20);
    for (int c = 0; c < absCols; ++c)
        grid->SetColWidthsAbs(c, 50);
    show(*grid, width, height, bars);
    return grid;
}

inline QImage grab(QAbstractScrollArea &grid)
{
    return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A colour as an image stores it (palette colours may carry more precision).
inline QColor stored(const QColor &color)
{
    return QColor::fromRgb(color.rgb());
}

inline bool isInk(QRgb pixel)
{
    return qGray(pixel) < 110;
}

inline int countPixels(const QImage &image, const QRect &area, const QColor &color)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == color.rgb() ? 1 : 0;
    return n;
}

inline int countInk(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isInk(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// Leftmost and rightmost column holding ink inside an area; (-1, -1) when there is none.
inline std::pair<int, int> inkSpan(const QImage &image, const QRect &area)
{
    int first = -1;
    int last = -1;
    const QRect r = area.intersected(image.rect());
    for (int x = r.left(); x <= r.right(); ++x) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (isInk(image.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return { first, last };
}

// Topmost and bottommost row holding ink inside an area.
inline std::pair<int, int> inkRows(const QImage &image, const QRect &area)
{
    int first = -1;
    int last = -1;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return { first, last };
}

inline void sendMouse(QWidget *target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

inline void sendWheel(QWidget *target, QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPoint pos(5, 5);
    QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), delta, Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The grid's accessible table, as a screen reader finds it.
inline QAccessibleTableInterface *tableOf(TSortGrid &grid)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&grid);
    return iface ? iface->tableInterface() : nullptr;
}

inline QString nameOf(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Titles "Kol N" in row 0, "rNcM" in the data cells.
inline std::unique_ptr<TSortGrid> makeTitledGrid(int cols, int rows)
{
    auto grid = makeSortGrid(cols, rows);
    for (int c = 0; c < cols; ++c) {
        grid->SetCellsAbs(c, 0, QStringLiteral("Kol %1").arg(c));
        for (int r = 1; r < rows; ++r)
            grid->SetCellsAbs(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    return grid;
}

} // namespace grid_test
