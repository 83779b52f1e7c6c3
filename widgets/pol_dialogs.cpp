/*
 * Builds modal message boxes laid out by hand in dialog units taken from the box font. The
 * constructor measures the text wrapped at half the primary screen's width, sizes the window
 * around an optional icon, the text and a centred row of buttons, and wires each button to close
 * the box with its modal result. The public functions create a form, optionally move it, attach it
 * to the current owner window and run exec(). A global help handler is copied into each box when
 * built; the Help button calls it instead of closing.
 */
#include "widgets/pol_dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Ties a button to the object name its push button gets, its standard caption (an ampersand marks
// the mnemonic) and the result it closes the box with.
struct ButtonInfo
{
    MessageButton button;
    const char16_t *name;
    const char16_t *caption;
    int result;
};

// Left-to-right order of the buttons in a box.
constexpr std::array<ButtonInfo, 11> kButtonInfo { {
    { MessageButton::Yes, u"Yes", u"&Tak", ModalResult::Yes },
    { MessageButton::No, u"No", u"&Nie", ModalResult::No },
    { MessageButton::OK, u"OK", u"OK", ModalResult::OK },
    { MessageButton::Cancel, u"Cancel", u"Anuluj", ModalResult::Cancel },
    { MessageButton::Abort, u"Abort", u"&Przerwij", ModalResult::Abort },
    { MessageButton::Retry, u"Retry", u"P&owtórz", ModalResult::Retry },
    { MessageButton::Ignore, u"Ignore", u"Z&ignoruj", ModalResult::Ignore },
    { MessageButton::All, u"All", u"&Wszystko", ModalResult::All },
    { MessageButton::NoToAll, u"NoToAll", u"N&ie na wszystkie", ModalResult::NoToAll },
    { MessageButton::YesToAll, u"YesToAll", u"T&ak na wszystkie", ModalResult::YesToAll },
    { MessageButton::Help, u"Help", u"Pomoc", ModalResult::None },
} };

constexpr int kIconSize = 32;

// Word breaks and tab expansion, the same for measuring and for painting the text.
constexpr int kTextFlags
    = int(Qt::AlignLeft) | int(Qt::AlignTop) | int(Qt::TextWordWrap) | int(Qt::TextExpandTabs);

// One handler for the whole program, created on first use; each box copies it when constructed, so
// SetPolHelpHandler does not reach boxes already built.
PolHelpHandler &installedHelpHandler()
{
    static PolHelpHandler handler;
    return handler;
}

// value * numerator / denominator rounded half away from zero, as the platform's
// MulDiv that dialog-unit conversions are defined with.
int mulDiv(int value, int numerator, int denominator)
{
    // Multiplies in 64 bits so the product of two ints cannot overflow. Example: mulDiv(50, 7, 4)
    // is (350 + 2) / 4 = 88 where plain division gives 87; mulDiv(-5, 1, 2) gives -3.
    const qint64 product = qint64(value) * numerator;
    const qint64 half = denominator / 2;
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

DialogUnits measureDialogUnits(const QFontMetrics &metrics)
{
    static const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
    // The horizontal unit is the width of all 52 letters divided by 52, truncated: 364 pixels give
    // 7.
    return { metrics.horizontalAdvance(letters) / 52, metrics.height() };
}

// CR LF and lone CR break lines as LF does.
QString normalizedLineBreaks(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

QString captionOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return u"Ostrzeżenie"_s;
    case MessageKind::Error:
        return u"Błąd"_s;
    case MessageKind::Information:
        return u"Informacja"_s;
    case MessageKind::Confirmation:
        return u"Potwierdzenie"_s;
    case MessageKind::Custom:
        return QGuiApplication::applicationDisplayName();
    }
    Q_UNREACHABLE();
    return {};
}

bool hasIcon(MessageKind kind)
{
    return kind != MessageKind::Custom;
}

