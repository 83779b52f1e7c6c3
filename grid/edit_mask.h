#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// An edit mask, as a grid's OnGetEditMask gives it for a cell, in the toolkit's notation
// "mask;save;blank": the mask, then "0" when the cell keeps only the typed characters
// (else the literals too), then the character shown in the places not yet typed ("_"
// when not given). In the mask "0" is a required digit and "9" an optional one, "#" a
// digit or sign, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any character
// (capitals required, small letters optional); ">" turns what follows into capitals, "<"
// into small letters, "<>" leaves it; "\" makes the next character a literal, "/" and
// ":" stand for the locale's date and time separators, "_" for a blank, "!" is read and
// passed over; every other character is a literal.
//
// The editor shows the literals in place and the blank character in each place to type;
// typing writes over the place at the caret (the literals are stepped over), Backspace
// and Delete blank places again. Positions below count characters of the shown text.
class EditMask final
{
public:
    EditMask() = default;
    explicit EditMask(const QString &mask, const QLocale &locale = QLocale());

    bool isEmpty() const { return m_positions.empty(); }
    QChar blank() const { return m_blank; }

    // The editor's text for a cell's text.
    QString shownText(const QString &cellText) const;
    // The cell's text for the editor's: each place not typed is a space, the literals
    // are kept or left out as the mask says; nothing typed at all is an empty cell.
    QString cellText(const QString &shown) const;
    // Whether every required place is typed.
    bool isComplete(const QString &shown) const;

    struct Edit
    {
        QString text;
        int caret = 0;
    };
    // `key` typed over the selection [from, to) (from == to: at the caret); nothing when
    // the mask refuses it there.
    std::optional<Edit> type(const QString &shown, int from, int to, QChar key) const;
    // Backspace (backwards) or Delete over the selection or next to the caret.
    Edit erase(const QString &shown, int from, int to, bool backwards) const;
    // The first place to type, where the caret starts.
    int firstPlace() const { return nextPlace(0); }

private:
    enum class Kind : quint8
    {
        Literal,
        Letter,
        LetterOrDigit,
        Any,
        Digit,
        DigitOrSign
    };
    enum class Case : quint8
    {
        Keep,
        Upper,
        Lower
    };
    // The mask characters of the places: a required one and an optional one of a kind.
    struct PlaceChar
    {
        char16_t required;
        char16_t optional;
        Kind kind;
    };
    static constexpr std::array<PlaceChar, 5> kPlaces { { { u'L', u'l', Kind::Letter },
        { u'A', u'a', Kind::LetterOrDigit }, { u'C', u'c', Kind::Any }, { u'0', u'9', Kind::Digit },
        { 0, u'#', Kind::DigitOrSign } } };

    struct Position
    {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        QChar literal;
    };

    bool isPlace(int i) const
    {
        return i >= 0 && i < int(m_positions.size()) && m_positions[size_t(i)].kind != Kind::Literal;
    }
    // The first place at or after i, or the end.
    int nextPlace(int i) const;
    std::optional<QChar> accepted(const Position &position, QChar key) const;
    QString blanked(const QString &shown, int from, int to) const;

    std::vector<Position> m_positions;
    bool m_saveLiterals = true;
    QChar m_blank = u'_';
};
