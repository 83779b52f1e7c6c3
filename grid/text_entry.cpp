/*
 * Decides whether a typed key may go into a cell. Control keys always pass. After them, the
 * line-length limit is checked, then the digit, sign and decimal rules of number types, then the
 * allowed-character set, looked up by the key's code in code page 1250. It also limits how many
 * lines a cell may start and tidies number texts when an edit ends.
 */
#include "grid/text_entry.h"

#include "data/codepage.h"

namespace TextEntry {

int AllowedCharCode(QChar c)
{
    // Codes below 128 are used as they are. Every other character is converted to a single code
    // page byte.
    if (c.unicode() < 128)
        return c.unicode();
    const QByteArray bytes = cp1250::fromUnicode(QStringView(&c, 1));
    // Characters the code page cannot hold come back as its substitute.
    if (bytes.size() != 1 || static_cast<unsigned char>(bytes[0]) == 0x1A)
        return -1;
    return static_cast<unsigned char>(bytes[0]);
}

bool Accepts(const TTextOptions &options, QChar key, const Typing &typing, QChar decimalPoint)
{
    const char16_t k = key.unicode();
    if (k == kBackspace || k == kTab || k == kEnter || k == kEscape)
        return true;
    if (options.MaxLineLength > 0 && typing.caretLineLength >= options.MaxLineLength)
        return false;
    switch (options.TextType) {
    case 0:
    case 1: {
        const bool digit = k >= u'0' && k <= u'9';
        // A "-" passes only when what stays of the text is blank. Typing over a selected "12"
        // therefore accepts "-", while "12" with the caret after it does not.
        const bool sign = k == u'-' && typing.remainingText.trimmed().isEmpty();
        // Only TextType 1 takes the decimal separator, and only while the remaining text has none.
        const bool decimal
            = options.TextType == 1 && key == decimalPoint && !typing.remainingText.contains(decimalPoint);
        if (!digit && !sign && !decimal)
            return false;
        break;
    }
    default:
        break;
    }
    if (options.AllowedChars.all())
        return true;
    const int code = AllowedCharCode(key);
    return code >= 0 && options.AllowedChars.test(size_t(code));
}

bool AllowsAnotherLine(const TTextOptions &options, int lineCount)
{
    // MaxLines 1 never allows a second line, and 0 means no limit. With MaxLines 3, lineCount 2
    // allows another line and lineCount 3 does not.
    return options.MaxLines != 1 && (options.MaxLines == 0 || lineCount < options.MaxLines);
}

QString TidyNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == u"-")
        return QStringLiteral("-0");
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    return trimmed;
}

} // namespace TextEntry
