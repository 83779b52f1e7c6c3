#pragma once

#include "data/elementy.h"
#include "data/row_totals.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Filtruj of an element list, made to run on every keystroke of a million-element base.
// A text test depends only on the text, so it is answered once per distinct text of the
// field (a byte search in its folded form) and the elements only look the answer up.
// The filter remembers its last answers: a text that extends the last one of its field
// is searched for only among the texts that matched before, and when every test can
// only pass fewer elements than last time, only the elements that passed are tried.
// The last few answers are kept whole, so that a letter taken back costs a copy. The
// passes over the elements read only the columns of the active tests, on both cores,
// and write the passing positions without a branch per element.
// The answer is always exactly Filtruj's.
class ElementFilter final
{
public:
    explicit ElementFilter(const TElementy &elements);

    // Fills Wynik with the positions of the passing elements, ascending; true when any
    // passed.
    bool run(const FiltrujArgs &args, TIntArray &Wynik);
    // The sums of the numbers of the elements the last run passed, in its order (as
    // totalsInRowOrder gives them); none before a run, or once the elements changed.
    // Kept with the answer: an answer given again (a letter taken back) is not added
    // up again, which over millions of rows takes as long as the filter.
    RowTotals lastTotals();
    // Forgets what was remembered (the elements changed).
    void reset();

private:
    struct Matches
    {
        std::string needle;
        std::vector<uint8_t> found; // by distinct text number
    };
    struct TextTest
    {
        bool active = false;
        bool negate = false;
        const std::vector<uint8_t> *found = nullptr;
        const ColumnVector<uint32_t> *ids = nullptr;
        bool passes(size_t k) const { return !active || ((*found)[(*ids)[k]] != 0) != negate; }
    };

    const std::vector<uint8_t> &matches(TextField field, const std::string &needle);
    bool narrows(const FiltrujArgs &args) const;

    // An answer kept whole: the positions that passed, ascending.
    struct Result
    {
        FiltrujArgs args;
        std::shared_ptr<const ColumnVector<int32_t>> passed;
        std::optional<RowTotals> totals; // once asked for
    };
    void remember(const FiltrujArgs &args, std::shared_ptr<const ColumnVector<int32_t>> passed);

    const TElementy &m_elements;
    uint64_t m_generation = ~uint64_t(0); // of the elements the answers are about
    std::array<std::deque<Matches>, kTextFieldCount> m_matches;
    // The latest answer first; m_results.front() is the last one given.
    std::deque<Result> m_results;
};
