#include "data/text_utils.h"

#include "data/codepage.h"

QByteArray UpperFold(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(cp1250::upperFolded(static_cast<unsigned char>(text[i])));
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

TTabString::TTabString(QByteArrayView line)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t' || c == '\r' || c == '\n') {
            m_fields.push_back(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (start < line.size())
        m_fields.push_back(line.sliced(start));
}

QByteArrayView TTabString::Pole(int i) const
{
    if (i < 1 || i > Count())
        return {};
    return m_fields[size_t(i - 1)];
}
