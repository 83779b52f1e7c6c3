/*
 * Drives the message boxes that a test provokes, with no person at the keyboard. The constructor
 * starts a 10 ms timer, which keeps firing inside a box's modal loop. On each tick poll looks for
 * a visible TMessageForm among the top-level windows and takes the first queued answer. apply
 * records how the box looked into the seen list and then clicks, sends a key or closes it. Answers
 * from click, pressEscape, pressEnter or closeWindow must be queued before the code that shows the
 * box runs. A box with no answer left fails the test and is rejected, and answers left over fail
 * in the destructor.
 */
#include "tests/widgets/message_box_answerer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sorts the form's direct child buttons by x, so the names follow their order on screen rather
// than the order the children were created in; buttons nested deeper are not counted.
QStringList buttonNamesLeftToRight(const TMessageForm &form)
{
    QList<QPushButton *> buttons = form.findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
        [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
    QStringList names;
    for (const QPushButton *button : buttons)
        names << button->objectName();
    return names;
}

void sendKey(TMessageForm &form, int key)
{
    // The key goes to the focused child when there is one, so the box's own key handling sees it
    // as a real keystroke; otherwise it goes to the form.
    QWidget *target = form.focusWidget() ? form.focusWidget() : &form;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // The press may already have closed the box, for example Enter on a default button; the
    // release is then not delivered to the hidden form.
    if (form.isVisible())
        QCoreApplication::sendEvent(target, &release);
}

} // namespace

MessageBoxAnswerer::MessageBoxAnswerer(QObject *parent)
    : QObject(parent)
{
    // The timer keeps firing inside the nested event loop of a modal box, which is how an answer
    // reaches a box while the call under test is still blocked.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswerer::poll);
    m_timer.start();
}

MessageBoxAnswerer::~MessageBoxAnswerer()
{
    // Reported with ADD_FAILURE rather than thrown, because this runs in a destructor; for
    // example, two answers queued and one box shown reports 1.
    if (!m_pending.isEmpty())
        ADD_FAILURE() << m_pending.size()
                      << " message box answer(s) never used: fewer boxes appeared than expected";
}

MessageBoxAnswerer &MessageBoxAnswerer::click(int modalResult)
{
    // Only queues the answer; nothing happens until poll finds a visible box. Returning *this lets
    // answers be chained in the order the boxes will appear.
    m_pending.append({ Kind::Click, modalResult });
    return *this;
}

MessageBoxAnswerer &MessageBoxAnswerer::pressEscape()
{
    m_pending.append({ Kind::Escape, 0 });
    return *this;
}

MessageBoxAnswerer &MessageBoxAnswerer::pressEnter()
{
    m_pending.append({ Kind::Enter, 0 });
    return *this;
}

MessageBoxAnswerer &MessageBoxAnswerer::closeWindow()
{
    m_pending.append({ Kind::Close, 0 });
    return *this;
}

void MessageBoxAnswerer::poll()
{
    // Only the first visible message form found is handled on this tick.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *form = qobject_cast<TMessageForm *>(window);
        if (!form || !form->isVisible())
            continue;
        // Rejecting the unexpected box ends its modal loop, so the test goes on instead of waiting
        // forever.
        if (m_pending.isEmpty()) {
            ADD_FAILURE() << "unexpected message box: " << form->text().toStdString();
            form->reject();
            return;
        }
        apply(*form, m_pending.takeFirst());
        return; // one action per tick: the box's reaction settles first
    }
}

void MessageBoxAnswerer::apply(TMessageForm &form, const Answer &answer)
{
    // The snapshot is taken before the action, because clicking or closing can end the box and
    // change what these reads return.
    SeenBox seen;
    seen.caption = form.windowTitle();
    seen.text = form.text();
    seen.kind = form.kind();
    seen.buttonNames = buttonNamesLeftToRight(form);
    seen.defaultButton = form.defaultButton() ? form.defaultButton()->objectName() : QString();
    seen.cancelButton = form.cancelButton() ? form.cancelButton()->objectName() : QString();
    seen.hasIcon = form.findChild<QLabel *>(u"Image"_s) != nullptr;
    seen.helpContext = form.helpContext();
    seen.frameGeometry = form.frameGeometry();
    seen.clientSize = form.size();

    switch (answer.kind) {
    case Kind::Click:
        // A null button means no button answers that result; the box is then rejected so the test
        // cannot hang, and the record shows close.
        if (QPushButton *button = form.buttonForResult(answer.result)) {
            seen.action = u"click "_s + button->objectName();
            m_seen.append(seen);
            button->click();
        } else {
            seen.action = u"close"_s;
            m_seen.append(seen);
            ADD_FAILURE() << "the message box \"" << form.text().toStdString()
                          << "\" has no button with result " << answer.result;
            form.reject();
        }
        return;
    case Kind::Escape:
        seen.action = u"Escape"_s;
        m_seen.append(seen);
        sendKey(form, Qt::Key_Escape);
        return;
    case Kind::Enter:
        seen.action = u"Enter"_s;
        m_seen.append(seen);
        sendKey(form, Qt::Key_Return);
        return;
    case Kind::Close:
        seen.action = u"close"_s;
        m_seen.append(seen);
        // Goes through the window's close event, as the title-bar close box does, so the form
        // picks the result itself.
        form.close();
        return;
    }
}
