/*
 * A plain-text editor placed on the grid's viewport that edits the current cell. UpdateContents
 * loads the cell's text and mask from the grid under the m_settingText guard. After that, each
 * textChanged calls the grid's editorTextChanged, which stores Text() into the cell at once.
 * keyPressEvent sends movement keys back to the grid. Typed characters and pasted text pass the
 * grid's KeyPress first, and masked cells are changed only through EditMask's type and erase. Once
 * GridDestroyed clears m_gridAlive, the editor stops calling into the grid.
 */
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
    // Starts hidden; the grid shows it from ShowEditor once it has a cell.
    hide();
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No wrapping and no scroll bars: the editor is the size of its cell, and TMojEdytor turns
    // wrapping back on for columns of several lines.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Suppressed while UpdateContents loads a cell, so loading never writes back into the
        // cell, and after the grid is gone.
        if (!m_settingText && m_gridAlive)
            m_grid.editorTextChanged();
    });
}

TInplaceEdit::~TInplaceEdit() = default;

QString TInplaceEdit::Text() const
{
    // With a mask, the mask turns the shown text back into the cell's text; masked editing holds
    // one line, so no line breaks are converted.
    if (!m_mask.isEmpty())
        return m_mask.cellText(toPlainText());
    QString text = toPlainText();
    // The widget holds LF breaks and the cell holds CR LF; for example, "a" LF "b" becomes "a" CR
    // LF "b".
    text.replace(u'\n', kLineBreak);
    return text;
}

void TInplaceEdit::SetText(const QString &text)
{
    QString plain = text;
    plain.replace(kLineBreak, QStringLiteral("\n"));
    // Leaving an equal text alone keeps the caret and selection and emits no textChanged.
    if (plain == toPlainText())
        return;
    setPlainText(plain);
}

void TInplaceEdit::UpdateContents()
{
    // The rollback restores m_settingText on every exit, including an exception from GetEditText.
    const QScopedValueRollback guard(m_settingText, true);
    const QString text = m_grid.GetEditText(m_grid.Col(), m_grid.Row());
    // The mask is rebuilt for each cell loaded, with the editor's locale.
    m_mask = EditMask(m_grid.GetEditMask(m_grid.Col(), m_grid.Row()), locale());
    SetText(m_mask.isEmpty() ? text : m_mask.shownText(text));
}

void TInplaceEdit::Move(const QRect &cellRect)
{
    QRect rect = cellRect;
    // The rectangle is compared after the subclass adjusts it, so BoundsChanged runs only when the
    // geometry really changes.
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
    // With a mask, Backspace erases backwards through it and any other character is offered to it;
    // the mask decides what changes.
    if (!m_mask.isEmpty()) {
        if (key.unicode() == TextEntry::kBackspace)
            eraseMasked(true);
        else
            typeMasked(key);
        return;
    }
    QTextCursor cursor = textCursor();
    if (key.unicode() == TextEntry::kBackspace) {
        // Without a mask, Backspace removes the selection if there is one, otherwise the character
        // before the caret.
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
    // For example, "abcdef" with "cd" selected (start 2, end 4) gives "abef".
    return text.left(cursor.selectionStart()) + text.mid(cursor.selectionEnd());
}

int TInplaceEdit::CaretLineLengthOutsideSelection() const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(cursor.position());
    const int blockStart = block.position();
    // block.length() counts the block's separator, so the end is one less. For "hello" at position
    // 0 (length 6), blockEnd is 5. A selection from 3 into the next line overlaps 2 characters
    // here, so the result is 3.
    const int blockEnd = blockStart + block.length() - 1;
    const int selectedHere = std::max(
        0, std::min(cursor.selectionEnd(), blockEnd) - std::max(cursor.selectionStart(), blockStart));
    return block.length() - 1 - selectedHere;
}

void TInplaceEdit::showMasked(const EditMask::Edit &edit)
{
    // The document is replaced only when the text differs, so a move of the caret alone causes no
    // textChanged and no write into the cell.
    if (edit.text != toPlainText()) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.insertText(edit.text);
    }
    QTextCursor cursor = textCursor();
    // The caret is clamped to the new text's length.
    cursor.setPosition(std::min(edit.caret, int(edit.text.size())));
    setTextCursor(cursor);
}

