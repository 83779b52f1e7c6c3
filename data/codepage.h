#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <string>

// The program keeps text as the export files have it: 8-bit Windows-1250 bytes.
// These functions are the edges where such text meets Unicode (screen, command line,
// UTF-8 files), plus the per-byte tables built once from Qt's locale data.
namespace cp1250 {

// Empty when Qt has the named text codec (Windows-1250 unless a test asks for another);
// otherwise the message for the user. Without the codec every byte would silently
// become U+FFFD, so the programs check it once at start-up and stop.
QString codecProblem(const char *codecName = "windows-1250");
// Raises UserError with that message when the codec is missing.
void requireCodec();

QString toUnicode(QByteArrayView bytes);
// The same text appended to `out` as UTF-8 (the export's way, without a QString).
void appendUtf8(std::string &out, QByteArrayView bytes);
// Characters Windows-1250 cannot hold become 0x1A, which no stored text contains, so
// a filter typed with such a character matches nothing rather than something wrong.
QByteArray fromUnicode(QStringView text);

// Upper case of one byte by the user's locale rules (bytes without a one-byte upper
// case in the code page stay as they are).
unsigned char upper(unsigned char c);
// Upper case followed by folding the Polish letters to their ASCII base letters.
unsigned char upperFolded(unsigned char c);

QByteArray toUpper(QByteArrayView text);

// The whole per-byte tables, for loops that map many bytes.
using ByteTable = std::array<unsigned char, 256>;
const ByteTable &upperTable();
const ByteTable &upperFoldedTable();

} // namespace cp1250
