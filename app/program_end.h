#pragma once

#include <QObject>

class QApplication;
class QWidget;

// Decides, in one place, when the program ends: when its main window closes ("Wyjście",
// "Koniec pracy z programem" or the window's own close box), and at no other time. Qt
// would end it when the last window the user sees closes; while the material base window
// stands in the hidden main window's place, that last window can be any box shown from
// it, and an OK would end the program with the clerk's work.
class ProgramEnd final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramEnd)

public:
    ProgramEnd(QApplication &app, QWidget &mainWindow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_mainWindow;
};
