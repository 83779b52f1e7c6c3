/*
 * Answers a list's Filtruj by working on columns. Each text test (word, supplier, taker, external
 * document number) is first answered once per distinct text of its field by matches. The results
 * are cached per field, keyed by needle. run then walks the candidate positions in parallel parts,
 * keeps the passing positions and joins the parts. Whole answers are kept most recent first in
 * m_results, so an identical query is a copy. A query that narrows the last one only re-tests that
 * answer's positions. Both caches are dropped when the list's generation moves on.
 */
#include "data/element_filter.h"

#include "data/codepage.h"
#include "data/parallel.h"
#include "data/text_utils.h"

#include <numeric>
#include <string_view>

namespace {

// Searches a field keeps answers for: enough for typing a word and taking it back.
constexpr size_t kRememberedNeedles = 12;
// Whole answers kept: a few, and together at most about as many positions as there are
// elements (a word typed and taken back letter by letter).
constexpr size_t kRememberedResults = 6;

std::string bytes(const QByteArray &text)
{
    return std::string(text.constData(), size_t(text.size()));
}

std::string wordNeedle(const FiltrujArgs &a)
{
    return bytes(UpperFold(a.Slowo));
}

std::string upperNeedle(const QByteArray &text)
{
    return bytes(cp1250::toUpper(text));
}

// Whether a text test passes no element that it did not pass with the old needle.
bool testNarrows(const std::string &oldNeedle, const std::string &newNeedle, bool negate)
{
    if (!negate)
        return oldNeedle.empty() || newNeedle.find(oldNeedle) != std::string::npos;
    // A cleared negated test passes everything, which narrows only if the old test was inactive
    // too.
    if (newNeedle.empty())
        return oldNeedle.empty();
    return oldNeedle.empty() || oldNeedle.find(newNeedle) != std::string::npos;
}

} // namespace

ElementFilter::ElementFilter(const TElementy &elements)
    : m_elements(elements)
{ }

void ElementFilter::reset()
{
    for (auto &cache : m_matches)
        cache.clear();
    m_results.clear();
}

// The newest answer is always kept. Cutting starts at the first older answer that is the seventh
// or that brings the positions held past Count()+1024. For example, with a million elements, a
// newest answer of 800,000 followed by one of 300,000 leaves only the newest.
void ElementFilter::remember(const FiltrujArgs &args, std::shared_ptr<const ColumnVector<int32_t>> passed)
{
    m_results.push_front({ args, std::move(passed), std::nullopt });
    size_t held = 0;
    for (size_t k = 0; k < m_results.size(); ++k) {
        held += m_results[k].passed->size();
        if (k > 0 && (k >= kRememberedResults || held > size_t(m_elements.Count()) + 1024)) {
            m_results.resize(k);
            break;
        }
    }
}

// Gives, per distinct text number of the field, whether the folded text contains the needle. The
// cache acts as a most-recently-used list of at most kRememberedNeedles needles per field.
const std::vector<uint8_t> &ElementFilter::matches(TextField field, const std::string &needle)
{
    std::deque<Matches> &cache = m_matches[size_t(field)];
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->needle == needle) {
            // The latest answer goes first; the oldest is the one forgotten.
            Matches hit = std::move(*it);
            cache.erase(it);
            cache.push_front(std::move(hit));
            return cache.front().found;
        }
    }
    const std::vector<std::string> &texts = m_elements.searchTexts(field);
    // Only the texts that held a part of the needle can hold all of it.
    const Matches *narrower = nullptr;
    // The longest cached needle inside the new one: typing "KABEL" after "KAB" searches only the
    // texts that held "KAB", and the rest stay 0.
    for (const Matches &m : cache) {
        if (needle.find(m.needle) != std::string::npos
            && (!narrower || m.needle.size() > narrower->needle.size()))
            narrower = &m;
    }
    Matches fresh { needle, std::vector<uint8_t>(texts.size(), 0) };
    const std::string_view wanted(needle);
    // Each text number lies in exactly one range, so the threads write disjoint bytes of
    // fresh.found.
    forRangesInParallel(int32_t(texts.size()), [&](int32_t begin, int32_t end) {
        for (int32_t id = begin; id < end; ++id) {
            if (narrower && !narrower->found[size_t(id)])
                continue;
            fresh.found[size_t(id)]
                = std::string_view(texts[size_t(id)]).find(wanted) != std::string_view::npos;
        }
    });
    cache.push_front(std::move(fresh));
    if (cache.size() > kRememberedNeedles)
        cache.pop_back();
    return cache.front().found;
}

