#include "shell/app_help.h"

#include "shell/help_book.h"
#include "shell/help_contexts.h"
#include "shell/help_window.h"
#include "shell/program_settings.h"
#include "widgets/help_context.h"
#include "widgets/pol_dialogs.h"

#include <QApplication>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

AppHelp::AppHelp(const QString &bookFolder, QObject *parent)
    : QObject(parent)
    , m_bookFolder(bookFolder)
{ }

AppHelp::~AppHelp() = default;

void AppHelp::watchHelpKey(QCoreApplication &app)
{
    app.installEventFilter(this);
}

QString AppHelp::noHelpMessage(const QString &siteAddress)
{
    return u"Nie można wyświetlić pomocy. Należy uruchomić \r\nplik (\"Hhupd.exe\" uaktualniający system) "
           u"dostępny na stronie "_s
        + siteAddress;
}

bool AppHelp::AppEventsHelp(int command, int data, bool &callHelp)
{
    if (command != kHelpContext)
        return false;
    callHelp = false;
    switch (HtmlHelpCall(kShowContextTopic, data)) {
    case kTopicNotShown:
        // The book opens at its start, without the topic.
        m_window->showTopic(m_window->book().contentsUrl());
        present();
        break;
    case kNoHelpBook:
        PolInfoBox(noHelpMessage(ProgramSiteAddress()));
        break;
    default:
        break;
    }
    return true;
}

void AppHelp::HelpContext(int context)
{
    bool callHelp = true;
    AppEventsHelp(kHelpContext, context, callHelp);
}

int AppHelp::HtmlHelpCall(int command, int data)
{
    if (!m_window) {
        std::optional<HelpBook> book = HelpBook::open(m_bookFolder);
        if (!book)
            return kNoHelpBook;
        m_window = std::make_unique<HelpWindow>(std::move(*book));
    }
    if (command != kShowContextTopic)
        return kTopicNotShown;
    const std::optional<QUrl> topic = m_window->book().topicUrl(data);
    if (!topic)
        return kTopicNotShown;
    m_window->showTopic(*topic);
    present();
    return kTopicShown;
}

void AppHelp::present()
{
    // A modal dialog blocks every window that is not its own; the help asked for from
    // one (F1, "Pomoc") comes over it as modal itself, and closing it leads back there.
    // Asked for from the help window itself, it stays as it is.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal != m_window.get()) {
        const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (m_window->windowModality() != wanted) {
            m_window->hide();
            m_window->setWindowModality(wanted);
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool AppHelp::eventFilter(QObject *watched, QEvent *event)
{
    // Only a widget's key event: the window system's window passes it on to the widget.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
        return false;
    const int context = HelpContextFor(static_cast<QWidget *>(watched));
    HelpContext(context != 0 ? context : HelpContexts::Contents);
    return true;
}
