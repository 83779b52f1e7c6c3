#pragma once

#include <cstddef>
#include <cstdint>

// The sums the totals row shows, each added in the order of the rows.
struct RowTotals
{
    double quantity = 0;
    double plusValue = 0;
    double minusValue = 0;
    double netValue = 0;
};

// Adds the signed quantity and value of the elements at `positions` (1-based) one row
// after another, as the rows are shown, so every sum is the same to the last bit as a
// plain loop's. A return (`isReturn`) counts negative; the plus and minus sums take the
// value's positive and negative parts. The rows' numbers are fetched on both cores while
// one thread adds them in order: over millions of rows in a sorted order the adding is
// bound by fetching each row's numbers from memory.
RowTotals totalsInRowOrder(const int32_t *positions, std::size_t count, const double *ilosc,
    const double *wartosc, const uint8_t *isReturn);
