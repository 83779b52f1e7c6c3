#pragma once

// FormatNumber as first written, with printf and strings: the reference the quicker one
// is checked against.

#include <QString>

#include <cmath>
#include <cstdio>
#include <string>

namespace reference {

inline bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

inline QString groupDigits(const std::string &intPart)
{
    QString out;
    out.reserve(int(intPart.size() + intPart.size() / 3));
    const size_t n = intPart.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += QLatin1Char(intPart[i]);
    }
    return out;
}

inline QString FormatNumber(int flags, int decimals, double value, QChar decimalPoint)
{
    const int d = decimals >= 0 ? decimals : 2;
    const bool grouped = flags & 0x01;

    // No digits for what is no finite number (an overflowed sum): the marker text.
    if (!std::isfinite(value))
        return QStringLiteral("za duża liczba");

    // Twelve significant digits first, then rounding to the decimals asked for: the
    // value is rounded as the decimal text a user would write, so 1.005 becomes 1.01.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.11e", std::fabs(value));
    const std::string text(buf);
    const size_t ePos = text.find('e');
    std::string mantissa = text.substr(0, 1) + text.substr(2, ePos - 2); // 12 digits
    const int exponent = std::stoi(text.substr(ePos + 1));
    const bool negative = std::signbit(value) && value != 0.0;

    if (exponent >= 12) {
        // Too many integer digits for twelve significant ones: exponent form.
        while (mantissa.size() > 1 && mantissa.back() == '0')
            mantissa.pop_back();
        QString out = negative ? QStringLiteral("-") : QString();
        out += QLatin1Char(mantissa[0]);
        if (mantissa.size() > 1)
            out += decimalPoint + QString::fromLatin1(mantissa.substr(1));
        out += QStringLiteral("E+") + QString::number(exponent);
        return out;
    }

    // Digits as a fixed-point number with `d` decimals: the mantissa scaled so that
    // its last kept digit is the d-th decimal, rounded half up on the first dropped one.
    const int intDigits = exponent + 1; // may be <= 0 for values below 1
    std::string digits; // all digits of value * 10^d, rounded
    const int keep = intDigits + d; // how many mantissa digits survive
    bool roundUp = false;
    if (keep <= 0) {
        roundUp = keep == 0 && mantissa[0] >= '5';
        digits.assign(1, roundUp ? '1' : '0');
    } else if (size_t(keep) >= mantissa.size()) {
        digits = mantissa + std::string(size_t(keep) - mantissa.size(), '0');
    } else {
        digits = mantissa.substr(0, size_t(keep));
        if (mantissa[size_t(keep)] >= '5')
            incrementDigits(digits);
    }
    if (digits.size() < size_t(d) + 1)
        digits.insert(0, size_t(d) + 1 - digits.size(), '0');
    const std::string intPart = digits.substr(0, digits.size() - size_t(d));
    const std::string fracPart = digits.substr(digits.size() - size_t(d));

    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    QString out = (negative && !allZero) ? QStringLiteral("-") : QString();
    out += grouped ? groupDigits(intPart) : QString::fromLatin1(intPart);
    if (d > 0)
        out += decimalPoint + QString::fromLatin1(fracPart);
    return out;
}

} // namespace reference