QStyle::StandardPixmap iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case MessageKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageKind::Confirmation:
    case MessageKind::Custom:
        break;
    }
    // Confirmation gets the question icon; Custom falls through too, though hasIcon keeps it from
    // being drawn.
    return QStyle::SP_MessageBoxQuestion;
}

QRect screenGeometry()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    // Without a primary screen the box is sized and centred as for a 640 by 480 screen.
    return { 0, 0, 640, 480 };
}

// The message text, painted with exactly the flags it was measured with, so that the
// wrapped lines fill the rectangle the box was sized for.
class MessageText final : public QLabel
{
public:
    // QLabel keeps the text as given, while painting uses a copy with normalized line breaks, the
    // form the constructor measured.
    explicit MessageText(const QString &text, QWidget *parent)
        : QLabel(text, parent)
        , m_lines(normalizedLineBreaks(text))
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), kTextFlags, m_lines);
    }

private:
    QString m_lines;
};

} // namespace

namespace {

// The window a box is shown for: the window modal at the moment, else the active one,
// else a window the user sees.
QWidget *boxOwner()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // With no modal or active window, the first listed top-level window that is shown, not
    // minimized and not a tooltip or popup; null leaves the box without owner.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized() && window->windowType() != Qt::ToolTip
            && window->windowType() != Qt::Popup)
            return window;
    }
    return nullptr;
}

} // namespace

void SetPolHelpHandler(PolHelpHandler handler)
{
    installedHelpHandler() = std::move(handler);
}

