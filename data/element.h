#pragma once

#include "data/dyn_array.h"

#include <QByteArrayView>

#include <array>
#include <cstdint>
#include <memory>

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

// One position of one warehouse document as the document programs export it.
// Texts are Windows-1250 bytes kept side by side in one block per element, taken from
// the list's text arena (a million elements must fit in memory a few times over their
// file size); the numbers are plain members.
class TElement final : public TRecord
{
public:
    using Texts = std::array<QByteArrayView, kTextFieldCount>;

    explicit TElement(TElementy *owner);

    // The list the element was made for (its texts live there).
    TElementy *Owner() const { return m_list; }

    QByteArrayView text(TextField field) const
    {
        const auto i = size_t(field);
        return QByteArrayView(m_text + m_end[i] - length(i), length(i));
    }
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

private:
    friend class TElementy; // places the elements it reads in its arena

    void Dispose() override;

    uint32_t length(size_t i) const { return m_end[i] - (i == 0 ? 0 : m_end[i - 1]); }

    TElementy *m_list;
    // The texts lie in the owning list's arena; an element without a list keeps its own.
    const char *m_text = nullptr;
    std::unique_ptr<char[]> m_ownText;
    std::array<uint32_t, kTextFieldCount> m_end {}; // end offset of each field in m_text
    bool m_isReturn = false;
    bool m_inArena = false; // lives in the list's arena: disposing runs only the destructor
};
