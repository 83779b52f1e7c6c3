/*
 * Checks, case by case, when preferX11Platform() fills in QT_QPA_PLATFORM: the expected values
 * have it set xcb only when the variable is unset and DISPLAY is set and non-empty, leaving any
 * existing choice as it was.
 */
#include "platform/qt_platform_choice.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

namespace {

void setOrUnset(const char *name, const std::optional<QByteArray> &value)
{
    // An empty optional unsets the variable, so a case can model a variable that does not exist as
    // distinct from an empty one.
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

TEST(QtPlatformChoice, shouldPickXOnlyWhenReachableAndNobodyChose)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> platform;
        std::optional<QByteArray> display;
        std::optional<QByteArray> expected;
    } cases[] = {
        { "X reachable, nothing chosen", std::nullopt, QByteArray(":0"), QByteArray("xcb") },
        { "a choice stands", QByteArray("wayland"), QByteArray(":0"), QByteArray("wayland") },
        { "offscreen stands", QByteArray("offscreen"), QByteArray(":1"), QByteArray("offscreen") },
        { "no X server", std::nullopt, std::nullopt, std::nullopt },
        { "empty display", std::nullopt, QByteArray(""), std::nullopt },
    };
    // The process environment outlives this test, so both variables are saved here and restored
    // after the loop, unset ones included; EXPECT failures do not stop the loop before that.
    const std::optional<QByteArray> oldPlatform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
        ? std::optional(qgetenv("QT_QPA_PLATFORM"))
        : std::nullopt;
    const std::optional<QByteArray> oldDisplay
        = qEnvironmentVariableIsSet("DISPLAY") ? std::optional(qgetenv("DISPLAY")) : std::nullopt;

    for (const auto &c : cases) {
        setOrUnset("QT_QPA_PLATFORM", c.platform);
        setOrUnset("DISPLAY", c.display);
        preferX11Platform();
        const std::optional<QByteArray> got = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
            ? std::optional(qgetenv("QT_QPA_PLATFORM"))
            : std::nullopt;
        EXPECT_EQ(got, c.expected) << c.name;
    }
    setOrUnset("QT_QPA_PLATFORM", oldPlatform);
    setOrUnset("DISPLAY", oldDisplay);
}

} // namespace
