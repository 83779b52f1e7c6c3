/*
 * Tests the Polish message forms and the modal box functions built on them. The TMessageForm cases
 * build a form through CreatePolMessageForm or the constructor and inspect its children by object
 * name: the Image and Message labels and the buttons, read in screen order by x. PolMessageBox,
 * PolMessageBoxAt, PolInfoBox and the captioned variant run a real modal loop. Each of those tests
 * therefore queues its answers on a MessageBoxAnswerer first, then checks the returned modal
 * result and the recorded boxes. Expected geometry is recomputed from dialogUnits with the du
 * helper.
 */
#include "tests/widgets/message_box_answerer.h"
#include "widgets/pol_dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The boxes take this font, not the application's.
QFont messageFont()
{
    // Layout, size and wrapping expectations are measured with this font, so it must be the one
    // the form uses.
    return QFont(u"DejaVu Sans"_s, 11);
}

static_assert(MessageButtonSet::YesNo.toInt() == 3);
static_assert(MessageButtonSet::OK.toInt() == 4);
static_assert(MessageButtonSet::YesNoCancel.toInt() == 11);

// A mask the tests treat as every button: the form built from it shows eleven buttons, with Help
// last.
constexpr MessageButtons kAllButtons = MessageButtons::fromInt(0x7FF);
constexpr MessageButtons kAbortRetryIgnore
    = MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore;

// captions picks the button text, including & mnemonics, instead of the object name.
QStringList buttonsLeftToRight(const TMessageForm &form, bool captions)
{
    QList<QPushButton *> buttons = form.findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
        [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
    QStringList texts;
    for (const QPushButton *button : buttons)
        texts << (captions ? button->text() : button->objectName());
    return texts;
}

// Returns an empty string for no button, so a missing default or cancel button compares equal to
// QString().
QString nameOf(const QPushButton *button)
{
    return button ? button->objectName() : QString();
}

// Box placement and the wrap limit are computed against the primary screen.
QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

// Dialog-unit arithmetic of the platform: value * unit / divisor to the nearest integer.
int du(int value, int unit, int divisor)
{
    // Rounds half away from zero through lround; for example 10 units with unit 7 and divisor 4
    // give 70 / 4 = 17.5, which becomes 18.
    return int(std::lround(double(value) * unit / divisor));
}

TEST(PolMessageForm, shouldTakeCaptionAndIconFromKind)
{
    struct Case
    {
        MessageKind kind;
        QString caption;
        bool hasIcon;
        QStyle::StandardPixmap icon;
    };
    const Case cases[] = {
        { MessageKind::Warning, u"Ostrzeżenie"_s, true, QStyle::SP_MessageBoxWarning },
        { MessageKind::Error, u"Błąd"_s, true, QStyle::SP_MessageBoxCritical },
        { MessageKind::Information, u"Informacja"_s, true, QStyle::SP_MessageBoxInformation },
        { MessageKind::Confirmation, u"Potwierdzenie"_s, true, QStyle::SP_MessageBoxQuestion },
        { MessageKind::Custom, u"mini Brevik"_s, false, QStyle::SP_CustomBase },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        const auto form = CreatePolMessageForm(u"Tekst"_s, c.kind, MessageButtonSet::OK);
        EXPECT_EQ(form->windowTitle(), c.caption);
        const auto *image = form->findChild<QLabel *>(u"Image"_s);
        // A Custom box has no icon label at all, not an empty one.
        ASSERT_EQ(image != nullptr, c.hasIcon);
        if (!image)
            continue;
        // The icon sits at the top-left margin; the vertical margin du(8, y, 8) is exactly one
        // font height y.
        const QMargins margins(du(8, form->dialogUnits().x, 4), du(8, form->dialogUnits().y, 8), 0, 0);
        EXPECT_EQ(image->geometry(), QRect(margins.left(), margins.top(), 32, 32));
        const QImage expected
            = form->style()->standardIcon(c.icon, nullptr, form.get()).pixmap(32, 32).toImage();
        // Compares pixels with the current style's standard icon at 32 by 32, so the check follows
        // whatever style is active.
        EXPECT_EQ(image->pixmap().toImage(), expected);
    }
}

TEST(PolMessageForm, shouldNameCaptionAndAnswerEachButton)
{
    struct Case
    {
        MessageButton button;
        QString name;
        QString caption;
        int result;
    };
    const Case cases[] = {
        { MessageButton::Yes, u"Yes"_s, u"&Tak"_s, 6 },
        { MessageButton::No, u"No"_s, u"&Nie"_s, 7 },
        { MessageButton::OK, u"OK"_s, u"OK"_s, 1 },
        { MessageButton::Cancel, u"Cancel"_s, u"Anuluj"_s, 2 },
        { MessageButton::Abort, u"Abort"_s, u"&Przerwij"_s, 3 },
        { MessageButton::Retry, u"Retry"_s, u"P&owtórz"_s, 4 },
        { MessageButton::Ignore, u"Ignore"_s, u"Z&ignoruj"_s, 5 },
        { MessageButton::All, u"All"_s, u"&Wszystko"_s, 8 },
        { MessageButton::NoToAll, u"NoToAll"_s, u"N&ie na wszystkie"_s, 9 },
        { MessageButton::YesToAll, u"YesToAll"_s, u"T&ak na wszystkie"_s, 10 },
        { MessageButton::Help, u"Help"_s, u"Pomoc"_s, 0 },
    };
    // All buttons at once, so the names collected in case order below must also be their
    // left-to-right order.
    const auto form = CreatePolMessageForm(u"Tekst"_s, MessageKind::Warning, kAllButtons);
    QStringList names;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        names << c.name;
        const QPushButton *button = form->button(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), c.name);
        EXPECT_EQ(button->text(), c.caption);
        // Each result maps back to exactly its own button, Help included with result 0.
        EXPECT_EQ(form->buttonForResult(c.result), button);
    }
    EXPECT_EQ(buttonsLeftToRight(*form, false), names);
}

