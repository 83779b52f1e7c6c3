#include "data/number_format.h"

#include "data/codepage.h"
#include "data/errors.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>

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

} // namespace

void appendNumberText(std::string &out, int flags, int decimals, double value, std::string_view decimalPoint)
{
    const int d = decimals >= 0 ? decimals : 2;
    const bool grouped = flags & kGroupThousands;

    if (!std::isfinite(value)) {
        out.append(kNumberOutOfRange);
        return;
    }

    // Twelve significant digits first, then rounding to the decimals asked for: the
    // value is rounded as the decimal text a user would write, so 1.005 becomes 1.01.
    // to_chars writes what printf's "%.11e" writes, only faster.
    char sci[40];
    const auto written
        = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 11);
    const char *e = std::find(sci, written.ptr, 'e');
    char mantissa[12]; // the twelve digits
    mantissa[0] = sci[0];
    std::copy(sci + 2, sci + 13, mantissa + 1);
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), written.ptr, exponent);
    const bool negative = std::signbit(value) && value != 0.0;

    if (exponent >= 12) {
        // Too many integer digits for twelve significant ones: exponent form.
        int kept = 12;
        while (kept > 1 && mantissa[kept - 1] == '0')
            --kept;
        if (negative)
            out.push_back('-');
        out.push_back(mantissa[0]);
        if (kept > 1)
            out.append(decimalPoint).append(mantissa + 1, size_t(kept - 1));
        out.append("E+").append(std::to_string(exponent));
        return;
    }

    // Digits as a fixed-point number with `d` decimals: the mantissa scaled so that its
    // last kept digit is the d-th decimal, rounded half up on the first dropped one.
    const int intDigits = exponent + 1; // may be <= 0 for values below 1
    const int keep = intDigits + d; // how many mantissa digits survive
    std::string digits; // all digits of value * 10^d, rounded
    digits.reserve(size_t(std::max(keep, 0) + d + 2));
    if (keep <= 0) {
        digits.assign(1, keep == 0 && mantissa[0] >= '5' ? '1' : '0');
    } else if (keep >= 12) {
        digits.assign(mantissa, 12);
        digits.append(size_t(keep - 12), '0');
    } else {
        digits.assign(mantissa, size_t(keep));
        if (mantissa[keep] >= '5') {
            auto it = digits.rbegin();
            for (; it != digits.rend() && *it == '9'; ++it)
                *it = '0';
            if (it == digits.rend())
                digits.insert(digits.begin(), '1');
            else
                ++*it;
        }
    }
    if (digits.size() < size_t(d) + 1)
        digits.insert(0, size_t(d) + 1 - digits.size(), '0');
    const size_t intLength = digits.size() - size_t(d);

    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    if (negative && !allZero)
        out.push_back('-');
    for (size_t i = 0; i < intLength; ++i) {
        if (grouped && i > 0 && (intLength - i) % 3 == 0)
            out.push_back(' ');
        out.push_back(digits[i]);
    }
    if (d > 0)
        out.append(decimalPoint).append(digits, intLength, std::string::npos);
}

QString FormatNumber(int flags, int decimals, double value, QChar decimalPoint)
{
    const QByteArray point = QString(decimalPoint).toUtf8();
    std::string text;
    appendNumberText(text, flags, decimals, value, std::string_view(point.constData(), size_t(point.size())));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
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

    // The shape is checked here, as from_chars is laxer (it takes "inf", "nan", ".5");
    // the digits are gathered on the way for the quick case below.
    const char *p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    const char *digitsStart = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits)
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    if (p == digitsStart)
        return false;
    if (p < end && *p == '.') {
        ++p;
        const char *fracStart = p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
        if (p == fracStart)
            return false;
    }
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        exponent = true;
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

    // Most export numbers are a few digits with a few decimals: the integer of all the
    // digits divided by a power of ten, both exact in a double, is the correctly rounded
    // value, which is what from_chars gives.
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    if (!exponent && digits <= 19 && decimals <= 22 && mantissa < (uint64_t(1) << 53)) {
        const double magnitude = double(mantissa) / kPowers[decimals];
        value = negative ? -magnitude : magnitude;
        return true;
    }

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
