/*
 * Reads and writes the tool tip timing as decimal text in the settings, and picks the delay before
 * a tip shows. Reading starts from the caller's current values and replaces each one only when its
 * stored text parses, so a missing key or unreadable text leaves that field unchanged.
 */
#include "shell/hint_timing.h"

#include <QSettings>
#include <QString>

#include <algorithm>

namespace {

void readValue(QSettings &settings, QStringView key, int &value)
{
    // A missing key gives an empty string, which fails to parse and leaves value as it was.
    if (const std::optional<int> stored = ParseHintValue(settings.value(key).toString()))
        value = *stored;
}

} // namespace

std::optional<int> ParseHintValue(const QString &text)
{
    // Only plain digits: a sign, blanks or a decimal part mean the text was not written
    // by us and is not a number of milliseconds.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    // Digits alone can still overflow int; "99999999999" fails here and gives no value.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

HintTiming ReadHintTiming(QSettings &settings, const HintTiming &current)
{
    HintTiming timing = current;
    settings.beginGroup(HintSettings::kGroup);
    readValue(settings, HintSettings::kPause, timing.pause);
    readValue(settings, HintSettings::kHidePause, timing.hidePause);
    readValue(settings, HintSettings::kShortPause, timing.shortPause);
    settings.endGroup();
    return timing;
}

void WriteHintTiming(QSettings &settings, const HintTiming &timing)
{
    settings.beginGroup(HintSettings::kGroup);
    settings.setValue(HintSettings::kPause, QString::number(timing.pause));
    settings.setValue(HintSettings::kHidePause, QString::number(timing.hidePause));
    settings.setValue(HintSettings::kShortPause, QString::number(timing.shortPause));
    settings.endGroup();
    // Flushes to storage at once instead of waiting for the settings object to be destroyed.
    settings.sync();
}

int WakeUpDelay(const HintTiming &timing, bool tipVisible, std::optional<qint64> tipHiddenAt, qint64 now,
    qint64 awakeAfterMs)
{
    // Example: the tip was hidden at 1000, now is 1300 and awakeAfterMs is 500. 300 is less than
    // 500, so the short pause is used. With no tip showing and no hide time, the full pause is
    // used.
    const bool awake = tipVisible || (tipHiddenAt && now - *tipHiddenAt < awakeAfterMs);
    return awake ? timing.shortPause : timing.pause;
}
