/*
 * Builds the expected 1-based positions for a FiltrujArgs by testing each element against every
 * criterion in turn. An empty search text or site turns its test off. Each Nie flag inverts its
 * test, so matches are dropped instead of non-matches.
 */
#pragma once

// Filtruj as the filtering rules state it, element by element with the texts folded on
// the spot: the reference the remembering ElementFilter is checked against.

#include "data/codepage.h"
#include "data/elementy.h"
#include "data/text_utils.h"

#include <vector>

inline std::vector<int32_t> referenceFiltruj(const TElementy &list, const FiltrujArgs &a)
{
    // Only the name word is folded with UpperFold, on both sides; the supplier, taker and external
    // document texts are just uppercased in Windows-1250.
    const QByteArray slowo = UpperFold(a.Slowo);
    const QByteArray dostawca = cp1250::toUpper(a.Dostawca);
    const QByteArray pobral = cp1250::toUpper(a.Pobral);
    const QByteArray nrDokZewn = cp1250::toUpper(a.NrDokZewn);
    auto found = [](const QByteArray &needle, const QByteArray &hay) { return hay.contains(needle); };
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        const TElement &e = list.at(i);
        if (!a.Budowa.isEmpty() && e.Budowa() != QByteArrayView(a.Budowa))
            continue;
        if (!slowo.isEmpty() && found(slowo, UpperFold(e.Nazwa())) == a.SlowoNie)
            continue;
        // An element without a positive document date skips the date test entirely, even when the
        // test would use DataDokZewn; a bound of 0 or less leaves that side open.
        if (e.DataDokumentu > 0 && (a.DataOd > 0 || a.DataDo > 0)) {
            const double d = a.WgDatyDokZewn ? e.DataDokZewn : e.DataDokumentu;
            const bool inRange = (a.DataOd <= 0 || d >= a.DataOd) && (a.DataDo <= 0 || d <= a.DataDo);
            if (inRange == a.DataNie)
                continue;
        }
        if (!dostawca.isEmpty() && found(dostawca, cp1250::toUpper(e.DostawcaOdbiorca())) == a.DostawcaNie)
            continue;
        if (!pobral.isEmpty() && found(pobral, cp1250::toUpper(e.PobralZwrocil())) == a.PobralNie)
            continue;
        if (!nrDokZewn.isEmpty() && found(nrDokZewn, cp1250::toUpper(e.NrDokZewn())) == a.NrDokZewnNie)
            continue;
        out.push_back(i);
    }
    return out;
}
