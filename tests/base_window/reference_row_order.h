/*
 * Computes the reference order of two elements as -1, 0 or 1, using their texts through a collator
 * and their numbers directly. Each sort order compares its own key first. WgIndeksu and WgNazwy
 * return their whole chain of keys, and WgLp returns the Lp comparison alone. Every other order
 * falls back to site, index, document kind and unit when its key ties.
 */
#pragma once

// CompareRows as the sorting rules state it, straight from the elements' texts with the
// collator: the reference the ranked comparison of RowComparer is checked against.

#include "base_window/sort_order.h"
#include "data/collation.h"
#include "data/elementy.h"

inline int referenceCompareRows(const TElementy &elements, SortOrder order, int32_t a, int32_t b)
{
    // One collator serves every call, and text() reduces its result to -1, 0 or 1 through sign.
    static const TextCollator collator;
    const TElement &ea = elements.at(a);
    const TElement &eb = elements.at(b);
    auto sign = [](auto x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); };
    auto text = [&](QByteArrayView x, QByteArrayView y) { return sign(collator.compare(x, y)); };
    auto number = [&](double x, double y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // An element without a site takes the other's site for this comparison.
    QByteArrayView siteA = ea.Budowa();
    QByteArrayView siteB = eb.Budowa();
    if (siteA.isEmpty() != siteB.isEmpty())
        (siteA.isEmpty() ? siteA : siteB) = siteA.isEmpty() ? siteB : siteA;
    auto siteIndexKindUnit = [&] {
        if (int c = text(siteA, siteB))
            return c;
        if (int c = text(ea.Indeks(), eb.Indeks()))
            return c;
        if (int c = text(ea.Dokument(), eb.Dokument()))
            return c;
        return text(ea.Jm(), eb.Jm());
    };
    // The three parts are joined with no separator, so kind "PZ", number "12" and position "3"
    // compare as the one text "PZ123".
    auto documentText = [](const TElement &e) -> QByteArray {
        return e.Dokument().toByteArray() + e.NrDokumentu().toByteArray()
            + e.PozycjaDokumentu().toByteArray();
    };
    int c = 0;
    switch (order) {
    case SortOrder::WgIndeksu:
        return siteIndexKindUnit();
    case SortOrder::WgNazwy:
        if ((c = text(siteA, siteB)) || (c = text(ea.Nazwa(), eb.Nazwa()))
            || (c = text(ea.Indeks(), eb.Indeks())))
            return c;
        return text(ea.Jm(), eb.Jm());
    case SortOrder::WgLp:
        // Lp alone decides here: two elements with equal Lp give 0, with no tie-break.
        return sign(ea.Lp - eb.Lp);
    case SortOrder::WgDokumentu:
        c = text(documentText(ea), documentText(eb));
        break;
    case SortOrder::WgDaty:
        c = number(ea.DataDokumentu, eb.DataDokumentu);
        break;
    case SortOrder::WgFaktury:
        c = text(ea.NrDokZewn(), eb.NrDokZewn());
        break;
    case SortOrder::WgDatyFaktury:
        c = number(ea.DataDokZewn, eb.DataDokZewn);
        break;
    case SortOrder::WgCeny:
        c = number(ea.Cena, eb.Cena);
        break;
    }
    // A tie on the chosen key, such as two equal prices, is settled by site, index, document kind
    // and unit.
    return c ? c : siteIndexKindUnit();
}