TEST(PolMessageForm, shouldChooseButtonsDefaultAndCancelFromSet)
{
    struct Case
    {
        MessageButtons buttons;
        QString captions; // left to right
        QString defaultButton;
        QString cancelButton;
    };
    // The cases show the rules by example: Yes, OK and No defaults to OK rather than Yes; Abort,
    // Retry and Ignore defaults to Retry and has no cancel button; a lone No is the cancel button
    // but not the default; a lone Help is neither; an empty set has no buttons.
    const Case cases[] = {
        { MessageButtonSet::YesNo, u"&Tak|&Nie"_s, u"Yes"_s, u"No"_s },
        { MessageButtonSet::OK, u"OK"_s, u"OK"_s, u"OK"_s },
        { MessageButtonSet::YesNoCancel, u"&Tak|&Nie|Anuluj"_s, u"Yes"_s, u"Cancel"_s },
        { MessageButton::OK | MessageButton::Cancel, u"OK|Anuluj"_s, u"OK"_s, u"Cancel"_s },
        { MessageButton::Yes | MessageButton::OK | MessageButton::No, u"&Tak|&Nie|OK"_s, u"OK"_s, u"No"_s },
        { kAbortRetryIgnore, u"&Przerwij|P&owtórz|Z&ignoruj"_s, u"Retry"_s, QString() },
        { MessageButtons(MessageButton::No), u"&Nie"_s, QString(), u"No"_s },
        { MessageButtons(MessageButton::Help), u"Pomoc"_s, QString(), QString() },
        { kAllButtons,
            u"&Tak|&Nie|OK|Anuluj|&Przerwij|P&owtórz|Z&ignoruj|&Wszystko|N&ie na wszystkie|T&ak na wszystkie|Pomoc"_s,
            u"OK"_s, u"Cancel"_s },
        { MessageButtons(), QString(), QString(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.captions.toStdString());
        const auto form = CreatePolMessageForm(u"Tekst"_s, MessageKind::Confirmation, c.buttons);
        EXPECT_EQ(buttonsLeftToRight(*form, true).join(u'|'), c.captions);
        EXPECT_EQ(nameOf(form->defaultButton()), c.defaultButton);
        EXPECT_EQ(nameOf(form->cancelButton()), c.cancelButton);
        // At most one button has isDefault set, and it is the form's default button.
        for (const QPushButton *button : form->findChildren<QPushButton *>())
            EXPECT_EQ(button->isDefault(), button == form->defaultButton())
                << button->objectName().toStdString();
    }
}

TEST(PolMessageForm, shouldBeFixedSizeApplicationModalInMessageFont)
{
    const auto form = CreatePolMessageForm(u"Tekst"_s, MessageKind::Information, MessageButtonSet::OK);
    EXPECT_EQ(form->font(), messageFont());
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    // Equal minimum and maximum sizes mean the box cannot be resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->size(), form->minimumSize());

    const QFontMetrics metrics(messageFont());
    // Average width of the 52 Latin letters, truncated; for example an advance of 420 gives x = 8,
    // while y is the full font height.
    const int letters = metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
    EXPECT_EQ(form->dialogUnits().x, letters / 52);
    EXPECT_EQ(form->dialogUnits().y, metrics.height());
}

// The whole box follows from its dialog units and the size of its wrapped text.
TEST(PolMessageForm, shouldLayOutBoxFromDialogUnits)
{
    struct Case
    {
        QString text;
        MessageKind kind;
        MessageButtons buttons;
    };
    const Case cases[] = {
        { u"Przerwać eksport ?"_s, MessageKind::Confirmation, MessageButtonSet::YesNo },
        { u"Dokumenty zostały zarchiwizowane."_s, MessageKind::Custom, MessageButtonSet::OK },
        { u"x"_s, MessageKind::Warning, kAllButtons }, // buttons wider than the text
        { u"Czy dokonać archiwizacji istniejących dokumentów do osobnego pliku\r\no podanej przez Ciebie nazwie ?"_s,
            MessageKind::Confirmation, MessageButtonSet::YesNoCancel },
        { QString(u"Bardzo długi tekst komunikatu, "_s).repeated(12), MessageKind::Error,
            MessageButtonSet::OK },
        { u"Bez przycisków"_s, MessageKind::Information, MessageButtons() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto form = CreatePolMessageForm(c.text, c.kind, c.buttons);
        const DialogUnits units = form->dialogUnits();
        // Horizontal dialog units divide by 4 and vertical ones by 8; for example with x = 8 and y
        // = 16 both margins are 16 and a button is 100 by 28.
        const int horzMargin = du(8, units.x, 4);
        const int vertMargin = du(8, units.y, 8);
        const int horzSpacing = du(10, units.x, 4);
        const int vertSpacing = du(10, units.y, 8);
        const int buttonWidth = du(50, units.x, 4);
        const int buttonHeight = du(14, units.y, 8);
        const int buttonSpacing = du(4, units.x, 4);

        const QLabel *message = form->findChild<QLabel *>(u"Message"_s);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), c.text);
        const bool icon = c.kind != MessageKind::Custom;
        // With an icon, the text block widens by the 32-pixel icon plus one horizontal spacing and
        // is at least 32 pixels tall.
        const int iconTextWidth = message->width() + (icon ? 32 + horzSpacing : 0);
        const int iconTextHeight = icon ? std::max(32, message->height()) : message->height();
        // The text therefore starts at the margin, or past the icon and spacing; for example
        // margin 16 and spacing 20 give x = 16 + 32 + 20 = 68.
        EXPECT_EQ(message->geometry(),
            QRect(iconTextWidth + horzMargin - message->width(), vertMargin, message->width(),
                message->height()));

        const QList<QPushButton *> buttons = form->findChildren<QPushButton *>();
        const int count = int(buttons.size());
        // n buttons with n − 1 gaps between them; no buttons give width 0, although the button
        // row's height is still counted in the box height below.
        const int groupWidth = count > 0 ? count * buttonWidth + (count - 1) * buttonSpacing : 0;
        // The client width is set by the wider of the text block and the button row; the "x" case
        // with every button exercises the row.
        const int clientWidth = std::max(iconTextWidth, groupWidth) + 2 * horzMargin;
        EXPECT_EQ(
            form->size(), QSize(clientWidth, iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin));

        QStringList names = buttonsLeftToRight(*form, false);
        for (int i = 0; i < count; ++i) {
            const auto *button = form->findChild<QPushButton *>(names.at(i));
            // The row is centred with integer division; for example a client width of 300 and a
            // group width of 200 put the first button at 50, and each next one a button width plus
            // spacing further right.
            EXPECT_EQ(button->geometry(),
                QRect((clientWidth - groupWidth) / 2 + i * (buttonWidth + buttonSpacing),
                    iconTextHeight + vertMargin + vertSpacing, buttonWidth, buttonHeight))
                << names.at(i).toStdString();
        }
    }
}

