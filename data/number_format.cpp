#include "data/number_format.h"

#include "data/codepage.h"
#include "data/errors.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>

QChar systemDecimalPoint()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Adds one unit in the last place of a digit string; returns true when it overflowed
// into a new leading digit.
bool incrementDigits(std::string &digits)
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

QString groupDigits(const std::string &intPart)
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

} // namespace

QString FormatNumber(int flags, int decimals, double value, QChar decimalPoint)
{
    const int d = decimals >= 0 ? decimals : 2;
    const bool grouped = flags & kGroupThousands;

    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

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

QString notANumberMessage(QByteArrayView text)
{
    return QStringLiteral("'%1' nie jest poprawną liczbą").arg(cp1250::toUnicode(text).trimmed());
}

double ParseFloatDot(QByteArrayView text)
{
    double value = 0;
    if (!ParseFloatDotTo(text, value))
        throw EConvertError(notANumberMessage(text));
    return value;
}

bool ParseFloatDotTo(QByteArrayView text, double &value)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;

    // Check the shape ourselves: from_chars is laxer (it takes "inf", "nan", ".5").
    const char *p = begin;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char *digitsStart = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == digitsStart)
        return false;
    if (p < end && *p == '.') {
        ++p;
        const char *fracStart = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p == fracStart)
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char *expStart = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        if (p == expStart)
            return false;
    }
    if (p != end)
        return false;

    const char *numberStart = (*begin == '+') ? begin + 1 : begin;
    double parsed = 0;
    const auto result = std::from_chars(numberStart, end, parsed);
    // A value out of range is no number here either.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

int64_t RoundHalfAway(double value)
{
    const double a = std::fabs(value);
    const double intPart = std::trunc(a);
    const double frac = a - intPart;
    int64_t r = int64_t(intPart);
    if (!(0.5 - 0.00001 > frac))
        ++r;
    return value < 0 ? -r : r;
}

double RoundTo(int decimals, double value)
{
    int64_t p = 1;
    for (int i = 0; i < decimals; ++i)
        p *= 10;
    const double intPart = std::trunc(value);
    const double frac = value - intPart;
    if (value >= 0)
        return intPart + double(RoundHalfAway(frac * double(p))) / double(p);
    return intPart - double(RoundHalfAway(-frac * double(p))) / double(p);
}

bool SameValueEps(double a, double b)
{
    return b > a - 0.00001 && b < a + 0.00001;
}

bool ParseWholeNumber(QByteArrayView text, int &value)
{
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end)
        return false;
    int64_t v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        v = v * 10 + (*p - '0');
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = int(v);
    return true;
}
