#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

// Number texts of the grid and readers of the export files' numbers.

inline constexpr int kGroupThousands = 0x01;
inline constexpr int kTwoDecimalsWhenNegative = 0x20;

// What a number cell shows for a value that is no finite number, such as a sum beyond
// the largest number: no digits would be true, and "INF" means nothing to a clerk.
inline constexpr std::string_view kNumberOutOfRange = "za duża liczba";

// The decimal separator of the user's locale.
QChar systemDecimalPoint();

// Value with exactly max(Decimals, 0 → 2 when negative) decimals, rounded half away
// from zero after taking 12 significant digits; with kGroupThousands the integer
// part is grouped by threes with a plain space. A value that is no finite number gives
// kNumberOutOfRange.
QString FormatNumber(int flags, int decimals, double value, QChar decimalPoint = systemDecimalPoint());
// The same text appended to `out` as UTF-8, the decimal point given in UTF-8.
void appendNumberText(std::string &out, int flags, int decimals, double value, std::string_view decimalPoint);

// Reads a number written with '.' as the decimal separator: blanks around, an optional
// sign, digits, an optional '.' with digits and an optional exponent. Anything else,
// also an empty text, raises EConvertError. No process-wide state is touched.
double ParseFloatDot(QByteArrayView text);
// The same without raising: false for a text that is not such a number.
bool ParseFloatDotTo(QByteArrayView text, double &value);
// The message ParseFloatDot raises for a text that is not a number.
QString notANumberMessage(QByteArrayView text);

int64_t RoundHalfAway(double value);
double RoundTo(int decimals, double value);
bool SameValueEps(double a, double b);

// Reads a whole decimal integer: blanks may precede it, a sign may lead, nothing may
// follow. Returns false for anything else.
bool ParseWholeNumber(QByteArrayView text, int &value);