TEST(PolMessageForm, shouldSizeTextToItsLinesWithinHalfTheScreen)
{
    const QFontMetrics metrics(messageFont());
    const QFontMetricsF exactMetrics(messageFont());
    // The message label may take at most half the primary screen's width before it wraps.
    const int halfScreen = screenRect().width() / 2;
    const auto textSize = [](const QString &text) {
        const auto form = CreatePolMessageForm(text, MessageKind::Custom, MessageButtonSet::OK);
        return form->findChild<QLabel *>(u"Message"_s)->size();
    };

    const QString line = u"Dokumenty zostały zarchiwizowane."_s;
    const QSize oneLine = textSize(line);
    // The width is the fractional advance rounded up, and the height is one font height.
    EXPECT_EQ(oneLine.width(), qCeil(exactMetrics.horizontalAdvance(line)));
    EXPECT_EQ(oneLine.height(), metrics.height());

    // Each further line adds one text line; CR LF breaks as LF does.
    const QSize threeLines = textSize(line + u"\n"_s + line + u"\r\n"_s + line);
    EXPECT_EQ(threeLines.width(), oneLine.width());
    // Extra lines add lineSpacing each, so three lines measure height + 2 × lineSpacing.
    EXPECT_EQ(threeLines.height() - oneLine.height(), 2 * metrics.lineSpacing());
    const auto taller = [&](const QString &text) {
        const auto box = CreatePolMessageForm(text, MessageKind::Custom, MessageButtonSet::OK);
        return box->height();
    };
    // The whole box grows by the same amount as its label.
    EXPECT_EQ(taller(line + u"\n"_s + line + u"\n"_s + line) - taller(line), 2 * metrics.lineSpacing());

    // A text wider than half the screen wraps at word breaks.
    const QString longText = QString(u"słowo "_s).repeated(200).trimmed();
    // Precondition: 200 words must exceed half the screen, otherwise the wrap checks below would
    // prove nothing.
    ASSERT_GT(metrics.horizontalAdvance(longText), halfScreen);
    const QSize wrapped = textSize(longText);
    EXPECT_LE(wrapped.width(), halfScreen);
    // The wrapped width falls less than one word short of the limit.
    EXPECT_GT(wrapped.width(), halfScreen - metrics.horizontalAdvance(u"słowo "_s));
    EXPECT_GE(wrapped.height(), 2 * metrics.height());

    // Tabs are expanded.
    EXPECT_GT(textSize(u"a\tb"_s).width(), textSize(u"a b"_s).width());
}

