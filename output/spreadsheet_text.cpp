/*
 * Helpers for UTF-8 text bound for spreadsheet cells. One tells whether a text starts the way a
 * formula would, one turns control characters into visible symbols, and one replaces every
 * occurrence of a substring. Both editing functions work in place from a given offset and leave
 * the earlier bytes untouched.
 */
#include "output/spreadsheet_text.h"

namespace SpreadsheetText {

namespace {

bool isC0(unsigned char c)
{
    // Tab, CR and LF are excluded, so escapeControls keeps them as they are.
    return c < 0x20 && c != '\t' && c != '\r' && c != '\n';
}

// The lead byte of U+0080..U+009F in UTF-8; its follower says whether it is C1.
constexpr unsigned char kC1Lead = 0xC2;

bool isC1Follower(unsigned char c)
{
    return c >= 0x80 && c <= 0x9F;
}

} // namespace

bool startsLikeFormula(std::string_view utf8)
{
    if (utf8.empty())
        return false;
    switch (utf8.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
    case '\n':
        return true;
    case '+':
    case '-':
        // A lone + or - does not count; followed by anything, it does.
        return utf8.size() > 1;
    default:
        break;
    }
    // Full-width = + - @ (U+FF1D, U+FF0B, U+FF0D, U+FF20).
    for (std::string_view wide : { "\xEF\xBC\x9D", "\xEF\xBC\x8B", "\xEF\xBC\x8D", "\xEF\xBC\xA0" }) {
        if (utf8.starts_with(wide))
            return true;
    }
    return false;
}

void escapeControls(std::string &out, size_t from)
{
    size_t at = from;
    for (; at < out.size(); ++at) {
        const auto c = static_cast<unsigned char>(out[at]);
        // A first pass finds the first byte to change, so text without controls is neither copied
        // nor altered.
        if (isC0(c) || c == 0x7F
            || (c == kC1Lead && at + 1 < out.size() && isC1Follower(static_cast<unsigned char>(out[at + 1]))))
            break;
    }
    if (at == out.size())
        return;
    std::string tail = out.substr(at);
    out.resize(at);
    for (size_t i = 0; i < tail.size(); ++i) {
        const auto c = static_cast<unsigned char>(tail[i]);
        if (isC0(c)) {
            // U+2400 + c: E2 90 80+c.
            out.append("\xE2\x90").push_back(char(0x80 + c));
        } else if (c == 0x7F) {
            out.append("\xE2\x90\xA1");
        } else if (c == kC1Lead && i + 1 < tail.size()
            && isC1Follower(static_cast<unsigned char>(tail[i + 1]))) {
            // Both bytes of a C1 character become a single U+FFFD.
            out.append("\xEF\xBF\xBD");
            ++i;
        } else {
            out.push_back(char(c));
        }
    }
}

void replaceAll(std::string &out, size_t start, std::string_view from, std::string_view to)
{
    // Nothing is copied when `from` does not occur at or after start.
    if (out.find(from, start) == std::string::npos)
        return;
    std::string tail = out.substr(start);
    out.resize(start);
    size_t at = 0;
    for (size_t hit; (hit = tail.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(tail, at, hit - at).append(to);
    out.append(tail, at);
}

} // namespace SpreadsheetText
