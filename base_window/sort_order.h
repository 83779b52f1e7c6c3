#pragma once

#include "data/column_vector.h"
#include "data/element.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TElementy;
struct ElementColumns;
class TIntArray;

// The eight orders of the "Sortowanie:" menu, in menu order.
enum class SortOrder
{
    WgIndeksu,
    WgNazwy,
    WgLp,
    WgDokumentu,
    WgDaty,
    WgFaktury,
    WgDatyFaktury,
    WgCeny
};
inline constexpr int kSortOrderCount = 8;

QString sortOrderCaption(SortOrder order);

// Orders rows of elements. Text keys use the locale's case-insensitive comparison; to
// keep a sort of a million rows fast, every distinct text is given once its rank in that
// comparison (equal texts, letter case aside, share a rank), and a row's keys are laid
// side by side so that a comparison is a few integer tests, answering as the collator
// would. The ranks can be made on another thread right after loading, so that the first
// sort by a text costs what every later one does. The sort is the program's quicksort, its two
// halves sorted on both cores: the same decisions, so the same order as one thread.
class RowComparer final
{
public:
    explicit RowComparer(const TElementy &elements);
    RowComparer(const RowComparer &) = delete;
    RowComparer &operator=(const RowComparer &) = delete;

    // Makes every rank now. Meant for a thread of its own right after loading: a sort
    // meanwhile takes what is ready and makes (or waits for) the rest.
    void prepareAll();
    // Drops the ranks (the element list changed); nobody may be making them meanwhile.
    // A sort after the elements changed does so itself.
    void invalidate();

    // Negative when element a goes first, positive when b does, 0 when equal in all keys.
    int CompareRows(SortOrder order, int32_t a, int32_t b);
    void sort(SortOrder order, TIntArray &rows);

    // Whether all the given elements share one unit, letter case and trailing blanks
    // aside.
    bool haveCommonUnit(const TIntArray &rows);

private:
    // The keys compared by text: fields of the element, and the document text (kind,
    // number and position joined), which is a text of its own.
    enum Key
    {
        Budowa,
        Indeks,
        Dokument,
        Jm,
        Nazwa,
        NrDokZewn,
        DocumentText,
        KeyCount
    };
    struct KeyRanks
    {
        std::mutex mutex;
        bool ready = false;
        // By distinct text number; for the document text by element position - 1.
        std::vector<uint32_t> ranks;
        uint32_t emptyRank = 0; // of the empty text (Budowa)
    };
    struct SortRecord;
    // Where an order's keys come from.
    struct KeySources
    {
        SortOrder order = SortOrder::WgLp;
        const KeyRanks *site = nullptr;
        const KeyRanks *second = nullptr;
        const KeyRanks *third = nullptr;
        const KeyRanks *jm = nullptr;
        const KeyRanks *first = nullptr; // the order's own text key, if it has one
        TextField secondField = TextField::Indeks;
        TextField thirdField = TextField::Dokument;
        // The columns the keys are read from.
        const ElementColumns *columns = nullptr;
        const ColumnVector<uint32_t> *siteIds = nullptr;
        const ColumnVector<uint32_t> *secondIds = nullptr;
        const ColumnVector<uint32_t> *thirdIds = nullptr;
        const ColumnVector<uint32_t> *jmIds = nullptr;
        const ColumnVector<uint32_t> *firstIds = nullptr;
    };

    const KeyRanks &ranks(Key key);
    void build(Key key, KeyRanks &out) const;
    KeySources sources(SortOrder order);
    SortRecord record(const KeySources &k, int32_t position) const;

    // Room for `bytes` bytes of records, kept from sort to sort; the caller holds
    // m_sortSpaceMutex.
    char *sortSpace(std::size_t bytes);

    const TElementy &m_elements;
    uint64_t m_generation; // of the elements the ranks were made for
    std::array<KeyRanks, KeyCount> m_ranks;
    // The units' classes (see haveCommonUnit), by unit text number, for one generation
    // of the elements; asked on the thread that shows the rows only.
    struct UnitClasses
    {
        uint64_t generation = ~uint64_t(0);
        std::vector<uint32_t> ranks;
    } m_unitClasses;
    // Where the records of a sort are made. Fresh memory costs the system a page fault
    // per 2 MB and, the first time a process takes it, more; the preparation readies it.
    std::mutex m_sortSpaceMutex;
    PageBlock m_sortSpace;
};
