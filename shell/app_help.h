#pragma once

#include <QObject>
#include <QString>

#include <memory>

class HelpWindow;
class QCoreApplication;

// The application's help: every request for help by context number comes here (the
// help contents menu item, F1 in any window, the "Pomoc" button of the message boxes)
// and is shown in the program's help window, at the page the help book maps the number
// to. The book is looked for beside the program when help is first asked for, and again
// at every request until it is found.
class AppHelp final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppHelp)

public:
    // The platform's help commands that the program uses.
    static constexpr int kHelpContext = 1; // a help event: show the topic of a context number
    static constexpr int kShowContextTopic = 15; // a viewer command: the same

    // What HtmlHelpCall answers besides a shown topic.
    static constexpr int kTopicNotShown = 0;
    static constexpr int kNoHelpBook = 1;
    static constexpr int kTopicShown = 2;

    // `bookFolder`: where the help book is looked for.
    explicit AppHelp(const QString &bookFolder, QObject *parent = nullptr);
    ~AppHelp() override;

    // F1 in any window of the application asks for help at the context of the focused
    // control (or of its window); where none carries one, at the contents.
    void watchHelpKey(QCoreApplication &app);

    // The application's help event. Handles only kHelpContext (returns false for the
    // rest, leaving `callHelp` as it is): shows the topic of `data`, the contents where
    // the book has no such topic, or tells the user where to get help when no book is
    // found. `callHelp` becomes false: there is no other help to call.
    bool AppEventsHelp(int command, int data, bool &callHelp);

    // Asks for help at a context number, as the application does.
    void HelpContext(int context);

    // Shows a topic in the help window: kNoHelpBook when the book is not found,
    // kTopicNotShown when it has no page for the context, kTopicShown otherwise.
    int HtmlHelpCall(int command, int data);

    // The help window, once help has been shown.
    HelpWindow *helpWindow() const { return m_window.get(); }
    QString bookFolder() const { return m_bookFolder; }

    // The notice shown when there is no help book.
    static QString noHelpMessage(const QString &siteAddress);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present();

    QString m_bookFolder;
    std::unique_ptr<HelpWindow> m_window;
};
