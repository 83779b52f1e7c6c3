/*
 * Parses a mask into one Position per character of the editor's shown text. That list converts a
 * cell's text to the shown text and back, and applies keystrokes. type and erase keep no state:
 * they take the current shown text and a selection, and return new text with a caret. Every method
 * indexes the shown text by position, so it must come from shownText or from earlier edits.
 */
#include "grid/edit_mask.h"

#include <algorithm>

namespace {

// The locale's date separator: the first character of its short date format that is not
// a letter of the format.
QChar dateSeparator(const QLocale &locale)
{
    // A short format "dd.MM.yyyy" gives '.'; one of only letters and spaces falls back to '/'.
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace())
            return c;
    }
    return u'/';
}

} // namespace

EditMask::EditMask(const QString &mask, const QLocale &locale)
{
    // The case set by '>' or '<' carries over to every later position, literals included.
    Case letterCase = Case::Keep;
    qsizetype i = 0;
    const auto literal = [this, &letterCase](QChar c) {
        m_positions.push_back({ Kind::Literal, false, letterCase, c });
    };
    const auto place = [this, &letterCase](Kind kind, bool required) {
        m_positions.push_back({ kind, required, letterCase, QChar() });
    };
    for (; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // The loop stops with i on this ';', which the field parsing below relies on.
        if (c == u';')
            break;
        switch (c.unicode()) {
        case u'\\':
            // A backslash at the very end adds nothing.
            if (++i < mask.size())
                literal(mask.at(i));
            break;
        case u'>':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'<') {
                letterCase = Case::Keep;
                ++i;
            } else {
                letterCase = Case::Upper;
            }
            break;
        case u'<':
            letterCase = Case::Lower;
            break;
        case u'!':
            break;
        case u'/':
            literal(dateSeparator(locale));
            break;
        case u':':
            literal(u':');
            break;
        case u'_':
            literal(u' ');
            break;
        default:
            // '0' is a required digit and '9' an optional one. '#' has no required form, so it
            // always makes an optional place.
            if (const auto found = std::find_if(kPlaces.begin(), kPlaces.end(),
                    [c](const PlaceChar &p) { return c == p.required || c == p.optional; });
                found != kPlaces.end())
                place(found->kind, c == found->required);
            else
                literal(c);
            break;
        }
    }
    // The fields after the mask: whether literals are saved, then the blank character.
    if (i < mask.size() && ++i < mask.size()) {
        m_saveLiterals = mask.at(i) != u'0';
        if (++i < mask.size() && mask.at(i) == u';' && ++i < mask.size())
            m_blank = mask.at(i);
    }
    if (std::none_of(m_positions.begin(), m_positions.end(),
            [](const Position &p) { return p.kind != Kind::Literal; }))
        m_positions.clear(); // nothing to type: no mask
}

int EditMask::nextPlace(int i) const
{
    while (i < int(m_positions.size()) && !isPlace(i))
        ++i;
    return i;
}

// Checks a key against a place's kind, then applies the place's case. A literal always refuses, so
// callers get a character only for a place.
std::optional<QChar> EditMask::accepted(const Position &position, QChar key) const
{
    bool fits = false;
    switch (position.kind) {
    case Kind::Literal:
        return std::nullopt;
    case Kind::Letter:
        fits = key.isLetter();
        break;
    case Kind::LetterOrDigit:
        fits = key.isLetterOrNumber();
        break;
    case Kind::Any:
        fits = key.isPrint();
        break;
    case Kind::Digit:
        fits = key >= u'0' && key <= u'9';
        break;
    case Kind::DigitOrSign:
        fits = (key >= u'0' && key <= u'9') || key == u'+' || key == u'-';
        break;
    }
    if (!fits)
        return std::nullopt;
    if (position.letterCase == Case::Upper)
        return key.toUpper();
    if (position.letterCase == Case::Lower)
        return key.toLower();
    return key;
}

// Walks the positions while consuming the cell text. With mask "00:00", the cell "12:34" (literals
// saved) and "1234" (not saved) both show as "12:34". A saved literal is skipped in the cell text
// only where it matches. The cell "1" shows as "1_:__", since a space, a missing character or a
// refused one shows as the blank.
QString EditMask::shownText(const QString &cellText) const
{
    QString shown;
    qsizetype t = 0;
    for (const Position &p : m_positions) {
        if (p.kind == Kind::Literal) {
            shown += p.literal;
            if (m_saveLiterals && t < cellText.size() && cellText.at(t) == p.literal)
                ++t;
            continue;
        }
        const QChar c = t < cellText.size() ? cellText.at(t++) : QChar(u' ');
        shown += c == u' ' ? m_blank : accepted(p, c).value_or(m_blank);
    }
    return shown;
}

// "1_:__" gives "1 :  " with literals saved. A shown text shorter than the mask counts as blanks.
QString EditMask::cellText(const QString &shown) const
{
    QString text;
    bool typed = false;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const QChar c = qsizetype(i) < shown.size() ? shown.at(qsizetype(i)) : m_blank;
        if (m_positions[i].kind == Kind::Literal) {
            if (m_saveLiterals)
                text += m_positions[i].literal;
        } else if (c == m_blank) {
            text += u' ';
        } else {
            text += c;
            typed = true;
        }
    }
    return typed ? text : QString();
}

bool EditMask::isComplete(const QString &shown) const
{
    for (size_t i = 0; i < m_positions.size(); ++i) {
        // A required place past the end of the shown text is untyped.
        if (m_positions[i].required && (qsizetype(i) >= shown.size() || shown.at(qsizetype(i)) == m_blank))
            return false;
    }
    return true;
}

// Only places are blanked, so literals inside the range stay. from is clamped at 0 and to at the
// text's length.
QString EditMask::blanked(const QString &shown, int from, int to) const
{
    QString text = shown;
    for (int i = std::max(0, from); i < to && i < text.size(); ++i) {
        if (isPlace(i))
            text[i] = m_blank;
    }
    return text;
}

std::optional<EditMask::Edit> EditMask::type(const QString &shown, int from, int to, QChar key) const
{
    // Blanking the selection first makes a typed key replace it.
    QString text = blanked(shown, from, to);
    // A literal typed where it stands is stepped over.
    if (from < int(m_positions.size()) && !isPlace(from) && m_positions[size_t(from)].literal == key)
        return Edit { text, from + 1 };
    const int at = nextPlace(from);
    if (at >= int(m_positions.size()))
        return std::nullopt;
    const std::optional<QChar> c = accepted(m_positions[size_t(at)], key);
    if (!c)
        return std::nullopt;
    text[at] = *c;
    const int after = nextPlace(at + 1);
    // In "1_:__" with the caret at 1, typing '2' gives "12:__" with the caret at 3, stepping over
    // ':'. After the last place, the caret sits just past it, before any trailing literals.
    return Edit { text, after < int(m_positions.size()) ? after : at + 1 };
}

EditMask::Edit EditMask::erase(const QString &shown, int from, int to, bool backwards) const
{
    // A selection is blanked and the caret goes to its start.
    if (from != to)
        return { blanked(shown, from, to), from };
    if (backwards) {
        // Backspace searches back over literals for a place. With none before the caret, text and
        // caret stay.
        int at = from - 1;
        while (at >= 0 && !isPlace(at))
            --at;
        if (at < 0)
            return { shown, from };
        return { blanked(shown, at, at + 1), at };
    }
    // Delete blanks the next place but leaves the caret. At the end, nextPlace gives the size and
    // blanked changes nothing.
    const int at = nextPlace(from);
    return { blanked(shown, at, at + 1), from };
}
