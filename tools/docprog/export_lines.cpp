/*
 * Formats export lines and encodes them for the file. exportLine joins nineteen fields with tabs,
 * passing text fields through field() so they cannot split a line or a record. encodeExportLine
 * converts the result to windows-1250 bytes and appends CR LF.
 */
#include "tools/docprog/export_lines.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace {

// A field never holds the separators of the layout.
QString field(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QString isoDate(const QDate &date)
{
    // A null date, as for a document without an external one, becomes an empty field.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

} // namespace

QString exportTitleLine(DocumentKind kind, const QDateTime &when)
{
    return u"Eksport dokumentów %1 z dnia %2"_s.arg(
        documentTitle(kind), when.toString(u"yyyy-MM-dd hh:mm"_s));
}

QString exportLine(int lp, DocumentKind kind, const DocPosition &p)
{
    // QString::number ignores the locale and always writes '.' as the decimal point: two decimals
    // for price and value, three for quantity.
    const QStringList fields {
        QString::number(lp),
        field(p.przeznaczenie),
        documentTitle(kind),
        field(p.nrDokumentu),
        field(p.pozycja),
        isoDate(p.dataDokumentu),
        QString(), // two fields the reader passes over
        QString(),
        field(p.indeks),
        field(p.nazwa),
        field(p.jm),
        QString::number(p.cena, 'f', 2),
        QString::number(p.ilosc, 'f', 3),
        QString::number(p.wartosc, 'f', 2),
        field(p.dostawcaOdbiorca),
        field(p.nrDokZewn),
        isoDate(p.dataDokZewn),
        field(p.pobralZwrocil),
        field(p.budowa),
    };
    return fields.join(u'\t');
}

QByteArray encodeExportLine(const QString &line)
{
    QStringEncoder encoder("windows-1250");
    QByteArray bytes = encoder.encode(line);
    bytes.append("\r\n");
    return bytes;
}
