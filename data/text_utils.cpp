#include "data/text_utils.h"

#include "data/codepage.h"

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
    const char *p = line.data();
    const char *end = p + line.size();
    while (p < end) {
        if (m_fields.size() == maxFields) {
            m_more = true;
            break;
        }
        const char *stop = p;
        while (stop < end && *stop != '\t' && *stop != '\r' && *stop != '\n')
            ++stop;
        if (stop == end) {
            m_fields.push_back(QByteArrayView(p, end - p));
            break;
        }
        m_fields.push_back(QByteArrayView(p, stop - p));
        p = stop + 1;
    }
}

QByteArrayView TTabString::Pole(int i) const
{
    if (i < 1 || i > Count())
        return {};
    return m_fields[i - 1];
}
