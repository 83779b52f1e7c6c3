#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TElementy;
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

// Compares elements for the orders. Text keys use the locale's case-insensitive
// comparison; to keep a sort of a million rows fast, every text key is turned once
// into a rank per element (equal texts, letter case aside, share a rank), so a
// comparison is a few integer tests giving the same answers as the collator would.
class RowComparer final
{
public:
    explicit RowComparer(const TElementy &elements);

    // Negative when element a goes first, positive when b does, 0 when equal in all keys.
    int CompareRows(SortOrder order, int32_t a, int32_t b);
    void sort(SortOrder order, TIntArray &rows);

    // Whether all the given elements share one unit, letter case and trailing blanks
    // aside.
    bool haveCommonUnit(const TIntArray &rows);

    // Drops the cached ranks (after the element list changed).
    void invalidate();

private:
    enum Key
    {
        Budowa,
        Indeks,
        Dokument,
        Jm,
        Nazwa,
        DocumentText,
        NrDokZewn,
        JmTrimmed,
        KeyCount
    };
    const std::vector<uint32_t> &ranks(Key key);
    uint32_t emptySiteRank();

    const TElementy &m_elements;
    std::array<std::vector<uint32_t>, KeyCount> m_ranks;
    std::array<bool, KeyCount> m_ready {};
    uint32_t m_emptySiteRank = 0;
};
