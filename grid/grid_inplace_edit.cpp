/*
 * Adds a side button and an optional drop-down list to the grid's editor. UpdateContents picks the
 * button style from the current column's EditStyle. setButtonStyle reserves a right viewport
 * margin, places the Button child and, the first time a pick list is asked for, creates the
 * TPopupListbox. Button only paints through paintButton and passes mouse events to buttonPressed,
 * buttonMoved and buttonReleased, which share m_tracking and m_pressed with CloseUp. DropDown
 * fills and places the list, and CloseUp hides it and can copy the chosen item into the text;
 * keys, a focus loss and hiding all go through CloseUp.
 */
#include "grid/grid_inplace_edit.h"

#include "grid/popup_listbox.h"
#include "grid/sort_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

// The button at the editor's right edge; it draws and reports, the editor decides.
class TGridInplaceEdit::Button final : public QWidget
{
public:
    explicit Button(TGridInplaceEdit &editor)
        : QWidget(&editor)
        , m_editor(editor)
    {
        setCursor(Qt::ArrowCursor);
        // Stays hidden until a style with a button is set.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_editor.paintButton(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_editor.buttonPressed();
        // The press is accepted so that it does not go on to the editor.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        m_editor.buttonMoved(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_editor.buttonReleased(event->globalPosition().toPoint(), event->button());
    }
    // A double click on the button is no second click.
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }

private:
    TGridInplaceEdit &m_editor;
};

// The button width is the style's scroll bar extent.
TGridInplaceEdit::TGridInplaceEdit(TSortGrid &grid)
    : TMojEdytor(grid)
    , m_buttonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent))
    , m_button(new Button(*this))
{ }

TGridInplaceEdit::~TGridInplaceEdit() = default;

QRect TGridInplaceEdit::ButtonRect() const
{
    return { width() - m_buttonWidth, 0, m_buttonWidth, height() };
}

void TGridInplaceEdit::UpdateContents()
{
    const int colAbs = SortGrid().VisibleToAbs(SortGrid().Col());
    // The visible column is mapped to an absolute one, and a negative result means style 0.
    // EditStyle 2 gives an ellipsis, 3 a pick list, and anything else no button.
    const quint8 editStyle = colAbs >= 0 ? SortGrid().ColumnProps(colAbs).EditStyle : 0;
    setButtonStyle(editStyle == 2 ? bsEllipsis : editStyle == 3 ? bsPickList : bsNoButton);
    TMojEdytor::UpdateContents();
}

void TGridInplaceEdit::setButtonStyle(quint8 style)
{
    if (style == bsPickList && !m_pickList) {
        m_pickList = new TPopupListbox(this);
        // The list reports a mouse release, and the callback closes it, accepting only when the
        // release was inside.
        m_pickList->OnMouseUp = [this](bool inside) { CloseUp(inside); };
    }
    if (style == m_buttonStyle)
        return;
    // Changing style first closes any open list without accepting.
    CloseUp(false);
    m_buttonStyle = style;
    // The right margin keeps the text from running under the button.
    setViewportMargins(0, 0, style == bsNoButton ? 0 : m_buttonWidth, 0);
    m_button->setGeometry(ButtonRect());
    m_button->setVisible(style != bsNoButton);
    m_button->update();
}

void TGridInplaceEdit::resizeEvent(QResizeEvent *event)
{
    TMojEdytor::resizeEvent(event);
    m_button->setGeometry(ButtonRect());
}

void TGridInplaceEdit::paintButton(QPainter &painter)
{
    const QRect r = m_button->rect();
    QStyleOptionButton option;
    option.initFrom(m_button);
    option.rect = r;
    option.state |= m_pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, m_button);
    const int shift = m_pressed ? 1 : 0;
    if (m_buttonStyle == bsEllipsis) {
        // Each dot's side is an eighth of the button width, at least 1. Example: a width of 16
        // gives side 2, and the dots sit at -4, 0 and +4 pixels from the middle.
        const int side = m_buttonWidth <= 7 ? 1 : m_buttonWidth / 8;
        const QPoint middle = r.center() + QPoint(shift, shift);
        for (const int dx : { -2 * side, 0, 2 * side })
            painter.fillRect(
                QRect(middle.x() + dx - side / 2 - 1, middle.y() - side / 2 - 1, side, side), Qt::black);
    } else if (m_buttonStyle == bsPickList) {
        QStyleOption arrow;
        arrow.initFrom(m_button);
        // The arrow is inset by 3 pixels and moves 1 pixel down and right while pressed.
        arrow.rect = r.adjusted(3 + shift, 3 + shift, -3 + shift, -3 + shift);
        // The arrow is greyed out while no list exists.
        if (!m_pickList)
            arrow.state &= ~QStyle::State_Enabled;
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, m_button);
    }
}

