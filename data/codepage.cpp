/*
 * Converts between windows-1250 bytes, QString and UTF-8, and maps bytes to uppercase and to
 * uppercase base letters, for case-insensitive and accent-insensitive matching. All lookups share
 * one set of 256-entry tables built on first use from Qt's windows-1250 codec and the system
 * locale. Building the tables needs the codec and throws UserError without it. Encoding uses the
 * codec directly.
 */
#include "data/codepage.h"

#include "data/errors.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>

namespace cp1250 {
namespace {

struct Tables
{
    // Bytes that do not decode to exactly one UTF-16 unit hold U+FFFD.
    std::array<char16_t, 256> unicode {};
    // UTF-8 of each byte: its length, then up to three bytes.
    std::array<std::array<char, 4>, 256> utf8 {};
    std::array<unsigned char, 256> upper {};
    std::array<unsigned char, 256> upperFolded {};

    // unicode is filled first because utf8 and upper are derived from it.
    Tables()
    {
        requireCodec();
        QStringDecoder decoder("windows-1250");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            unicode[size_t(b)] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
        }
        for (int b = 0; b < 256; ++b) {
            const QByteArray bytes = QString(QChar(unicode[size_t(b)])).toUtf8();
            // A single UTF-16 unit needs at most three UTF-8 bytes, so four slots always suffice.
            utf8[size_t(b)][0] = char(bytes.size());
            std::copy(bytes.begin(), bytes.end(), utf8[size_t(b)].begin() + 1);
        }
        // The system locale at first use fixes the table for the rest of the run.
        const QLocale locale = QLocale::system();
        for (int b = 0; b < 256; ++b) {
            upper[size_t(b)] = static_cast<unsigned char>(b);
            const QString up = locale.toUpper(QString(QChar(unicode[size_t(b)])));
            // Bytes with no single-character uppercase, or no decoding, stay mapped to themselves.
            // So does any byte whose uppercase is not in the code page, because the search below
            // then finds nothing.
            if (up.size() != 1 || unicode[size_t(b)] == 0xFFFD)
                continue;
            for (int t = 0; t < 256; ++t) {
                if (unicode[size_t(t)] == up.at(0).unicode()) {
                    upper[size_t(b)] = static_cast<unsigned char>(t);
                    break;
                }
            }
        }
        // The Polish letters of the code page and their base letters.
        static constexpr std::pair<unsigned char, char> folds[] = {
            { 0xB9, 'a' },
            { 0xA5, 'A' },
            { 0xE6, 'c' },
            { 0xC6, 'C' },
            { 0xEA, 'e' },
            { 0xCA, 'E' },
            { 0xB3, 'l' },
            { 0xA3, 'L' },
            { 0xF1, 'n' },
            { 0xD1, 'N' },
            { 0xF3, 'o' },
            { 0xD3, 'O' },
            { 0x9C, 's' },
            { 0x8C, 'S' },
            { 0x9F, 'z' },
            { 0x8F, 'Z' },
            { 0xBF, 'z' },
            { 0xAF, 'Z' },
        };
        std::array<unsigned char, 256> fold {};
        for (int b = 0; b < 256; ++b)
            fold[size_t(b)] = static_cast<unsigned char>(b);
        for (const auto &[code, base] : folds)
            fold[code] = static_cast<unsigned char>(base);
        // Each byte is first uppercased, then replaced by a base letter if its uppercase byte is
        // listed in folds.
        for (int b = 0; b < 256; ++b)
            upperFolded[size_t(b)] = fold[upper[size_t(b)]];
    }
};

const Tables &tables()
{
    // Built once. If the constructor throws, the next call tries again.
    static const Tables t;
    return t;
}

} // namespace

QString codecProblem(const char *codecName)
{
    // Empty when Qt can both decode and encode the codec; otherwise a message for the user.
    if (QStringDecoder(codecName).isValid() && QStringEncoder(codecName).isValid())
        return {};
    return QStringLiteral("Biblioteka Qt nie ma kodowania %1, w którym są zapisane teksty programu; "
                          "zainstaluj Qt z obsługą ICU.")
        .arg(QString::fromLatin1(codecName));
}

void requireCodec()
{
    if (const QString problem = codecProblem(); !problem.isEmpty())
        throw UserError(problem);
}

QString toUnicode(QByteArrayView bytes)
{
    const auto &map = tables().unicode;
    // Exactly one character per byte, so the lengths match and nothing fails.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char c : bytes)
        *dst++ = QChar(map[static_cast<unsigned char>(c)]);
    return out;
}

void appendUtf8(std::string &out, QByteArrayView bytes)
{
    const auto &map = tables().utf8;
    for (const char c : bytes) {
        const auto &u = map[static_cast<unsigned char>(c)];
        // The common one-byte case avoids the general append.
        if (u[0] == 1)
            out.push_back(u[1]);
        else
            out.append(u.data() + 1, size_t(u[0]));
    }
}

QByteArray fromUnicode(QStringView text)
{
    QStringEncoder encoder("windows-1250", QStringEncoder::Flag::Stateless);
    QByteArray out = encoder.encode(text);
    // On any error the fast result is dropped and rebuilt one character at a time. "a字" then gives
    // "a" followed by the 0x1A byte, and each half of a surrogate pair gets one 0x1A.
    if (encoder.hasError()) {
        // Encode character by character to mark exactly the unmappable ones.
        out.clear();
        for (const QChar ch : text) {
            QStringEncoder one("windows-1250", QStringEncoder::Flag::Stateless);
            const QByteArray b = one.encode(QStringView(&ch, 1));
            out += (one.hasError() || b.size() != 1) ? QByteArray(1, '\x1A') : b;
        }
    }
    return out;
}

unsigned char upper(unsigned char c)
{
    return tables().upper[c];
}

unsigned char upperFolded(unsigned char c)
{
    return tables().upperFolded[c];
}

const ByteTable &upperTable()
{
    return tables().upper;
}

const ByteTable &upperFoldedTable()
{
    return tables().upperFolded;
}

QByteArray toUpper(QByteArrayView text)
{
    const auto &map = tables().upper;
    // Same length as the input; bytes without an uppercase stay as they are.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(map[static_cast<unsigned char>(text[i])]);
    return out;
}

} // namespace cp1250
