/*
 * Sets the list up as a frameless tool-tip window that never takes the focus, and adds type-ahead
 * search. Printable keys build a prefix, and the first item that starts with it, ignoring case,
 * becomes current. A pause longer than kSearchPauseMs starts a new prefix. Mouse releases are
 * reported to OnMouseUp with whether they fell inside the list.
 */
#include "grid/popup_listbox.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>

TPopupListbox::TPopupListbox(QWidget *owner)
    : QListWidget(owner)
    , m_clock([] { return QDeadlineTimer::current().deadline(); })
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    hide();
}

TPopupListbox::~TPopupListbox() = default;

int TPopupListbox::ItemHeight() const
{
    // Zero or less means automatic: the font height plus 2, so a 16-pixel font gives 18.
    return m_itemHeight > 0 ? m_itemHeight : fontMetrics().height() + 2;
}

void TPopupListbox::SetItemHeight(int height)
{
    m_itemHeight = height;
}

void TPopupListbox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Backspace and Escape only reset the search; they are accepted here and never reach the list.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape) {
        m_search.clear();
        event->accept();
        return;
    }
    if (text.size() != 1 || !text[0].isPrint()) {
        QListWidget::keyPressEvent(event);
        return;
    }
    const qint64 now = m_clock();
    // Keys at 1000 and 3500 ms are 2500 ms apart, more than 2000, so the second key starts a new
    // search.
    if (now - m_lastKeyTime > kSearchPauseMs)
        m_search.clear();
    m_lastKeyTime = now;
    // At 32 characters further letters are dropped, but the search still runs with the prefix it
    // has.
    if (m_search.size() < kMaxSearch)
        m_search += text;
    // When no item matches, the current row stays as it was.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(m_search, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            break;
        }
    }
    event->accept();
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    if (OnMouseUp)
        OnMouseUp(rect().contains(event->position().toPoint()));
}
