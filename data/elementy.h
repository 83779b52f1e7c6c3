#pragma once

#include "data/column_vector.h"
#include "data/dyn_array.h"
#include "data/element.h"
#include "data/text_arena.h"
#include "data/text_dictionary.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

    friend bool operator==(const FiltrujArgs &, const FiltrujArgs &) = default;
};

// Some of the elements' fields side by side, one array per field indexed by position
// - 1, for the passes over all elements that run on every keystroke (filter, totals):
// such a pass reads only the arrays it needs instead of every element. The other
// fields are read from the elements.
struct ElementColumns
{
    // The text fields kept here.
    static bool has(TextField field)
    {
        switch (field) {
        case TextField::Budowa:
        case TextField::Nazwa:
        case TextField::Jm:
        case TextField::DostawcaOdbiorca:
        case TextField::PobralZwrocil:
        case TextField::NrDokZewn:
            return true;
        default:
            return false;
        }
    }

    // The earliest and the latest DataDokumentu of all elements (an undated one counts
    // as 0), kept with the columns like their other fields.
    struct DateBounds
    {
        double low = kNoDate;
        double high = 0;
        void take(double date)
        {
            low = std::min(low, date);
            high = std::max(high, date);
        }
        void take(const DateBounds &other)
        {
            low = std::min(low, other.low);
            high = std::max(high, other.high);
        }
        // Above every date a file can hold (a real date of 1,000,000 days, 26.11.4637, or
        // later must not read as "no date").
        static constexpr double kNoDate = std::numeric_limits<double>::infinity();
    };

    int32_t count = 0;
    std::array<ColumnVector<uint32_t>, kTextFieldCount> ids; // of the fields has() names
    ColumnVector<uint8_t> hasPrice; // Cena is not 0
    ColumnVector<double> iloscZeZnakiem;
    ColumnVector<double> wartoscZeZnakiem;
    DateBounds dates;
    // Every element's Lp is its position, as the list numbers them: rows in ascending
    // positions are then in Lp order.
    std::atomic<bool> numberedInOrder = true;

    const ColumnVector<uint32_t> &of(TextField field) const
    {
        Q_ASSERT(has(field));
        return ids[size_t(field)];
    }
    // Room for n elements, each place to be set.
    void resize(int32_t n);
    // Position k + 1 holds this element; its date goes into the bounds of the part of
    // the positions being set (combined into `dates` when all parts are done).
    void set(size_t k, const TElement &e, DateBounds &partDates)
    {
        for (size_t f = 0; f < size_t(kTextFieldCount); ++f) {
            if (!ids[f].empty())
                ids[f][k] = e.textId(TextField(f));
        }
        if (e.Lp != int32_t(k + 1))
            numberedInOrder.store(false, std::memory_order_relaxed);
        hasPrice[k] = e.Cena != 0;
        iloscZeZnakiem[k] = e.IloscZeZnakiem();
        wartoscZeZnakiem[k] = e.WartoscZeZnakiem();
        partDates.take(e.DataDokumentu);
    }
};

class ReadProgress;

// How an export file is read: on how many threads (0: one per core) and in parts of how
// many bytes, and what follows the reading from another thread and may stop it. The
// result never depends on the threads or the parts.
struct ReadOptions
{
    int threads = 0;
    qint64 partBytes = 2 * 1024 * 1024;
    ReadProgress *progress = nullptr;
};

// The list of material elements; it owns them and numbers them 1, 2, 3, ... in the
// order they were added. It holds its array rather than being one: the elements live in
// the list's own storage, so no plain array may take them over.
// A list is changed by one thread at a time; while nobody changes it, any number of
// threads may read it (the column and search caches are made under a lock).
class TElementy final : public TRecord
{
public:
    TElementy();
    ~TElementy() override;
    TElementy(const TElementy &) = delete;
    TElementy &operator=(const TElementy &) = delete;

    int32_t Count() const { return m_items.Count(); }
    int32_t Capacity() const { return m_items.Capacity(); }
    // Frees every element.
    void Clear() override;
    // Moves every element of `other` to the end, numbering them on; their texts come along.
    void TakeAll(TElementy &other);
    // Exchanges the contents of two lists; each element goes with its texts.
    void swap(TElementy &other) noexcept;

    // Position 1..Count, else EArrayError "Przekroczenie zakresu w tablicy dynamicznej".
    // The changeable element counts as a change of the list.
    TElement &Element(int32_t i);
    const TElement &Element(int32_t i) const { return *m_items.at(i); }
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
    // Both at once; over every element they come with the columns.
    std::pair<double, double> DataMinMaks(QByteArrayView budowa = {}) const;

    // Export files: WczytajPlik clears the list and reads the file; DopiszPlik
    // appends a file, numbering on, and leaves the list unchanged when it fails.
    // Errors raise EFileError or EConvertError with the file and line in the message.
    // The file is read in parts on all cores; the result is the one a single pass gives.
    // A reading cancelled through options.progress raises EReadCancelled and leaves the
    // list as an error does.
    void WczytajPlik(const QString &fileName, const ReadOptions &options = {});
    void DopiszPlik(const QString &fileName, const ReadOptions &options = {});
    // One line of an export file: tab-separated when it holds a TAB, else fixed columns.
    void CzytajWiersz(QByteArrayView line);
    void CzytajWierszStaly(QByteArrayView line);
    void CzytajWierszTab(QByteArrayView line);

    // The distinct texts of a field.
    const TextDictionary &dictionary(TextField field) const { return m_dictionaries[size_t(field)]; }
    TextDictionary &dictionary(TextField field) { return m_dictionaries[size_t(field)]; }
    // The fields side by side (made when first asked after a change).
    const ElementColumns &columns() const;
    // For each distinct text of a field, by its number, what the filter searches in: the
    // upper-cased text, for Nazwa also folded to ASCII letters. Made once per change.
    const std::vector<std::string> &searchTexts(TextField field) const;
    // Something changed the elements: the caches are made again when next asked.
    void changed() { ++m_generation; }
    // Counts the changes, so that what was computed from the elements can tell it is old.
    uint64_t generation() const { return m_generation; }

private:
    friend class ExportFileReader;

    // An element made in the arena; it must be appended with appendPlaced.
    TElement *placeElement();
    // Appends an element of this list, numbering it Count + 1. Should no slot be had,
    // the element is ended and the error passes on.
    void appendPlaced(TElement *element);
    void distinctValues(TextField field, QList<QByteArray> &lista, bool withEmpty) const;

    // Owning pointers: Clear and the destructor end the elements.
    dyn_array::Slots<TElement *> m_items { 5, 5, 1 };
    // How many of them live on the heap rather than in the arena: only those are ended
    // one by one, so a list read from files is cleared without touching its elements.
    int32_t m_onHeap = 0;
    // The elements read from files; freed after the elements are ended.
    TextArena m_arena;
    std::array<TextDictionary, kTextFieldCount> m_dictionaries;

    uint64_t m_generation = 0;
    struct Caches
    {
        std::mutex mutex;
        uint64_t columnsGeneration = ~uint64_t(0);
        std::unique_ptr<ElementColumns> columns;
        std::array<uint64_t, kTextFieldCount> searchGeneration;
        std::array<std::unique_ptr<std::vector<std::string>>, kTextFieldCount> search;
    };
    mutable std::unique_ptr<Caches> m_caches;
};

// The export files into `elements`: WczytajPlik for the first, DopiszPlik for the others.
// An error or a cancel passes on from the file it happened in.
void ReadExportFiles(TElementy &elements, const QStringList &fileNames, const ReadOptions &options = {});