void TInplaceEdit::typeMasked(QChar key)
{
    const QTextCursor cursor = textCursor();
    const std::optional<EditMask::Edit> edit
        = m_mask.type(toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), key);
    // A key the mask refuses leaves the text as it was and beeps.
    if (!edit) {
        QApplication::beep();
        return;
    }
    showMasked(*edit);
}

void TInplaceEdit::eraseMasked(bool backwards)
{
    const QTextCursor cursor = textCursor();
    showMasked(m_mask.erase(toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), backwards));
}

void TInplaceEdit::SendToGrid(QKeyEvent *event)
{
    m_grid.editorKeyEvent(event);
}

bool TInplaceEdit::gridKeyPress(QChar &key)
{
    m_grid.KeyPress(key);
    // False both when KeyPress used the key up (nulled it) and when it hid the editor, as Enter
    // does when it closes editing.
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
    // Once the grid is gone, keys are dropped entirely.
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
        // Alt with Tab is neither sent to the grid nor typed.
        if (!(modifiers & Qt::AltModifier))
            SendToGrid(event);
        return;
    case Qt::Key_Escape:
        // The grid restores the text the cell had when editing began and hides the editor.
        m_grid.editorCancelled();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Ctrl+Enter is offered as a line feed. The grid's KeyPress uses a plain Enter up to close
        // the editor, except with goAlwaysShowEditor, where it comes back unchanged and becomes a
        // new line below.
        QChar key((modifiers & Qt::ControlModifier) ? TextEntry::kLineFeed : TextEntry::kEnter);
        if (!gridKeyPress(key))
            return;
        // An Enter left to the editor: a new line within the cell. A line feed the grid
        // did not take (Ctrl+Enter in a cell of one line) does nothing.
        if (key.unicode() == TextEntry::kEnter && m_mask.isEmpty() && !isReadOnly() && m_grid.CanEditModify())
            textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    default:
        break;
    }
    const QString text = event->text();
    // Typing means Backspace or exactly one printable character; anything else is a command for
    // the base editor.
    const bool typed = event->key() == Qt::Key_Backspace || (text.size() == 1 && text[0].isPrint());
    if (typed) {
        QChar key = event->key() == Qt::Key_Backspace ? QChar(TextEntry::kBackspace) : text[0];
        if (!gridKeyPress(key))
            return;
        // The grid saw the key first; only then are a read-only editor and the grid's
        // CanEditModify checked, with a beep on refusal.
        if (isReadOnly() || !m_grid.CanEditModify()) {
            QApplication::beep();
            return;
        }
        // Masked typing goes through TypeChar; unmasked typing falls through to the base editor,
        // which inserts the character.
        if (!m_mask.isEmpty()) {
            TypeChar(key);
            return;
        }
    } else if (isModifying(*event) && (isReadOnly() || !m_grid.CanEditModify())) {
        return;
    } else if (isModifying(*event) && !m_mask.isEmpty()) {
        // Places are blanked, never removed: the literals stay where the mask has them.
        if (event->matches(QKeySequence::Cut)) {
            copy();
            eraseMasked(false);
        } else if (event->matches(QKeySequence::Paste)) {
            // Paste reaches insertFromMimeData, which types each character through the grid and
            // the mask.
            paste();
        } else if (event->key() == Qt::Key_Delete || event->matches(QKeySequence::Delete)) {
            eraseMasked(false);
        }
        return;
    }
    // Everything else, including unmasked typed characters, is handled by the base editor.
    QPlainTextEdit::keyPressEvent(event);
}

void TInplaceEdit::insertFromMimeData(const QMimeData *source)
{
    // A paste is typing too: every character passes the grid's rules.
    if (!source->hasText() || isReadOnly() || !m_grid.CanEditModify())
        return;
    // Line breaks and tabs are dropped, so multi-line text pastes as one line. Each other
    // character goes through KeyPress, and only the ones it leaves are typed.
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
    // The base handler runs first; the grid then decides from where the focus went whether it left
    // the grid altogether.
    QPlainTextEdit::focusOutEvent(event);
    if (m_gridAlive)
        m_grid.focusMaybeLeft(event->reason());
}