// Compared only with the latest answer. The site, the dates, the date kind and every negation flag
// must match exactly, and each text needle must narrow on its own.
bool ElementFilter::narrows(const FiltrujArgs &a) const
{
    if (m_results.empty())
        return false;
    const FiltrujArgs &o = m_results.front().args;
    if (a.Budowa != o.Budowa || a.DataOd != o.DataOd || a.DataDo != o.DataDo || a.DataNie != o.DataNie
        || a.WgDatyDokZewn != o.WgDatyDokZewn || a.SlowoNie != o.SlowoNie || a.DostawcaNie != o.DostawcaNie
        || a.PobralNie != o.PobralNie || a.NrDokZewnNie != o.NrDokZewnNie)
        return false;
    return testNarrows(wordNeedle(o), wordNeedle(a), a.SlowoNie)
        && testNarrows(upperNeedle(o.Dostawca), upperNeedle(a.Dostawca), a.DostawcaNie)
        && testNarrows(upperNeedle(o.Pobral), upperNeedle(a.Pobral), a.PobralNie)
        && testNarrows(upperNeedle(o.NrDokZewn), upperNeedle(a.NrDokZewn), a.NrDokZewnNie);
}

bool ElementFilter::run(const FiltrujArgs &args, TIntArray &Wynik)
{
    const ElementColumns &c = m_elements.columns();
    // Any change to the elements makes every cached answer and match table stale.
    if (m_generation != m_elements.generation()) {
        reset();
        m_generation = m_elements.generation();
    }
    // An answer given a moment ago (a letter taken back): the same positions again.
    for (auto it = m_results.begin(); it != m_results.end(); ++it) {
        if (it->args == args) {
            Result hit = std::move(*it);
            m_results.erase(it);
            m_results.push_front(std::move(hit));
            const ColumnVector<int32_t> &passed = *m_results.front().passed;
            Wynik.Assign(passed.data(), int32_t(passed.size()));
            return Wynik.Count() > 0;
        }
    }

    // Site: one distinct text; a site no element has passes nothing.
    bool siteActive = !args.Budowa.isEmpty();
    uint32_t site = 0;
    bool nothing = false;
    if (siteActive) {
        // Making the site column first puts every site into the dictionary, so a failed find means
        // no element has that site.
        c.of(TextField::Budowa); // every site is in the dictionary
        const std::optional<uint32_t> id = m_elements.dictionary(TextField::Budowa).find(args.Budowa);
        nothing = !id;
        site = id.value_or(0);
    }

    auto textTest = [&](TextField field, const std::string &needle, bool negate) {
        TextTest t;
        t.active = !needle.empty();
        t.negate = negate;
        if (t.active) {
            t.found = &matches(field, needle);
            t.ids = &c.of(field);
        }
        return t;
    };
    const TextTest word = textTest(TextField::Nazwa, wordNeedle(args), args.SlowoNie);
    const TextTest supplier
        = textTest(TextField::DostawcaOdbiorca, upperNeedle(args.Dostawca), args.DostawcaNie);
    const TextTest taker = textTest(TextField::PobralZwrocil, upperNeedle(args.Pobral), args.PobralNie);
    const TextTest extDoc = textTest(TextField::NrDokZewn, upperNeedle(args.NrDokZewn), args.NrDokZewnNie);
    // A bound of zero or below means that side is open.
    const bool anyBound = args.DataOd > 0 || args.DataDo > 0;
    static const ColumnVector<uint32_t> kNoSites;
    const auto &sites = siteActive ? c.of(TextField::Budowa) : kNoSites;

    auto passes = [&](size_t k) {
        if (siteActive && sites[k] != site)
            return false;
        if (!word.passes(k))
            return false;
        // Elements with no document date (zero or below) skip the date test, so they pass it even
        // when DataNie is set.
        if (anyBound && c.dataDokumentu[k] > 0) {
            const double d = args.WgDatyDokZewn ? c.dataDokZewn[k] : c.dataDokumentu[k];
            const bool inRange
                = (args.DataOd <= 0 || d >= args.DataOd) && (args.DataDo <= 0 || d <= args.DataDo);
            // Without DataNie an element out of range fails; with DataNie an element in range
            // fails.
            if (inRange == args.DataNie)
                return false;
        }
        return supplier.passes(k) && taker.passes(k) && extDoc.passes(k);
    };

    auto passed = std::make_shared<ColumnVector<int32_t>>();
    const bool onlyWord
        = word.active && !siteActive && !anyBound && !supplier.active && !taker.active && !extDoc.active;
    if (!siteActive && !word.active && !anyBound && !supplier.active && !taker.active && !extDoc.active) {
        // No test at all (the base as it opens): every position.
        passed->resize(size_t(c.count));
        forRangesInParallel(c.count, [&](int32_t begin, int32_t end) {
            // Positions are one-based: column index k is position k+1.
            std::iota(passed->begin() + begin, passed->begin() + end, begin + 1);
        });
    } else {
        // Either every element or only those that passed last time, in ascending order.
        const ColumnVector<int32_t> *last = narrows(args) ? m_results.front().passed.get() : nullptr;
        // An unknown site gives no candidates. Otherwise the candidates are the last answer's
        // positions when narrowing, else all Count() elements.
        const int32_t candidates = nothing ? 0 : last ? int32_t(last->size()) : c.count;
        // Each part writes every candidate and counts on only past those that pass.
        std::vector<ColumnVector<int32_t>> parts(size_t(partCount(candidates)));
        forPartsInParallel(candidates, [&](int part, int32_t begin, int32_t end) {
            ColumnVector<int32_t> &out = parts[size_t(part)];
            out.resize(size_t(end - begin));
            int32_t *o = out.data();
            size_t n = 0;
            if (onlyWord) {
                // The common case, typing a word: one column and one table.
                const uint8_t *found = word.found->data();
                const uint32_t *ids = word.ids->data();
                const uint8_t keep = word.negate ? 0 : 1;
                for (int32_t i = begin; i < end; ++i) {
                    const int32_t position = last ? (*last)[size_t(i)] : i + 1;
                    o[n] = position;
                    // The position is always written and n advances only on a pass. With negate,
                    // keep is 0, so a text without the needle (found 0) advances.
                    n += size_t((found[ids[position - 1]] != 0) == (keep != 0));
                }
            } else {
                for (int32_t i = begin; i < end; ++i) {
                    const int32_t position = last ? (*last)[size_t(i)] : i + 1;
                    o[n] = position;
                    n += size_t(passes(size_t(position - 1)));
                }
            }
            out.resize(n);
        });
        // Prefix offsets of the parts: sizes 3, 5 and 2 give offsets 0, 3 and 8 and a total of 10,
        // so the copies below write disjoint slices.
        size_t total = 0;
        std::vector<size_t> at;
        for (const auto &part : parts) {
            at.push_back(total);
            total += part.size();
        }
        passed->resize(total);
        forPartsInParallel(
            int32_t(parts.size()),
            [&](int, int32_t begin, int32_t end) {
                for (int32_t p = begin; p < end; ++p)
                    std::copy(parts[size_t(p)].begin(), parts[size_t(p)].end(),
                        passed->begin() + ptrdiff_t(at[size_t(p)]));
            },
            1);
    }
    // Wynik gets its own copy; the shared vector goes into the remembered answer.
    Wynik.Assign(passed->data(), int32_t(passed->size()));
    remember(args, std::move(passed));
    return Wynik.Count() > 0;
}

// Totals are worked out at most once per kept answer and stored with it, so repeating an answer
// repeats no summing.
RowTotals ElementFilter::lastTotals()
{
    if (m_results.empty() || m_generation != m_elements.generation())
        return {};
    Result &last = m_results.front();
    if (!last.totals) {
        const ElementColumns &c = m_elements.columns();
        last.totals = totalsInRowOrder(
            last.passed->data(), last.passed->size(), c.ilosc.data(), c.wartosc.data(), c.isReturn.data());
    }
    return *last.totals;
}
