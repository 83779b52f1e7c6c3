/*
 * Checks RunGuarded and Guarded. A command that throws, whatever it throws, leaves no exception
 * for the caller and produces exactly one error box; a command that returns normally shows no box.
 * Each case queues an OK answer on a MessageBoxAnswerer before the command runs, then reads the
 * box's text and kind back from the seen list.
 */
#include "data/errors.h"
#include "tests/widgets/message_box_answerer.h"
#include "widgets/command_guard.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One thrown value per case together with the text the box must show; name only labels failure
// messages.
struct ThrownCase
{
    const char *name;
    std::function<void()> command;
    QString message;
};

// Whatever ends an action, the user reads a Polish error box and the action ends there.
TEST(RunGuarded, shouldShowEveryErrorInAPolishErrorBox)
{
    // The cases cover a project error type, a standard exception whose message becomes the text,
    // and a plain int, which carries no message and so gets a fixed generic text.
    const ThrownCase cases[] = {
        { "user error", [] { throw EFileError(QStringLiteral("Plik \"a.pz\": brak uprawnień do odczytu")); },
            QStringLiteral("Plik \"a.pz\": brak uprawnień do odczytu") },
        { "standard exception", [] { throw std::runtime_error("Nie można rozpocząć wydruku raportu."); },
            QStringLiteral("Nie można rozpocząć wydruku raportu.") },
        { "anything else", [] { throw 42; }, QStringLiteral("Wystąpił nieoczekiwany błąd.") },
    };
    for (const ThrownCase &c : cases) {
        // A fresh answerer for each case, so its destructor checks that the single queued OK was
        // used.
        MessageBoxAnswerer answerer;
        answerer.click(ModalResult::OK);
        EXPECT_NO_THROW(RunGuarded(c.command)) << c.name;
        ASSERT_EQ(answerer.seen().size(), 1) << c.name;
        EXPECT_EQ(answerer.seen().at(0).text, c.message) << c.name;
        EXPECT_EQ(answerer.seen().at(0).kind, MessageKind::Error) << c.name;
    }
}

TEST(RunGuarded, shouldRunACommandThatSucceedsWithoutABox)
{
    MessageBoxAnswerer answerer; // a box would be a failure: no answer is queued
    int runs = 0;
    RunGuarded([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(answerer.seen().isEmpty());
}

// A throwing slot behind Guarded: the click returns, and the button works again.
TEST(Guarded, shouldKeepExceptionsOutOfSlots)
{
    QPushButton button;
    int clicks = 0;
    // The slot is wrapped by Guarded; two clicks reaching it show that the first throw did not
    // break the connection or the button.
    QObject::connect(&button, &QPushButton::clicked, &button, Guarded([&] {
        ++clicks;
        throw EArrayError(QStringLiteral("Indeks poza zakresem"));
    }));
    MessageBoxAnswerer answerer;
    // One answer per click, because each throw opens its own box.
    answerer.click(ModalResult::OK).click(ModalResult::OK);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(answerer.seen().size(), 2);
    EXPECT_EQ(answerer.seen().at(1).text, QStringLiteral("Indeks poza zakresem"));
}

} // namespace
