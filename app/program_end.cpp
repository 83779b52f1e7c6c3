#include "app/program_end.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

ProgramEnd::ProgramEnd(QApplication &app, QWidget &mainWindow)
    : m_mainWindow(mainWindow)
{
    app.setQuitOnLastWindowClosed(false);
    mainWindow.installEventFilter(this);
}

bool ProgramEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_mainWindow && event->type() == QEvent::Close) {
        // Whether the window let itself be closed is known once the close is handled: a
        // window that said no is still shown.
        QTimer::singleShot(0, this, [this] {
            if (!m_mainWindow.isVisible())
                QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, event);
}
