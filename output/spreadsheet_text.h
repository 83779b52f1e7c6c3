#pragma once

#include <array>
#include <string>
#include <string_view>

// Texts of cells on their way to a spreadsheet (CSV, SYLK, the clipboard), in UTF-8.
// Spreadsheets read a text that starts like a formula as one and run it, and a control
// character in a file they read can end a record or a line early; these helpers keep
// such texts what they are: texts.
namespace SpreadsheetText {

// What a text that starts like a formula gets in front: spreadsheets keep a cell that
// starts with it as text, and the text after it stays as it was.
inline constexpr char kTextMark = '\'';

// Whether a spreadsheet reading the text as typed input would take it as a formula: it
// starts with "=", "+", "-" or "@" (or their full-width forms, which some locales'
// spreadsheets take too), or with a tab or a line break, which spreadsheets pass over
// before they look at the first character. A lone "+" or "-" is no formula.
bool startsLikeFormula(std::string_view utf8);

// Replaces, in out[from..], every control character but TAB, CR and LF by a visible
// stand-in: C0 characters and DEL by their Control Pictures sign (U+2400 + code,
// U+2421), C1 characters by U+FFFD. Nothing a reader takes as markup is left raw, and
// the place of each character stays visible.
void escapeControls(std::string &out, size_t from = 0);

// A set of bytes that quote a cell when it holds one, made once: a cell is then read in
// one pass (std::string's find_first_of searches the set once per character, which
// costs more than the cell).
class QuotingBytes final
{
public:
    constexpr explicit QuotingBytes(std::string_view bytes)
    {
        for (const char c : bytes)
            m_held[static_cast<unsigned char>(c)] = true;
    }
    bool inside(std::string_view text) const
    {
        for (const char c : text) {
            if (m_held[static_cast<unsigned char>(c)])
                return true;
        }
        return false;
    }

private:
    std::array<bool, 256> m_held {};
};

// Replaces every `from` in out[start..] by `to`.
void replaceAll(std::string &out, size_t start, std::string_view from, std::string_view to);

} // namespace SpreadsheetText
