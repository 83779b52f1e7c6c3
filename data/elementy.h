#pragma once

#include "data/dyn_array.h"
#include "data/element.h"
#include "data/text_arena.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// What the filter panel asks of the elements. Empty texts and bounds of 0 or below are
// "no filter"; the *Nie flags negate their test.
struct FiltrujArgs
{
    QByteArray Budowa;
    QByteArray Dostawca;
    bool DostawcaNie = false;
    double DataOd = 0;
    double DataDo = 0;
    bool DataNie = false;
    bool WgDatyDokZewn = false;
    QByteArray Slowo;
    bool SlowoNie = false;
    QByteArray Pobral;
    bool PobralNie = false;
    QByteArray NrDokZewn;
    bool NrDokZewnNie = false;
};

// The list of material elements; it owns them and numbers them 1, 2, 3, ... in the
// order they were added. It holds its array rather than being one: the elements live in
// the list's own storage, so no plain array may take them over.
class TElementy final
{
public:
    TElementy();
    ~TElementy();
    TElementy(const TElementy &) = delete;
    TElementy &operator=(const TElementy &) = delete;

    int32_t Count() const { return m_items.Count(); }
    int32_t Capacity() const { return m_items.Capacity(); }
    // Frees every element.
    void Clear();
    // Moves every element of `other` to the end, numbering them on; their texts come along.
    void TakeAll(TElementy &other);
    // Exchanges the contents of two lists; each element goes with its texts.
    void swap(TElementy &other) noexcept;
    // Room for one element's texts, freed with the list.
    char *allocateText(std::size_t size) { return m_texts.allocate(size); }

    // Position 1..Count, else EArrayError "Przekroczenie zakresu w tablicy dynamicznej".
    TElement &Element(int32_t i) const { return *m_items.at(i); }
    // Positions 1..Count without range checks, for the hot loops.
    const TElement &at(int32_t i) const { return *m_items.data()[i - 1]; }

    void DodajKopie(const TElement &source);
    void DodajKopieWszystkich(const TElementy &other);
    // Appends a new element built by the caller and numbers it Count + 1. An element
    // made for another list is copied, as its texts belong to that list.
    TElement &dodaj(std::unique_ptr<TElement> element);

    // Fills Wynik with the positions of the elements that pass every test.
    bool Filtruj(const FiltrujArgs &args, TIntArray &Wynik) const;

    // Distinct values, sorted with letter case ignored (the first spelling stays).
    // ListaBudow empties the list first and takes empty sites too; the others add
    // non-empty values to what the list already holds.
    void ListaBudow(QList<QByteArray> &lista) const;
    void ListaDostawcow(QList<QByteArray> &lista) const;
    void ListaPobierajacych(QList<QByteArray> &lista) const;
    void ListaNrDokZewn(QList<QByteArray> &lista) const;

    double DataMin(QByteArrayView budowa = {}) const;
    double DataMaks(QByteArrayView budowa = {}) const;

    // Export files: WczytajPlik clears the list and reads the file; DopiszPlik
    // appends a file, numbering on, and leaves the list unchanged when it fails.
    // Errors raise EFileError or EConvertError with the file and line in the message.
    void WczytajPlik(const QString &fileName);
    void DopiszPlik(const QString &fileName);
    // One line of an export file: tab-separated when it holds a TAB, else fixed columns.
    void CzytajWiersz(QByteArrayView line);
    void CzytajWierszStaly(QByteArrayView line);
    void CzytajWierszTab(QByteArrayView line);

private:
    class ElementBuilder;

    // An element made in the arena; it must be appended with appendPlaced.
    TElement *placeElement();
    // Appends an element of this list, numbering it Count + 1. Should no slot be had,
    // the element is ended and the error passes on.
    void appendPlaced(TElement *element);

    // Owning pointers: Clear and the destructor end the elements.
    dyn_array::Slots<TElement *> m_items { 5, 5, 1 };
    // The elements read from files and all texts; freed after the elements are ended.
    TextArena m_texts;
    void distinctValues(TextField field, QList<QByteArray> &lista, bool withEmpty) const;
    void readBytes(QByteArrayView content, const QString &fileName);
};
