/*
 * Test helpers that fill a TElementy list from readable specs and work out the totals a test
 * expects. ElementSpec holds UTF-8 texts that cp converts to Windows-1250, and addElement stores
 * them together with the dates and numbers. day turns a calendar date into the list's date number,
 * and plainTotals sums chosen 1-based positions straight from the list's columns.
 */
#pragma once

#include "data/codepage.h"
#include "data/date_utils.h"
#include "data/elementy.h"
#include "data/row_totals.h"

#include <QDate>
#include <QString>

// An element described with UTF-8 texts; the list stores them as Windows-1250.
struct ElementSpec
{
    const char *budowa = "";
    const char *dokument = "RW";
    const char *nazwa = "";
    const char *jm = "szt";
    const char *dostawca = "";
    const char *pobral = "";
    const char *nrDokZewn = "";
    QDate dataDok;
    QDate dataZewn;
    double cena = 0;
    double ilosc = 0;
    double wartosc = 0;
    const char *indeks = "";
    const char *nrDok = "";
    const char *pozycja = "";
};

inline QByteArray cp(const char *utf8)
{
    return cp1250::fromUnicode(QString::fromUtf8(utf8));
}

inline TElement &addElement(TElementy &list, const ElementSpec &s)
{
    auto e = std::make_unique<TElement>(list);
    TElement::Texts t {};
    // The texts are converted in the spec's order and then placed by TextField index, so this
    // array's order need not match the enum's; dodaj takes the element and returns a reference to
    // it.
    const QByteArray texts[] = { cp(s.budowa), cp(s.dokument), cp(s.nazwa), cp(s.jm), cp(s.dostawca),
        cp(s.pobral), cp(s.nrDokZewn), cp(s.indeks), cp(s.nrDok), cp(s.pozycja) };
    t[size_t(TextField::Budowa)] = texts[0];
    t[size_t(TextField::Dokument)] = texts[1];
    t[size_t(TextField::Nazwa)] = texts[2];
    t[size_t(TextField::Jm)] = texts[3];
    t[size_t(TextField::DostawcaOdbiorca)] = texts[4];
    t[size_t(TextField::PobralZwrocil)] = texts[5];
    t[size_t(TextField::NrDokZewn)] = texts[6];
    t[size_t(TextField::Indeks)] = texts[7];
    t[size_t(TextField::NrDokumentu)] = texts[8];
    t[size_t(TextField::PozycjaDokumentu)] = texts[9];
    e->setTexts(t);
    e->DataDokumentu = DateFromQDate(s.dataDok);
    e->DataDokZewn = DateFromQDate(s.dataZewn);
    e->Cena = s.cena;
    e->Ilosc = s.ilosc;
    e->Wartosc = s.wartosc;
    return list.dodaj(std::move(e));
}

inline double day(int y, int m, int d)
{
    return DateFromQDate(QDate(y, m, d));
}

// The sums of the rows given, added one after another in their order as a plain loop
// adds them: what the totals row must show to the last bit.
template <typename Rows> RowTotals plainTotals(const TElementy &list, const Rows &rows)
{
    const ElementColumns &c = list.columns();
    RowTotals t;
    for (const int32_t position : rows) {
        // Positions count from 1 and columns from 0, so position 1 reads k = 0.
        const auto k = size_t(position - 1);
        // A return counts negatively: with quantity 2 and value 5 it adds -2 to quantity, 5 to
        // minusValue and -5 to netValue.
        const double sign = c.isReturn[k] ? -1 : 1;
        const double v = sign * c.wartosc[k];
        t.quantity += sign * c.ilosc[k];
        t.plusValue += v > 0 ? v : 0;
        t.minusValue += v < 0 ? -v : 0;
        t.netValue += v;
    }
    return t;
}
