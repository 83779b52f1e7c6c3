#include "grid/inplace_edit.h"

#include "grid/my_custom_grid.h"
#include "grid/text_entry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

TInplaceEdit::TInplaceEdit(TMyCustomGrid &grid)
    : QPlainTextEdit(grid.viewport())
    , m_grid(grid)
{
    hide();
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText && m_gridAlive)
            m_grid.editorTextChanged();
    });
}

TInplaceEdit::~TInplaceEdit() = default;

QString TInplaceEdit::Text() const
{
    QString text = toPlainText();
    text.replace(u'\n', kLineBreak);
    return text;
}

void TInplaceEdit::SetText(const QString &text)
{
    QString plain = text;
    plain.replace(kLineBreak, QStringLiteral("\n"));
    if (plain == toPlainText())
        return;
    setPlainText(plain);
}

void TInplaceEdit::UpdateContents()
{
    const QScopedValueRollback guard(m_settingText, true);
    SetText(m_grid.GetEditText(m_grid.Col(), m_grid.Row()));
}

void TInplaceEdit::Move(const QRect &cellRect)
{
    QRect rect = cellRect;
    AdjustRect(rect);
    if (rect == geometry())
        return;
    setGeometry(rect);
    BoundsChanged();
}

void TInplaceEdit::AdjustRect(QRect &) { }

void TInplaceEdit::BoundsChanged() { }

void TInplaceEdit::TypeChar(QChar key)
{
    QTextCursor cursor = textCursor();
    if (key.unicode() == TextEntry::kBackspace) {
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deletePreviousChar();
    } else {
        cursor.insertText(QString(key));
    }
    setTextCursor(cursor);
}

QString TInplaceEdit::TextOutsideSelection() const
{
    const QTextCursor cursor = textCursor();
    const QString text = toPlainText();
    return text.left(cursor.selectionStart()) + text.mid(cursor.selectionEnd());
}

int TInplaceEdit::CaretLineLengthOutsideSelection() const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(cursor.position());
    const int blockStart = block.position();
    const int blockEnd = blockStart + block.length() - 1;
    const int selectedHere = std::max(
        0, std::min(cursor.selectionEnd(), blockEnd) - std::max(cursor.selectionStart(), blockStart));
    return block.length() - 1 - selectedHere;
}

void TInplaceEdit::SendToGrid(QKeyEvent *event)
{
    m_grid.editorKeyEvent(event);
}

bool TInplaceEdit::gridKeyPress(QChar &key)
{
    m_grid.KeyPress(key);
    return !key.isNull() && isVisible();
}

bool TInplaceEdit::isModifying(const QKeyEvent &event) const
{
    if (event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Paste)
        || event.matches(QKeySequence::Delete) || event.matches(QKeySequence::Undo)
        || event.matches(QKeySequence::Redo))
        return true;
    return event.key() == Qt::Key_Delete;
}

void TInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    if (!m_gridAlive)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        SendToGrid(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(modifiers & Qt::AltModifier))
            SendToGrid(event);
        return;
    case Qt::Key_Escape:
        m_grid.editorCancelled();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QChar key((modifiers & Qt::ControlModifier) ? TextEntry::kLineFeed : TextEntry::kEnter);
        if (!gridKeyPress(key))
            return;
        // Left to the editor: a new line within the cell.
        if (!isReadOnly() && m_grid.CanEditModify())
            textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    default:
        break;
    }
    const QString text = event->text();
    const bool typed = event->key() == Qt::Key_Backspace || (text.size() == 1 && text[0].isPrint());
    if (typed) {
        QChar key = event->key() == Qt::Key_Backspace ? QChar(TextEntry::kBackspace) : text[0];
        if (!gridKeyPress(key))
            return;
        if (isReadOnly() || !m_grid.CanEditModify()) {
            QApplication::beep();
            return;
        }
    } else if (isModifying(*event) && (isReadOnly() || !m_grid.CanEditModify())) {
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TInplaceEdit::insertFromMimeData(const QMimeData *source)
{
    // A paste is typing too: every character passes the grid's rules.
    if (!source->hasText() || isReadOnly() || !m_grid.CanEditModify())
        return;
    for (const QChar c : source->text()) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            continue;
        QChar key = c;
        if (gridKeyPress(key))
            TypeChar(key);
    }
}

void TInplaceEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_gridAlive)
        m_grid.focusMaybeLeft(event->reason());
}