TEST(PolMessageForm, shouldHandHelpContextToHandlerAndStayOpen)
{
    const auto form
        = CreatePolMessageForm(u"Tekst"_s, MessageKind::Information, MessageButton::OK | MessageButton::Help);
    // The help context must reach the handler unchanged.
    form->setHelpContext(24000);
    std::vector<int> requests;
    form->setHelpHandler([&requests](int context) { requests.push_back(context); });
    form->show();
    form->button(MessageButton::Help)->click();
    EXPECT_EQ(requests, std::vector<int> { 24000 });
    EXPECT_TRUE(form->isVisible());
    // Help neither closes the box nor sets a result, so the result stays 0.
    EXPECT_EQ(form->result(), 0);

    // Without any handler the button does nothing at all.
    form->setHelpHandler({});
    form->button(MessageButton::Help)->click();
    EXPECT_TRUE(form->isVisible());
    form->button(MessageButton::OK)->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), ModalResult::OK);
}

// The boxes shown modally, answered as a person would.
TEST(PolMessageBox, shouldReturnResultOfClickedButton)
{
    // Help is left out because its result 0 keeps the box open and would not end the modal call.
    const MessageButtons allButHelp = kAllButtons & ~MessageButtons(MessageButton::Help);
    // These are the results of the other ten buttons, as checked in the naming test.
    for (const int result : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }) {
        MessageBoxAnswerer answerer;
        answerer.click(result);
        EXPECT_EQ(PolMessageBox(u"Tekst"_s, MessageKind::Warning, allButHelp, 0), result);
        ASSERT_EQ(answerer.seen().size(), 1);
    }
}

