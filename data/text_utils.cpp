/*
 * Byte-text helpers for export lines: upper-case folding through a CP1250 byte table, trimming of
 * space and control bytes, and TTabString. TTabString splits a line at TAB, CR or LF into views of
 * the line, up to a cap on the number of fields, and notes whether more were present. The trims
 * and the fields point into the given text, so that text must outlive them.
 */
#include "data/text_utils.h"

#include "data/codepage.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QByteArray UpperFold(QByteArrayView text)
{
    const cp1250::ByteTable &table = cp1250::upperFoldedTable();
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(table[static_cast<unsigned char>(text[i])]);
    return out;
}

int ReplaceChar(QString &text, QChar from, QChar to)
{
    // Replacing a character with itself changes nothing and reports 0.
    if (from == to)
        return 0;
    const int count = int(text.count(from));
    if (count > 0)
        text.replace(from, to);
    return count;
}

QByteArrayView TrimView(QByteArrayView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    // Every byte up to 0x20 counts as blank; bytes from 0x80 up are kept.
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.sliced(b, e - b);
}

QByteArrayView TrimRightView(QByteArrayView text)
{
    qsizetype e = text.size();
    while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.first(e);
}

TTabString::TTabString(QByteArrayView line, int maxFields)
{
    // Fields end at TAB, CR or LF; a piece after the last separator is a field only when
    // it is not empty.
    const char *begin = line.data();
    const char *end = begin + line.size();
    const char *field = begin;
    // Once maxFields fields are held, the split stops and m_more is set; the rest of the line is
    // not stored.
    auto separatorAt = [&](const char *stop) {
        if (m_fields.size() == maxFields) {
            m_more = true;
            return false;
        }
        // Adjacent separators give empty fields: "a\t\tb" gives "a", "", "b".
        m_fields.push_back(QByteArrayView(field, stop - field));
        field = stop + 1;
        return true;
    };
    const char *p = begin;
#if defined(__SSE2__)
    // Sixteen bytes at a time, the separators as bits.
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Bit i is set where byte i is a separator. countr_zero takes the lowest bit first, so the
        // fields come in line order, and each pass clears the bit it used.
        auto separators = unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(bytes, tab), _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)))));
        for (; separators != 0; separators &= separators - 1) {
            if (!separatorAt(p + std::countr_zero(separators)))
                return;
        }
    }
#endif
    // This handles the last fewer than sixteen bytes, or the whole line without SSE2.
    for (; p < end; ++p) {
        if ((*p == '\t' || *p == '\r' || *p == '\n') && !separatorAt(p))
            return;
    }
    // "a\tb\n" gives two fields, while "a\tb\tc" gives three.
    if (field < end) {
        if (m_fields.size() == maxFields)
            m_more = true;
        else
            m_fields.push_back(QByteArrayView(field, end - field));
    }
}

QByteArrayView TTabString::Pole(int i) const
{
    // Fields are numbered from 1; any other number gives an empty view.
    if (i < 1 || i > Count())
        return {};
    return m_fields[i - 1];
}
