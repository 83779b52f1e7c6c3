#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <QVarLengthArray>

#include <limits>

// Upper case by the user's locale, then the Polish letters folded to ASCII.
QByteArray UpperFold(QByteArrayView text);

// Replaces every `from` with `to`; returns how many were replaced.
int ReplaceChar(QString &text, QChar from, QChar to);

// Leading and trailing bytes up to the blank removed, as the readers trim.
QByteArrayView TrimView(QByteArrayView text);
// Trailing blanks removed.
QByteArrayView TrimRightView(QByteArrayView text);

// Splits one tab-separated line into its fields. An empty piece after the last TAB is
// not a field; a CR or LF inside the line also ends a field.
class TTabString final
{
public:
    // With `maxFields` the splitting stops there; hasMoreFields() tells whether the line
    // had more, so a line of a million TABs costs no more than one of a few.
    explicit TTabString(QByteArrayView line, int maxFields = std::numeric_limits<int>::max());

    int Count() const { return int(m_fields.size()); }
    // Field I counted from 1; the empty text outside 1..Count.
    QByteArrayView Pole(int i) const;
    bool hasMoreFields() const { return m_more; }

private:
    // Export lines have 19 fields: they fit without allocating.
    QVarLengthArray<QByteArrayView, 24> m_fields;
    bool m_more = false;
};
