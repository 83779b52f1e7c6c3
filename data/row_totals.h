#pragma once

#include "data/column_vector.h"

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

// An element's quantity and value with the sign its document kind gives them.
struct SignedNumbers
{
    double quantity;
    double value;
};

// Every element's signed numbers side by side, by position - 1, made on all cores: the
// totals over rows in any order then fetch one place per row instead of three.
ColumnVector<SignedNumbers> signedNumbersOf(
    const double *ilosc, const double *wartosc, const uint8_t *isReturn, std::size_t count);

// The same sums from the signed numbers made beforehand.
RowTotals totalsInRowOrder(const int32_t *positions, std::size_t count, const SignedNumbers *numbers);
