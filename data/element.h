#pragma once

#include "data/dyn_array.h"

#include <QByteArrayView>

#include <array>
#include <cstdint>

class TElementy;

// The text fields of an element, in the order the export reader fills them.
enum class TextField : uint8_t
{
    Budowa,
    Przeznaczenie,
    Dokument,
    NrDokumentu,
    PozycjaDokumentu,
    Indeks,
    Nazwa,
    Jm,
    DostawcaOdbiorca,
    NrDokZewn,
    PobralZwrocil,
    Count
};
inline constexpr int kTextFieldCount = int(TextField::Count);

// One position of one warehouse document as the document programs export it, as an
// object: the form an element takes where a caller asks its list for one (the list
// itself keeps its elements by columns). Texts are Windows-1250 bytes kept once per
// distinct text in the list's dictionaries (see TextDictionary); the element holds
// their numbers. The numbers are plain members.
class TElement final : public TRecord
{
public:
    using Texts = std::array<QByteArrayView, kTextFieldCount>;
    using TextIds = std::array<uint32_t, kTextFieldCount>;

    // An empty element made for a list (its texts live there); it is not added yet.
    explicit TElement(TElementy &owner);

    TElementy *Owner() const;

    QByteArrayView text(TextField field) const;
    uint32_t textId(TextField field) const { return m_ids[size_t(field)]; }
    const TextIds &textIds() const { return m_ids; }
    void setTexts(const Texts &texts);
    void setText(TextField field, QByteArrayView value);

    QByteArrayView Budowa() const { return text(TextField::Budowa); }
    QByteArrayView Przeznaczenie() const { return text(TextField::Przeznaczenie); }
    QByteArrayView Dokument() const { return text(TextField::Dokument); }
    QByteArrayView NrDokumentu() const { return text(TextField::NrDokumentu); }
    QByteArrayView PozycjaDokumentu() const { return text(TextField::PozycjaDokumentu); }
    QByteArrayView Indeks() const { return text(TextField::Indeks); }
    QByteArrayView Nazwa() const { return text(TextField::Nazwa); }
    QByteArrayView Jm() const { return text(TextField::Jm); }
    QByteArrayView DostawcaOdbiorca() const { return text(TextField::DostawcaOdbiorca); }
    QByteArrayView NrDokZewn() const { return text(TextField::NrDokZewn); }
    QByteArrayView PobralZwrocil() const { return text(TextField::PobralZwrocil); }

    int32_t Lp = 0;
    double DataDokumentu = 0;
    double DataDokZewn = 0;
    double Cena = 0;
    double Ilosc = 0;
    double Wartosc = 0;

    // Quantity and value negated for the kinds "NW" and "ZW".
    double IloscZeZnakiem() const { return isReturn() ? -Ilosc : Ilosc; }
    double WartoscZeZnakiem() const { return isReturn() ? -Wartosc : Wartosc; }
    // The kind, trimmed and upper-cased, is "NW" or "ZW" (kept from the last text change,
    // as the totals ask it of every shown element on every rebuild).
    bool isReturn() const { return m_isReturn; }

    void Przypisz(const TElement &source);

    // Whether a document kind counts negatively.
    static bool isReturnKind(QByteArrayView dokument);

private:
    friend class TElementy; // hands its elements out and re-owns them on a swap

    TextIds m_ids {};
    bool m_isReturn = false;
};
