#pragma once

#include "widgets/pol_dialogs.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

// Answers, without a person, the message boxes that the code under test shows: the
// answers are queued before the call and used one per box (or one per action, for
// "Pomoc" that keeps the box open), in order. A box that appears with no answer left
// is a test failure and is closed at once, so that no test hangs on a forgotten box;
// answers still queued when the answerer is destroyed are a failure too.
//
//     MessageBoxAnswerer answerer;
//     answerer.click(ModalResult::Yes);
//     window.btnUtworzBazeClick();
//     EXPECT_EQ(answerer.seen().at(0).text, u"Przerwać eksport ?"_s);
class MessageBoxAnswerer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBoxAnswerer)

public:
    // How a box looked when it was answered.
    struct SeenBox
    {
        QString caption;
        QString text;
        MessageKind kind = MessageKind::Custom;
        QStringList buttonNames; // left to right: "Yes", "No", ...
        QString defaultButton; // name, empty without one
        QString cancelButton; // name, empty without one
        bool hasIcon = false;
        int helpContext = 0;
        QRect frameGeometry; // with the window frame, where the platform draws one
        QSize clientSize;
        QString action; // what the answerer did: "click Yes", "Escape", "Enter", "close"
    };

    explicit MessageBoxAnswerer(QObject *parent = nullptr);
    ~MessageBoxAnswerer() override;

    // Clicks the button whose modal result is given (0 is "Pomoc").
    MessageBoxAnswerer &click(int modalResult);
    MessageBoxAnswerer &pressEscape();
    MessageBoxAnswerer &pressEnter();
    // The window's close box.
    MessageBoxAnswerer &closeWindow();

    const QList<SeenBox> &seen() const { return m_seen; }
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    enum class Kind
    {
        Click,
        Escape,
        Enter,
        Close
    };
    struct Answer
    {
        Kind kind;
        int result;
    };

    void poll();
    void apply(TMessageForm &form, const Answer &answer);

    QList<Answer> m_pending;
    QList<SeenBox> m_seen;
    QTimer m_timer;
};