TEST(PolMessageBox, shouldAnswerKeysAndCloseBoxThroughDefaultAndCancelButtons)
{
    enum class Action
    {
        Escape,
        Enter,
        Close
    };
    struct Case
    {
        MessageButtons buttons;
        Action action;
        int result;
    };
    // Escape and the close box go through the cancel button, and Enter goes through the default
    // button; with only OK, that button is both.
    const Case cases[] = {
        { MessageButtonSet::YesNo, Action::Escape, ModalResult::No },
        { MessageButtonSet::YesNo, Action::Close, ModalResult::No },
        { MessageButtonSet::YesNo, Action::Enter, ModalResult::Yes },
        { MessageButtonSet::YesNoCancel, Action::Escape, ModalResult::Cancel },
        { MessageButtonSet::YesNoCancel, Action::Close, ModalResult::Cancel },
        { MessageButtonSet::YesNoCancel, Action::Enter, ModalResult::Yes },
        { MessageButtonSet::OK, Action::Escape, ModalResult::OK },
        { MessageButtonSet::OK, Action::Close, ModalResult::OK },
        { MessageButtonSet::OK, Action::Enter, ModalResult::OK },
        { kAbortRetryIgnore, Action::Enter, ModalResult::Retry },
        // No cancel button: a modal form closed by its close box answers Cancel.
        { kAbortRetryIgnore, Action::Close, ModalResult::Cancel },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons.toInt() << " action " << int(c.action));
        MessageBoxAnswerer answerer;
        switch (c.action) {
        case Action::Escape:
            answerer.pressEscape();
            break;
        case Action::Enter:
            answerer.pressEnter();
            break;
        case Action::Close:
            answerer.closeWindow();
            break;
        }
        EXPECT_EQ(PolMessageBox(u"Pytanie"_s, MessageKind::Confirmation, c.buttons, 0), c.result);
    }
}

TEST(PolMessageBox, shouldIgnoreEscapeWithoutCancelButton)
{
    MessageBoxAnswerer answerer;
    // Escape is the first answer; with no cancel button the box stays open and takes the queued
    // click on a later tick.
    answerer.pressEscape().click(ModalResult::Ignore);
    EXPECT_EQ(PolMessageBox(u"Błąd zapisu"_s, MessageKind::Error, kAbortRetryIgnore, 0), ModalResult::Ignore);
    EXPECT_EQ(answerer.seen().size(), 2); // the same box, still open after Escape
}

TEST(PolMessageBox, shouldAskQuestionOfExportWait)
{
    MessageBoxAnswerer answerer;
    answerer.pressEscape();
    EXPECT_EQ(PolMessageBox(u"Przerwać eksport ?"_s, MessageKind::Confirmation, MessageButtonSet::YesNo, 0),
        ModalResult::No);
    ASSERT_EQ(answerer.seen().size(), 1);
    const MessageBoxAnswerer::SeenBox &box = answerer.seen().at(0);
    EXPECT_EQ(box.caption, u"Potwierdzenie"_s);
    EXPECT_EQ(box.text, u"Przerwać eksport ?"_s);
    EXPECT_TRUE(box.hasIcon);
    EXPECT_EQ(box.buttonNames, (QStringList { u"Yes"_s, u"No"_s }));
    EXPECT_EQ(box.defaultButton, u"Yes"_s);
}

