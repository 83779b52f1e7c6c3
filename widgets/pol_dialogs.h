#pragma once

// The Polish modal message boxes: every question and notice of the program's own code.
// A box is built for each call, sized to its text in dialog units, centred on the
// screen, shown modally over the whole application and destroyed; the call returns
// the modal result of the button that closed it.

#include <QDialog>
#include <QFlags>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// Decides the caption and the icon of a box.
enum class MessageKind
{
    Warning = 0,
    Error = 1,
    Information = 2,
    Confirmation = 3,
    Custom = 4,
};

// Bit n of a button set stands for the button laid out n-th from the left.
enum class MessageButton : unsigned
{
    Yes = 1u << 0,
    No = 1u << 1,
    OK = 1u << 2,
    Cancel = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    All = 1u << 7,
    NoToAll = 1u << 8,
    YesToAll = 1u << 9,
    Help = 1u << 10,
};
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

// The button sets the program uses (values 3, 4 and 11).
namespace MessageButtonSet {
inline constexpr MessageButtons YesNo = MessageButton::Yes | MessageButton::No;
inline constexpr MessageButtons OK = MessageButtons(MessageButton::OK);
inline constexpr MessageButtons YesNoCancel = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
} // namespace MessageButtonSet

// What the boxes return: the modal result of the button that closed them.
namespace ModalResult {
inline constexpr int None = 0; // the Help button's: it does not close the box
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
inline constexpr int All = 8;
inline constexpr int NoToAll = 9;
inline constexpr int YesToAll = 10;
} // namespace ModalResult

// Receives the help requests of the boxes' "Pomoc" button, with the box's help context.
using PolHelpHandler = std::function<void(int helpContext)>;

// Routes the help requests of every box created from now on, as the application's help
// event does; an empty handler (the default) ignores them.
void SetPolHelpHandler(PolHelpHandler handler);

// Horizontal and vertical dialog units of a font, in pixels.
struct DialogUnits
{
    int x = 0; // average width of the letters A..Z and a..z
    int y = 0; // height of a text line
};

// One message box. Built complete by its constructor: font, size, position, caption,
// icon ("Image"), text ("Message") and buttons named after their MessageButton.
class TMessageForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMessageForm)

public:
    // `captions` gives some buttons other captions than their standard ones; the buttons
    // then grow to the longest caption.
    explicit TMessageForm(const QString &text, MessageKind kind, MessageButtons buttons,
        const QMap<MessageButton, QString> &captions = {});
    ~TMessageForm() override;

    MessageKind kind() const { return m_kind; }
    MessageButtons buttons() const { return m_buttons; }
    QString text() const { return m_text; }
    DialogUnits dialogUnits() const { return m_units; }

    int helpContext() const { return m_helpContext; }
    void setHelpContext(int helpContext) { m_helpContext = helpContext; }
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &helpFile) { m_helpFile = helpFile; }
    // Replaces, for this box only, the handler given by SetPolHelpHandler.
    void setHelpHandler(PolHelpHandler handler) { m_helpHandler = std::move(handler); }

    // The button of the set, or null when the set lacks it.
    QPushButton *button(MessageButton which) const;
    // The button whose modal result is `result` (0 finds "Pomoc"), or null.
    QPushButton *buttonForResult(int result) const;
    // Answers Enter; null when the set has none of OK, Yes and Retry.
    QPushButton *defaultButton() const { return m_defaultButton; }
    // Answers Escape and the close box; null when the set has none of Cancel, No and OK.
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Escape and the close box end here: the cancel button's result.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void requestHelp() const;

    QString m_text;
    MessageKind m_kind;
    MessageButtons m_buttons;
    DialogUnits m_units;
    int m_helpContext = 0;
    QString m_helpFile;
    PolHelpHandler m_helpHandler;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    int m_cancelResult = ModalResult::Cancel;
};

// A new box, owned by the caller, not yet shown.
std::unique_ptr<TMessageForm> CreatePolMessageForm(
    const QString &text, MessageKind kind, MessageButtons buttons);

// Show a box modally and return its modal result. A negative X or Y keeps the centred
// position on that axis.
int PolMessageBox(const QString &text, MessageKind kind, MessageButtons buttons, int helpContext);
int PolMessageBoxAt(
    const QString &text, MessageKind kind, MessageButtons buttons, int helpContext, int x, int y);
int PolMessageBoxAtHelp(const QString &text, MessageKind kind, MessageButtons buttons, int helpContext, int x,
    int y, const QString &helpFile);

// A question whose buttons say what they do ("&Zastąp", "&Pomiń"): each button keeps its
// place in the set and its result.
int PolMessageBoxCaptioned(const QString &text, MessageKind kind, MessageButtons buttons,
    const QMap<MessageButton, QString> &captions, int helpContext);

// A notice captioned with the application title, without icon, with one "OK" button;
// returns 1.
int PolInfoBox(const QString &text);
int PolInfoBoxAt(const QString &text, int x, int y);