// ---- the drop-down list --------------------------------------------------------------------

void TGridInplaceEdit::DropDown()
{
    if (m_listVisible || !m_pickList)
        return;
    TSortGrid &grid = SortGrid();
    TPopupListbox &list = *m_pickList;
    list.setFont(grid.font());
    QPalette colours = list.palette();
    colours.setColor(QPalette::Base, grid.Color());
    list.setPalette(colours);
    // Without the callback, the list keeps its previous items.
    if (grid.OnPicklistDropdown) {
        QStringList items;
        grid.OnPicklistDropdown(*this, grid.Col(), grid.Row(), items);
        list.clear();
        list.addItems(items);
    }
    const int itemHeight = list.ItemHeight();
    const QFontMetrics fm(list.font());
    int widest = 0;
    for (int i = 0; i < list.count(); ++i) {
        list.item(i)->setSizeHint(QSize(1, itemHeight));
        // Each item's width allows 10 pixels beyond its text.
        widest = std::max(widest, fm.horizontalAdvance(list.item(i)->text()) + 10);
    }
    // Shows at most DropDownRows items, with a vertical scroll bar only when there are more, and
    // the bar's width is then added.
    const int rows = std::min(list.count(), grid.DropDownRows());
    const int frame = 2 * list.frameWidth();
    const bool scrolls = list.count() > rows;
    const int scrollBar = scrolls ? list.style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    list.setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Example: 12 items, DropDownRows 8, item height 16 and frame width 1 give 8*16 + 2 = 130. An
    // empty list is still one row tall.
    const int height = std::max(1, rows) * itemHeight + frame;
    // Never narrower than the editor.
    const int width = std::max(this->width(), widest + frame + scrollBar);
    list.clearSelection();
    // No item is current, so closing before anything is picked yields no item.
    list.setCurrentRow(-1);

    QPoint topLeft = mapToGlobal(QPoint(0, this->height()));
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    // When the list would pass the bottom of the screen's available area, it opens above the
    // editor instead.
    if (screenArea.isValid() && topLeft.y() + height > screenArea.bottom() + 1)
        topLeft.setY(mapToGlobal(QPoint(0, 0)).y() - height);
    list.setGeometry(QRect(topLeft, QSize(width, height)));
    list.show();
    list.raise();
    m_listVisible = true;
    // Focus stays in the editor, whose keyPressEvent passes keys on to the open list.
    setFocus(Qt::OtherFocusReason);
}

void TGridInplaceEdit::CloseUp(bool accept)
{
    if (!m_listVisible)
        return;
    // The current item is read before the list is hidden.
    QListWidgetItem *item = m_pickList->currentItem();
    const QString value = item ? item->text() : QString();
    m_pickList->hide();
    m_listVisible = false;
    m_tracking = false;
    m_pressed = false;
    m_button->update();
    // The text changes only when accepting, when an item is current, and when the grid still
    // exists and allows a change.
    if (accept && item && GridAlive() && SortGrid().CanEditModify()) {
        SetText(value);
        selectAll();
    }
}

// ---- mouse on the button -------------------------------------------------------------------

void TGridInplaceEdit::buttonPressed()
{
    // A press while the list is open closes it without accepting.
    if (m_listVisible) {
        CloseUp(false);
        return;
    }
    m_tracking = true;
    m_pressed = true;
    m_button->update();
    // A pick list opens on the press, and the ellipsis acts only on the release.
    if (m_buttonStyle == bsPickList)
        DropDown();
}

