#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <QVarLengthArray>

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
    explicit TTabString(QByteArrayView line);

    int Count() const { return int(m_fields.size()); }
    // Field I counted from 1; the empty text outside 1..Count.
    QByteArrayView Pole(int i) const;

private:
    // Export lines have 19 fields: they fit without allocating.
    QVarLengthArray<QByteArrayView, 24> m_fields;
};