TEST(PolMessageBox, shouldKeepBoxOpenWhileHelpIsAsked)
{
    std::vector<int> requests;
    SetPolHelpHandler([&requests](int context) { requests.push_back(context); });
    MessageBoxAnswerer answerer;
    // Two Help clicks and then OK: each Help click hands context 1000 to the global handler while
    // the box stays open for the next answer.
    answerer.click(ModalResult::None).click(ModalResult::None).click(ModalResult::OK);
    const int result = PolMessageBox(u"Musi być widoczna przynajmniej jedna kolumna widoczna."_s,
        MessageKind::Information, MessageButton::OK | MessageButton::Help, 1000);
    // Reset so that the global handler, which holds a reference to the local vector, does not
    // outlive this test.
    SetPolHelpHandler({});
    EXPECT_EQ(result, ModalResult::OK);
    EXPECT_EQ(requests, (std::vector<int> { 1000, 1000 }));
    ASSERT_EQ(answerer.seen().size(), 3);
    EXPECT_EQ(answerer.seen().at(2).helpContext, 1000);
}

TEST(PolMessageBox, shouldPlaceBoxCentredOrAtGivenAxes)
{
    struct Case
    {
        int x;
        int y;
    };
    // −1 centres on that axis and a value of 0 or more is used as given; the expectation treats
    // any negative value, such as −5, as centring.
    const Case cases[] = { { -1, -1 }, { 10, -1 }, { -1, 20 }, { 10, 20 }, { 0, 0 }, { -5, 0 } };
    const QRect screen = screenRect();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        EXPECT_EQ(PolMessageBoxAt(u"Tekst"_s, MessageKind::Warning, MessageButtonSet::OK, 0, c.x, c.y), 1);
        ASSERT_EQ(answerer.seen().size(), 1);
        // The frame is not known before the box is shown: it is centred by its client size.
        const QSize client = answerer.seen().at(0).clientSize;
        // The centre uses the client size; for example a screen 1920 wide and a client 300 wide
        // give left 960 − 150 = 810.
        const int centredLeft = screen.x() + screen.width() / 2 - client.width() / 2;
        const int centredTop = screen.y() + screen.height() / 2 - client.height() / 2;
        EXPECT_EQ(answerer.seen().at(0).frameGeometry.topLeft(),
            QPoint(c.x >= 0 ? c.x : centredLeft, c.y >= 0 ? c.y : centredTop));
    }
}

