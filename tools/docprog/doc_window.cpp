/*
 * Builds the document program's window in one of two shapes and controls when it becomes visible.
 * forList and forExport are the only ways to create one; both go through the private constructor,
 * which sets the title the shell searches for and has the widget deleted when closed.
 * showAwaitingPlacement shows it out of sight and sets m_awaitingPlacement; placeOuter or the
 * fallback timer then call showPlaced, which brings it into sight only once.
 */
#include "tools/docprog/doc_window.h"

#include "platform/window_out_of_sight.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

DocWindow::DocWindow(DocumentKind kind)
{
    // The shell finds the window by this exact title.
    setWindowTitle(documentTitle(kind));
    setAttribute(Qt::WA_DeleteOnClose);
}

DocWindow *DocWindow::forList(DocumentKind kind, const std::vector<DocPosition> &positions)
{
    auto *window = new DocWindow(kind);
    auto *layout = new QVBoxLayout(window);

    auto *heading = new QLabel(u"<b>%1</b> – %2"_s.arg(documentTitle(kind), kindDescription(kind)), window);
    layout->addWidget(heading);

    auto *list = new QTreeWidget(window);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setUniformRowHeights(true);
    // The ninth and tenth column titles depend on the kind; the twelve labels must stay in step
    // with the twelve strings of each item below.
    list->setHeaderLabels({ u"Nr dok."_s, u"Data"_s, u"Poz."_s, u"Indeks"_s, u"Nazwa"_s, u"Jm"_s, u"Ilość"_s,
        u"Cena"_s, u"Wartość"_s, kind == DocumentKind::PZ ? u"Dostawca"_s : u"Odbiorca"_s,
        kind == DocumentKind::ZW ? u"Zwrócił"_s : u"Pobrał"_s, u"Budowa"_s });
    const QLocale locale(QLocale::Polish, QLocale::Poland);
    double total = 0;
    QList<QTreeWidgetItem *> items;
    for (const DocPosition &p : positions) {
        auto *item = new QTreeWidgetItem(
            QStringList { p.nrDokumentu, locale.toString(p.dataDokumentu, u"d.M.yyyy"_s), p.pozycja, p.indeks,
                p.nazwa, p.jm, locale.toString(p.ilosc, 'f', 3), locale.toString(p.cena, 'f', 2),
                locale.toString(p.wartosc, 'f', 2), p.dostawcaOdbiorca, p.pobralZwrocil, p.budowa });
        // Quantity, price and value are right-aligned so their decimals line up.
        for (int column : { 6, 7, 8 })
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
        // Sums values already rounded to cents, so the footer agrees with the value column as
        // shown.
        total += p.wartosc;
    }
    list->addTopLevelItems(items);
    // Resized after the items are added, so the widths fit the real contents.
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    layout->addWidget(list, 1);

    layout->addWidget(new QLabel(
        u"Pozycji: %1, wartość razem: %2 zł"_s.arg(positions.size()).arg(locale.toString(total, 'f', 2)),
        window));
    window->resize(1000, 500);
    return window;
}

DocWindow *DocWindow::forExport(DocumentKind kind, const QString &fileName)
{
    auto *window = new DocWindow(kind);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(
        new QLabel(u"Eksport dokumentów %1 do pliku %2…"_s.arg(documentTitle(kind), fileName), window));
    window->m_progress = new QProgressBar(window);
    // A 0..0 range shows a busy indicator until setExportProgress sets a real range.
    window->m_progress->setRange(0, 0);
    layout->addWidget(window->m_progress);
    window->resize(420, 100);
    return window;
}

void DocWindow::showAwaitingPlacement(int fallbackMs)
{
    // create() gives the widget a native window, so windowHandle() is non-null for ShowOutOfSight.
    if (!windowHandle())
        create();
    // When the window cannot be hidden this way, it is shown normally and no placement is awaited.
    if (!ShowOutOfSight(*windowHandle())) {
        show();
        return;
    }
    m_awaitingPlacement = true;
    // If a placement has already come, the flag is cleared and this timer's showPlaced does
    // nothing.
    QTimer::singleShot(fallbackMs, this, &DocWindow::showPlaced);
}

void DocWindow::placeOuter(const QRect &outer)
{
    // The frame of a window manager takes its margins from the outer rectangle.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Example: outer 800×600 with frame margins left 5, top 30, right 5, bottom 5 gives a 790×565
    // client at outer top-left plus (5,30). max(1, …) keeps the size positive when the outer
    // rectangle is smaller than the frame.
    const QSize client(std::max(1, outer.width() - frame.left() - frame.right()),
        std::max(1, outer.height() - frame.top() - frame.bottom()));
    setGeometry(QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), client));
    // Called on every placement, but it brings the window into sight only on the first one.
    showPlaced();
}

void DocWindow::showPlaced()
{
    if (!m_awaitingPlacement)
        return;
    m_awaitingPlacement = false;
    BringIntoSight(*windowHandle());
    // The user asked for this window; it takes the focus as a newly opened one would.
    activateWindow();
}

void DocWindow::setExportProgress(int written, int total)
{
    if (!m_progress)
        return;
    // A total of 0 brings back the busy indicator.
    m_progress->setRange(0, total);
    m_progress->setValue(written);
}
