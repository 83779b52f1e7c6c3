/*
 * Converts file names between the system's bytes and QString without losing any byte. Well-formed
 * UTF-8 is decoded normally, and each byte that fails to decode becomes U+DC00 plus the byte;
 * toNative turns such characters back into their bytes. For example, bytes 61 FF 62 become 'a',
 * U+DCFF, 'b' and back again.
 */
#include "data/file_names.h"

namespace file_names {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Length of the well-formed UTF-8 sequence at p (no overlong forms, no surrogates, at
// most U+10FFFF), or 0.
int validSequence(const unsigned char *p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are excluded because they could only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        // E0 needs a second byte of at least A0 to rule out overlong forms; ED allows at most 9F,
        // which keeps out the surrogates D800..DFFF.
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        // F0 needs at least 90 to rule out overlong forms; F4 allows at most 8F, which caps the
        // value at U+10FFFF.
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name counts as invalid, so each of its bytes is escaped
    // alone.
    if (left < length)
        return 0;
    if (p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

QString fromNative(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int n = validSequence(p + i, bytes.size() - i);
        if (n == 0) {
            // Only bytes of 0x80 and above get here, because ASCII is always valid, so escapes
            // stay within U+DC80..U+DCFF.
            out += QChar(char16_t(kEscapeBase + p[i]));
            ++i;
            continue;
        }
        out += QString::fromUtf8(reinterpret_cast<const char *>(p + i), n);
        i += n;
    }
    return out;
}

QByteArray toNative(const QString &name)
{
    QByteArray out;
    out.reserve(name.size());
    qsizetype runStart = 0;
    // Writes the unescaped characters since runStart as UTF-8 in one piece instead of one
    // character at a time.
    auto flush = [&](qsizetype end) { out += QStringView(name).sliced(runStart, end - runStart).toUtf8(); };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // A low surrogate after a high one is half of a real character.
        const bool escapedByte = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF
            && !(i > 0 && name.at(i - 1).isHighSurrogate());
        if (!escapedByte)
            continue;
        // For 'a', U+DCFF, 'b', this flushes "a" here, appends byte FF, and the final flush adds
        // "b".
        flush(i);
        out += char(c - kEscapeBase);
        runStart = i + 1;
    }
    flush(name.size());
    return out;
}

} // namespace file_names
