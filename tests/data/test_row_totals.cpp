#include "data/row_totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Columns
{
    std::vector<double> ilosc, wartosc;
    std::vector<uint8_t> isReturn;
};

// Numbers of very different sizes and both signs, so that adding them in another order
// changes the sums' last bits.
Columns columnsOf(size_t count, std::mt19937 &random)
{
    Columns c;
    std::uniform_real_distribution<double> unit(0, 1);
    for (size_t k = 0; k < count; ++k) {
        const double scale = k % 7 == 0 ? 1e13 : k % 3 == 0 ? 1e-3 : 100;
        c.ilosc.push_back(std::round(unit(random) * scale * 1000) / 1000);
        c.wartosc.push_back((k % 5 == 0 ? -1 : 1) * std::round(unit(random) * scale * 100) / 100);
        c.isReturn.push_back(k % 4 == 1);
    }
    return c;
}

RowTotals plainLoop(const std::vector<int32_t> &rows, const Columns &c)
{
    RowTotals t;
    for (const int32_t position : rows) {
        const auto i = size_t(position - 1);
        const double sign = c.isReturn[i] ? -1 : 1;
        const double q = sign * c.ilosc[i];
        const double v = sign * c.wartosc[i];
        t.quantity += q;
        t.plusValue += v > 0 ? v : 0;
        t.minusValue += v < 0 ? -v : 0;
        t.netValue += v;
    }
    return t;
}

uint64_t bits(double d)
{
    return std::bit_cast<uint64_t>(d);
}

// Sums over rows in a shuffled order, many chunks long (the adding thread and the one
// fetching ahead meet at every chunk), must be those of one loop in row order to the
// last bit; as must a few rows, and none.
TEST(RowTotals, everySumIsThatOfOneLoopInRowOrder)
{
    std::mt19937 random(7);
    const Columns c = columnsOf(400'000, random);
    const auto numbers = signedNumbersOf(c.ilosc.data(), c.wartosc.data(), c.isReturn.data(), c.ilosc.size());
    for (const size_t count : { size_t(0), size_t(1), size_t(1000), size_t(65'536), size_t(65'537),
             size_t(16'384 * 9 + 5), size_t(400'000) }) {
        std::vector<int32_t> rows(c.ilosc.size());
        for (size_t k = 0; k < rows.size(); ++k)
            rows[k] = int32_t(k + 1);
        std::shuffle(rows.begin(), rows.end(), random);
        rows.resize(count);
        const RowTotals expected = plainLoop(rows, c);
        if (count > 1000) {
            // The fixture can tell the order: reversed rows give other bits.
            std::vector<int32_t> reversed(rows.rbegin(), rows.rend());
            ASSERT_NE(bits(plainLoop(reversed, c).quantity), bits(expected.quantity)) << count;
        }
        for (int round = 0; round < 3; ++round) {
            // From the columns, and from the signed numbers made of them beforehand.
            const RowTotals got[] = {
                totalsInRowOrder(
                    rows.data(), rows.size(), c.ilosc.data(), c.wartosc.data(), c.isReturn.data()),
                totalsInRowOrder(rows.data(), rows.size(), numbers.data()),
            };
            for (const RowTotals &t : got) {
                EXPECT_EQ(bits(t.quantity), bits(expected.quantity)) << count;
                EXPECT_EQ(bits(t.plusValue), bits(expected.plusValue)) << count;
                EXPECT_EQ(bits(t.minusValue), bits(expected.minusValue)) << count;
                EXPECT_EQ(bits(t.netValue), bits(expected.netValue)) << count;
            }
        }
    }
}

// The signed numbers keep every bit of the values, a return's negated: -0 and a
// negative value read from a return's line included.
TEST(RowTotals, theSignedNumbersAreTheColumnsWithTheReturnsNegated)
{
    const std::vector<double> ilosc { 0.0, -0.0, 2.5, -2.5, 1e300, 0.1 };
    const std::vector<double> wartosc { -0.0, 0.0, -7.25, 7.25, -1e-300, 0.3 };
    const std::vector<uint8_t> isReturn { 0, 1, 1, 1, 0, 1 };
    const auto numbers = signedNumbersOf(ilosc.data(), wartosc.data(), isReturn.data(), ilosc.size());
    ASSERT_EQ(numbers.size(), ilosc.size());
    for (size_t k = 0; k < ilosc.size(); ++k) {
        const double sign = isReturn[k] ? -1 : 1;
        EXPECT_EQ(bits(numbers[k].quantity), bits(sign * ilosc[k])) << k;
        EXPECT_EQ(bits(numbers[k].value), bits(sign * wartosc[k])) << k;
    }
}

} // namespace