// The box has no parent until showModally attaches it, and the help handler in force at this
// moment is copied into m_helpHandler.
TMessageForm::TMessageForm(const QString &text, MessageKind kind, MessageButtons buttons,
    const QMap<MessageButton, QString> &captions)
    : QDialog(nullptr,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_text(text)
    , m_kind(kind)
    , m_buttons(buttons)
    , m_helpHandler(installedHelpHandler())
{
    setObjectName(u"MessageForm"_s);
    // Blocks input to every other window while shown.
    setWindowModality(Qt::ApplicationModal);
    // The platform's message-box font, where its theme names one.
    setFont(QApplication::font("QMessageBox"));

    const QFontMetrics metrics(font());
    m_units = measureDialogUnits(metrics);
    // A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the
    // line height. With units 7 and 16: margins 14 and 16, spacings 18 and 20, buttons 88 by 28, 7
    // pixels apart.
    const int horzMargin = mulDiv(8, m_units.x, 4);
    const int vertMargin = mulDiv(8, m_units.y, 8);
    const int horzSpacing = mulDiv(10, m_units.x, 4);
    const int vertSpacing = mulDiv(10, m_units.y, 8);
    int buttonWidth = mulDiv(50, m_units.x, 4);
    // Only custom captions are measured, without the ampersand since it is not drawn; a caption
    // wider than the minimum widens every button, so all stay equally wide.
    for (const QString &caption : captions) {
        const int textWidth = metrics.horizontalAdvance(QString(caption).remove(u'&'));
        buttonWidth = std::max(buttonWidth, textWidth + 2 * horzMargin);
    }
    const int buttonHeight = mulDiv(14, m_units.y, 8);
    const int buttonSpacing = mulDiv(4, m_units.x, 4);

    const QRect screen = screenGeometry();
    // Zero height with word wrap lets the bounding rectangle grow to as many lines as the text
    // needs at half the screen's width.
    const QRect textRect
        = metrics.boundingRect(QRect(0, 0, screen.width() / 2, 0), kTextFlags, normalizedLineBreaks(text));
    int iconTextWidth = textRect.width();
    int iconTextHeight = textRect.height();
    // The icon sits left of the text, adding its width and a spacing, and the row is at least as
    // tall as the icon.
    if (hasIcon(kind)) {
        iconTextWidth += kIconSize + horzSpacing;
        iconTextHeight = std::max(iconTextHeight, kIconSize);
    }

    int buttonCount = 0;
    for (const ButtonInfo &info : kButtonInfo) {
        if (buttons.testFlag(info.button))
            ++buttonCount;
    }
    const int buttonGroupWidth
        = buttonCount > 0 ? buttonCount * buttonWidth + (buttonCount - 1) * buttonSpacing : 0;

    // Worked case: text 200 by 32 with an icon makes the row 250 wide, three buttons make 278, so
    // the box is 306 by 112 (32 + 28 + 20 + 2 × 16).
    const int clientWidth = std::max(iconTextWidth, buttonGroupWidth) + 2 * horzMargin;
    const int clientHeight = iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin;
    setFixedSize(clientWidth, clientHeight);
    move(screen.x() + screen.width() / 2 - clientWidth / 2,
        screen.y() + screen.height() / 2 - clientHeight / 2);

    setWindowTitle(captionOf(kind));

    if (hasIcon(kind)) {
        auto *image = new QLabel(this);
        image->setObjectName(u"Image"_s);
        image->setGeometry(horzMargin, vertMargin, kIconSize, kIconSize);
        image->setPixmap(style()->standardIcon(iconOf(kind), nullptr, this).pixmap(kIconSize, kIconSize));
    }

    auto *message = new MessageText(text, this);
    message->setObjectName(u"Message"_s);
    // Right-aligned in the icon-and-text row, which puts it at horzMargin, or after the icon and
    // its spacing: 250 + 14 − 200 = 64.
    message->setGeometry(
        iconTextWidth + horzMargin - textRect.width(), vertMargin, textRect.width(), textRect.height());

    // Enter goes to OK, else Yes, else Retry; when the set has none of them no button matches and
    // m_defaultButton stays null.
    const MessageButton defaultButton = buttons.testFlag(MessageButton::OK) ? MessageButton::OK
        : buttons.testFlag(MessageButton::Yes)                              ? MessageButton::Yes
                                                                            : MessageButton::Retry;
    // Escape and the close box answer Cancel, else No, else OK: a Yes/No box answers No (7), an OK
    // box answers OK (1).
    const MessageButton cancelButton = buttons.testFlag(MessageButton::Cancel) ? MessageButton::Cancel
        : buttons.testFlag(MessageButton::No)                                  ? MessageButton::No
                                                                               : MessageButton::OK;

    const int buttonTop = iconTextHeight + vertMargin + vertSpacing;
    // The buttons are centred as a group: in the worked case (306 − 278) / 2 puts the first at 14.
    int buttonLeft = (clientWidth - buttonGroupWidth) / 2;
    for (const ButtonInfo &info : kButtonInfo) {
        if (!buttons.testFlag(info.button))
            continue;
        auto *pushButton
            = new QPushButton(captions.value(info.button, QString::fromUtf16(info.caption)), this);
        pushButton->setObjectName(QString::fromUtf16(info.name));
        pushButton->setProperty("modalResult", info.result);
        pushButton->setGeometry(buttonLeft, buttonTop, buttonWidth, buttonHeight);
        buttonLeft += buttonWidth + buttonSpacing;

        if (info.button == MessageButton::Help) {
            // Help only calls the handler and leaves the box open, so its result 0 is never
            // returned.
            connect(pushButton, &QPushButton::clicked, this, &TMessageForm::requestHelp);
        } else {
            const int result = info.result;
            // Every other button closes the box with its own result, which exec() then returns.
            connect(pushButton, &QPushButton::clicked, this, [this, result] { done(result); });
        }
        if (info.button == defaultButton) {
            m_defaultButton = pushButton;
            pushButton->setDefault(true);
            pushButton->setFocus();
        }
        if (info.button == cancelButton) {
            m_cancelButton = pushButton;
            m_cancelResult = info.result;
        }
    }
}

TMessageForm::~TMessageForm() = default;

// Finds the button by the object name the constructor gave it; a button left out of the set was
// never created, so the search finds nothing.
QPushButton *TMessageForm::button(MessageButton which) const
{
    for (const ButtonInfo &info : kButtonInfo) {
        if (info.button == which)
            return findChild<QPushButton *>(QString::fromUtf16(info.name), Qt::FindDirectChildrenOnly);
    }
    return nullptr;
}

// Reads back the modalResult property set in the constructor; the first match among direct
// children is returned.
QPushButton *TMessageForm::buttonForResult(int result) const
{
    for (QPushButton *pushButton : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        if (pushButton->property("modalResult").toInt() == result)
            return pushButton;
    }
    return nullptr;
}

void TMessageForm::reject()
{
    // Without a cancel button only the close box gets here; a modal form closed that
    // way answers Cancel.
    done(m_cancelResult);
}

// With a cancel button, Escape reaches QDialog, which calls reject() and so answers that button's
// result; without one the key is swallowed and the box stays open.
void TMessageForm::keyPressEvent(QKeyEvent *event)
{
    // Escape answers only through a cancel button.
    if (!m_cancelButton && event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Does nothing when neither a global nor a per-box handler was set.
void TMessageForm::requestHelp() const
{
    if (m_helpHandler)
        m_helpHandler(m_helpContext);
}

std::unique_ptr<TMessageForm> CreatePolMessageForm(
    const QString &text, MessageKind kind, MessageButtons buttons)
{
    return std::make_unique<TMessageForm>(text, kind, buttons);
}

namespace {

int showModally(std::unique_ptr<TMessageForm> form, int x, int y)
{
    if (x >= 0)
        form->move(x, form->y());
    if (y >= 0)
        form->move(form->x(), y);

    // The box belongs to the window it speaks for: it stays above it and is no window of
    // its own, so closing it is never taken for closing the program's last window.
    if (QWidget *owner = boxOwner()) {
        const QPoint at = form->pos();
        // Passing the current flags keeps the form a dialog window rather than a child widget; the
        // position is saved and restored around the re-parenting.
        form->setParent(owner, form->windowFlags());
        form->move(at);
    }
    // The owner may go while the box is shown, and take the box with it.
    const QPointer<TMessageForm> shown(form.get());
    const int result = form->exec();
    // Once the owner has deleted the box, the pointer is only released, so the unique_ptr does not
    // delete it a second time.
    if (!shown)
        static_cast<void>(form.release());
    return result;
}

} // namespace

int PolMessageBoxAtHelp(const QString &text, MessageKind kind, MessageButtons buttons, int helpContext, int x,
    int y, const QString &helpFile)
{
    std::unique_ptr<TMessageForm> form = CreatePolMessageForm(text, kind, buttons);
    form->setHelpContext(helpContext);
    form->setHelpFile(helpFile);
    return showModally(std::move(form), x, y);
}

int PolMessageBoxCaptioned(const QString &text, MessageKind kind, MessageButtons buttons,
    const QMap<MessageButton, QString> &captions, int helpContext)
{
    // Constructed directly because CreatePolMessageForm takes no captions; this box is always
    // centred.
    auto form = std::make_unique<TMessageForm>(text, kind, buttons, captions);
    form->setHelpContext(helpContext);
    return showModally(std::move(form), -1, -1);
}

int PolMessageBoxAt(
    const QString &text, MessageKind kind, MessageButtons buttons, int helpContext, int x, int y)
{
    return PolMessageBoxAtHelp(text, kind, buttons, helpContext, x, y, QString());
}

int PolMessageBox(const QString &text, MessageKind kind, MessageButtons buttons, int helpContext)
{
    return PolMessageBoxAt(text, kind, buttons, helpContext, -1, -1);
}

int PolInfoBoxAt(const QString &text, int x, int y)
{
    // Every way of closing this box answers 1: OK is its only button, and Escape and the close box
    // reach it as the cancel button.
    return PolMessageBoxAt(text, MessageKind::Custom, MessageButtonSet::OK, 0, x, y);
}

int PolInfoBox(const QString &text)
{
    return PolInfoBoxAt(text, -1, -1);
}