TEST(PolInfoBox, shouldShowNoticeWithOneOkButton)
{
    // Both answers end in OK, because OK is the only button and is both the default and the cancel
    // button.
    for (const bool escape : { false, true }) {
        MessageBoxAnswerer answerer;
        if (escape)
            answerer.pressEscape();
        else
            answerer.click(ModalResult::OK);
        EXPECT_EQ(PolInfoBox(u"Dokumenty zostały zarchiwizowane."_s), ModalResult::OK);
        ASSERT_EQ(answerer.seen().size(), 1);
        const MessageBoxAnswerer::SeenBox &box = answerer.seen().at(0);
        // Info boxes have no icon and take as their caption the application display name set in
        // main.
        EXPECT_EQ(box.caption, u"mini Brevik"_s);
        EXPECT_FALSE(box.hasIcon);
        EXPECT_EQ(box.buttonNames, QStringList { u"OK"_s });
        EXPECT_EQ(box.defaultButton, u"OK"_s);
        EXPECT_EQ(box.cancelButton, u"OK"_s);
    }

    MessageBoxAnswerer answerer;
    answerer.click(ModalResult::OK);
    EXPECT_EQ(PolInfoBoxAt(u"Nowe dokumenty zostały utworzone."_s, 30, 40), ModalResult::OK);
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_EQ(answerer.seen().at(0).frameGeometry.topLeft(), QPoint(30, 40));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // This display name is the caption that Custom kinds and info boxes are expected to show.
    QApplication::setApplicationDisplayName(u"mini Brevik"_s);
    QApplication::setFont(messageFont(), "QMessageBox");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST(PolMessageForm, shouldCaptionButtonsOtherwiseKeepingPlaceAndResultAndGrowToTheLongest)
{
    // Custom captions change only the text: names, order, results and the default and cancel
    // buttons still come from the button set.
    const MessageButtons set
        = MessageButton::Yes | MessageButton::No | MessageButton::NoToAll | MessageButton::YesToAll;
    const QMap<MessageButton, QString> captions {
        { MessageButton::Yes, u"&Zastąp"_s },
        { MessageButton::No, u"&Pomiń"_s },
        { MessageButton::NoToAll, u"Pomiń w&szystkie"_s },
        { MessageButton::YesToAll, u"Zastąp &wszystkie, także te bardzo długie"_s },
    };
    TMessageForm form(u"Widok „A” już jest zapisany."_s, MessageKind::Confirmation, set, captions);
    EXPECT_EQ(buttonsLeftToRight(form, true),
        (QStringList { u"&Zastąp"_s, u"&Pomiń"_s, u"Pomiń w&szystkie"_s,
            u"Zastąp &wszystkie, także te bardzo długie"_s }));
    EXPECT_EQ(
        buttonsLeftToRight(form, false), (QStringList { u"Yes"_s, u"No"_s, u"NoToAll"_s, u"YesToAll"_s }));
    EXPECT_EQ(form.button(MessageButton::YesToAll)->property("modalResult").toInt(), ModalResult::YesToAll);
    EXPECT_EQ(nameOf(form.defaultButton()), u"Yes"_s);
    EXPECT_EQ(nameOf(form.cancelButton()), u"No"_s);

    // Every button as wide as the longest caption needs, and the box wide enough for them.
    const QPushButton *longest = form.button(MessageButton::YesToAll);
    const QFontMetrics metrics(form.font());
    // Measured without the & mnemonic, because it is not drawn.
    EXPECT_GE(longest->width(), metrics.horizontalAdvance(u"Zastąp wszystkie, także te bardzo długie"_s));
    // Every button takes the longest width, not just the captioned one.
    for (const QPushButton *b : form.findChildren<QPushButton *>())
        EXPECT_EQ(b->width(), longest->width());
    // The widened row still fits inside the box and does not start left of it.
    EXPECT_LE(form.button(MessageButton::YesToAll)->geometry().right(), form.width());
    EXPECT_GE(form.button(MessageButton::Yes)->x(), 0);

    // Short captions keep the standard width.
    TMessageForm plain(u"?"_s, MessageKind::Confirmation, MessageButtonSet::YesNo);
    TMessageForm shortCaptions(
        u"?"_s, MessageKind::Confirmation, MessageButtonSet::YesNo, { { MessageButton::Yes, u"Tak"_s } });
    // A caption no wider than the standard one leaves the geometry identical to that of an
    // uncaptioned box.
    EXPECT_EQ(
        shortCaptions.button(MessageButton::Yes)->geometry(), plain.button(MessageButton::Yes)->geometry());
}

TEST(PolMessageBox, shouldReturnTheResultOfACaptionedButton)
{
    MessageBoxAnswerer answerer;
    // A button with a custom caption still answers with its own result, NoToAll here.
    answerer.click(ModalResult::NoToAll);
    EXPECT_EQ(PolMessageBoxCaptioned(u"Tekst"_s, MessageKind::Confirmation,
                  MessageButton::Yes | MessageButton::No | MessageButton::NoToAll,
                  { { MessageButton::NoToAll, u"Pomiń w&szystkie"_s } }, 0),
        ModalResult::NoToAll);
    ASSERT_EQ(answerer.seen().size(), 1);
}
