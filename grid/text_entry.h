#pragma once

#include "grid/column_properties.h"

#include <QChar>
#include <QString>

// The rules of typed entry into a cell, apart from any widget.
namespace TextEntry {

// Characters of typed entry as the grid sees them.
inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kTab = 9;
inline constexpr char16_t kLineFeed = 10;
inline constexpr char16_t kEnter = 13;
inline constexpr char16_t kEscape = 27;

// What a key would type into a cell.
struct Typing
{
    // The cell's text as it stays around the key: what typing replaces (a selection) is
    // already taken out, so typing over a selected "12" starts from an empty text.
    QString remainingText;
    // The length of the line that holds the caret, without what typing replaces.
    int caretLineLength = 0;
};

// Whether the key may go into the cell: a line that has reached `MaxLineLength` takes
// nothing more; integers take digits and a leading "-"; real numbers also one decimal
// separator; every key must be one of `AllowedChars`. Backspace, Tab, Enter and Escape
// always pass.
bool Accepts(const TTextOptions &options, QChar key, const Typing &typing, QChar decimalPoint);

// Whether another line may be started in a cell that has `lineCount` lines.
bool AllowsAnotherLine(const TTextOptions &options, int lineCount);

// A number cell as it is kept when its edit ends: trimmed, "-" alone as "-0", empty as "0".
QString TidyNumber(const QString &text);

// The code of a character in the 8-bit set that AllowedChars is indexed by; -1 for one
// the set cannot hold.
int AllowedCharCode(QChar c);

} // namespace TextEntry