void TGridInplaceEdit::buttonMoved(const QPoint &globalPos)
{
    if (!m_tracking)
        return;
    // While tracking, the pressed look follows whether the mouse is over the button.
    const bool over = m_button->rect().contains(m_button->mapFromGlobal(globalPos));
    if (over != m_pressed) {
        m_pressed = over;
        m_button->update();
    }
    // Dragging from the button into the list picks what the mouse is over.
    if (m_listVisible) {
        const QPoint inList = m_pickList->viewport()->mapFromGlobal(globalPos);
        if (m_pickList->viewport()->rect().contains(inList)) {
            if (QListWidgetItem *item = m_pickList->itemAt(inList))
                m_pickList->setCurrentItem(item);
        }
    }
}

void TGridInplaceEdit::buttonReleased(const QPoint &globalPos, Qt::MouseButton button)
{
    // Saved before the reset, so the ellipsis fires only when the release happens over the button.
    const bool wasPressed = m_pressed;
    m_tracking = false;
    if (m_listVisible) {
        const QPoint inList = m_pickList->viewport()->mapFromGlobal(globalPos);
        // A release over the list accepts the item under the mouse. A release elsewhere leaves the
        // list open.
        if (m_pickList->viewport()->rect().contains(inList)) {
            if (QListWidgetItem *item = m_pickList->itemAt(inList))
                m_pickList->setCurrentItem(item);
            CloseUp(true);
            return;
        }
    }
    m_pressed = false;
    m_button->update();
    if (button == Qt::LeftButton && m_buttonStyle == bsEllipsis && wasPressed)
        ellipsisClicked();
}

void TGridInplaceEdit::ellipsisClicked()
{
    TSortGrid &grid = SortGrid();
    if (grid.OnElippsisClicked)
        grid.OnElippsisClicked(grid, grid.Col(), grid.Row());
}

// ---- keys and focus ------------------------------------------------------------------------

bool TGridInplaceEdit::dropDownKeys(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Return, Enter and Escape close an open list, and Escape discards the choice. Alt+Up and
    // Alt+Down toggle the list. Without Alt, the arrows go to the list or the editor.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        if (!m_listVisible || alt)
            return false;
        CloseUp(event->key() != Qt::Key_Escape);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!alt)
            return false;
        if (m_listVisible)
            CloseUp(true);
        else
            DropDown();
        return true;
    default:
        return false;
    }
}

void TGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ctrl+Enter does what a click on the ellipsis button does.
    if (m_buttonStyle == bsEllipsis && enter && (modifiers & Qt::ControlModifier)) {
        ellipsisClicked();
        return;
    }
    if (m_buttonStyle == bsPickList) {
        if (dropDownKeys(event))
            return;
        // While the list is open, all other keys go to it, so the arrows move its current item.
        if (m_listVisible) {
            QApplication::sendEvent(m_pickList, event);
            return;
        }
    }
    if (isReadOnly() && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        // Nothing to move the caret over for: the arrows move between cells.
        SortGrid().MoveToNeighbourCell(event->key() == Qt::Key_Right);
        return;
    }
    TMojEdytor::keyPressEvent(event);
}

void TGridInplaceEdit::focusInEvent(QFocusEvent *event)
{
    // Once the grid is gone, only the plain text edit handles the focus.
    if (!GridAlive()) {
        QPlainTextEdit::focusInEvent(event);
        return;
    }
    const TTextOptions options = SortGrid().CurrentTextOptions();
    // Read-only is set again from the current cell's options on every focus-in.
    setReadOnly(options.ViewOnly || options.ReadOnly);
    if (isReadOnly()) {
        // No caret and no format refresh: the cell is only looked at.
        QPlainTextEdit::focusInEvent(event);
        return;
    }
    TMojEdytor::focusInEvent(event);
}

void TGridInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    // A focus loss for PopupFocusReason leaves the list open, and any other focus loss closes it
    // without accepting.
    if (event->reason() != Qt::PopupFocusReason)
        CloseUp(false);
    TMojEdytor::focusOutEvent(event);
}

void TGridInplaceEdit::hideEvent(QHideEvent *event)
{
    CloseUp(false);
    TMojEdytor::hideEvent(event);
}
