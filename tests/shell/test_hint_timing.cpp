/*
 * Tests four hint-timing helpers. ParseHintValue accepts only plain digit text that fits in an
 * int. ReadHintTiming takes each of three keys from the Ustawienia group and keeps the fallback's
 * value where a key is missing or unreadable. WriteHintTiming stores the values as decimal text,
 * and WakeUpDelay chooses between the normal pause and the short pause. The settings tests share
 * one INI file in a per-test temporary directory. Each QSettings object that writes to it is
 * destroyed before the file is reread, so its changes are synced to disk first.
 */
#include "shell/hint_timing.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One parse case; an empty optional means the text must be rejected.
struct ParseCase
{
    const char16_t *text;
    std::optional<int> value;
};

class ParseHintValueTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseHintValueTest, shouldTakeOnlyWholeMilliseconds)
{
    const ParseCase &c = GetParam();
    // Parameterised cases are named only by index, so the streamed text identifies a failing
    // input.
    EXPECT_EQ(ParseHintValue(QString::fromUtf16(c.text)), c.value)
        << QString::fromUtf16(c.text).toStdString();
}

// A leading zero is accepted ("0500" gives 500), and so is the int maximum. "99999999999"
// overflows and is rejected, as are signs, spaces, decimal separators, trailing letters, empty
// text and non-ASCII digits.
INSTANTIATE_TEST_SUITE_P(Texts, ParseHintValueTest,
    ::testing::Values(ParseCase { u"1500", 1500 }, ParseCase { u"0", 0 }, ParseCase { u"0500", 500 },
        ParseCase { u"2147483647", 2147483647 }, ParseCase { u"abc", std::nullopt },
        ParseCase { u"", std::nullopt }, ParseCase { u"1.5", std::nullopt },
        ParseCase { u"1,5", std::nullopt }, ParseCase { u" 500", std::nullopt },
        ParseCase { u"-500", std::nullopt }, ParseCase { u"+500", std::nullopt },
        ParseCase { u"12abc", std::nullopt }, ParseCase { u"99999999999", std::nullopt },
        ParseCase { u"٥٠٠", std::nullopt }));

class HintSettingsTest : public ::testing::Test
{
protected:
    // QSettings cannot be copied, so returning it by value relies on C++17 guaranteed copy
    // elision, here and at each call site.
    QSettings settings() const { return QSettings(dir.filePath(u"Selvin.conf"_s), QSettings::IniFormat); }
    void store(const QString &key, const QString &text)
    {
        QSettings s(dir.filePath(u"Selvin.conf"_s), QSettings::IniFormat);
        s.setValue(u"Ustawienia/"_s + key, text);
    }

    // A fresh directory per test, so every test starts with no stored keys.
    QTemporaryDir dir;
};

TEST_F(HintSettingsTest, shouldKeepTheValuesInForceWhereNothingIsStored)
{
    QSettings s = settings();
    const HintTiming current { 700, 4000, 100 };

    EXPECT_EQ(ReadHintTiming(s, current), current);
}

TEST_F(HintSettingsTest, shouldReadEachStoredValueAndKeepTheUnreadableOnes)
{
    store(u"HintPause"_s, u"1500"_s);
    store(u"HintHidePause"_s, u"abc"_s);
    store(u"HintShortPause"_s, u"50"_s);
    QSettings s = settings();

    // "abc" is rejected, so the hide pause keeps the fallback's value. The expected 2500 is
    // therefore what a default HintTiming holds in that field.
    EXPECT_EQ(ReadHintTiming(s, HintTiming {}), (HintTiming { 1500, 2500, 50 }));
}

TEST_F(HintSettingsTest, shouldWriteDecimalTextsInTheUstawieniaGroup)
{
    {
        // The inner scope destroys the QSettings, which syncs it to disk before the file is read
        // as raw text.
        QSettings s = settings();
        WriteHintTiming(s, { 300, 32300, 0 });
    }
    QFile file(dir.filePath(u"Selvin.conf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    // The keys come out in alphabetical order within the group, so HintHidePause precedes
    // HintPause. The fields are ordered pause, hide pause, short pause.
    EXPECT_TRUE(text.contains(u"[Ustawienia]\nHintHidePause=32300\nHintPause=300\nHintShortPause=0\n"_s))
        << text.toStdString();
}

struct WakeUpCase
{
    const char *what;
    bool tipVisible;
    std::optional<qint64> hiddenAt;
    qint64 now;
    int expected;
};

class WakeUpDelayTest : public ::testing::TestWithParam<WakeUpCase>
{
};

TEST_P(WakeUpDelayTest, shouldUseTheShortPauseOnlyRightAfterATip)
{
    const WakeUpCase &c = GetParam();
    const HintTiming timing { 800, 2500, 120 };
    // The grace period is 2000 ms. The short pause (120) applies while a tip is visible or when it
    // was hidden less than 2000 ms ago. For example, 10000 - 8001 = 1999 gives 120, while 10000 -
    // 8000 = 2000 gives the normal 800.
    EXPECT_EQ(WakeUpDelay(timing, c.tipVisible, c.hiddenAt, c.now, 2000), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Moments, WakeUpDelayTest,
    ::testing::Values(WakeUpCase { "no tip yet", false, std::nullopt, 10'000, 800 },
        WakeUpCase { "a tip showing", true, std::nullopt, 10'000, 120 },
        WakeUpCase { "a tip gone a moment ago", false, 9'000, 10'000, 120 },
        WakeUpCase { "a tip gone just under the grace", false, 8'001, 10'000, 120 },
        WakeUpCase { "a tip gone exactly the grace ago", false, 8'000, 10'000, 800 },
        WakeUpCase { "a tip gone long ago", false, 1'000, 10'000, 800 }));

} // namespace
