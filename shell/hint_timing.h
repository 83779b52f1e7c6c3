#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

class QSettings;
class QString;

// The timing of every tool tip of the program, in milliseconds.
struct HintTiming
{
    int pause = 500; // before a tip shows
    int hidePause = 2500; // how long it stays
    int shortPause = 0; // before the next tip, moving on from a control whose tip was showing

    friend bool operator==(const HintTiming &, const HintTiming &) = default;
};

// Where the timing is kept in the program's settings.
namespace HintSettings {
inline constexpr QStringView kGroup = u"Ustawienia";
inline constexpr QStringView kPause = u"HintPause";
inline constexpr QStringView kHidePause = u"HintHidePause";
inline constexpr QStringView kShortPause = u"HintShortPause";
} // namespace HintSettings

// A stored value: the decimal digits of a whole number of milliseconds. Anything else
// (empty, "abc", "1.5", a negative or too large number) is no value.
std::optional<int> ParseHintValue(const QString &text);

// The timing in `settings`; every value that is missing or unreadable stays as in
// `current`.
HintTiming ReadHintTiming(QSettings &settings, const HintTiming &current);
// Writes the three values as decimal text.
void WriteHintTiming(QSettings &settings, const HintTiming &timing);

// How long the wake-up before a tip lasts for a mouse move at `now`: the short pause
// while a tip is showing or has been gone for less than `awakeAfterMs`, otherwise the
// pause.
int WakeUpDelay(const HintTiming &timing, bool tipVisible, std::optional<qint64> tipHiddenAt, qint64 now,
    qint64 awakeAfterMs);
