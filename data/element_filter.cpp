#include "data/element_filter.h"

#include "data/codepage.h"
#include "data/parallel.h"
#include "data/text_utils.h"

#include <numeric>
#include <string_view>

namespace {

// Searches a field keeps answers for: enough for typing a word and taking it back.
constexpr size_t kRememberedNeedles = 12;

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
    m_haveLast = false;
    m_lastPassed.clear();
}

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
    for (const Matches &m : cache) {
        if (needle.find(m.needle) != std::string::npos
            && (!narrower || m.needle.size() > narrower->needle.size()))
            narrower = &m;
    }
    Matches fresh { needle, std::vector<uint8_t>(texts.size(), 0) };
    const std::string_view wanted(needle);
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

bool ElementFilter::narrows(const FiltrujArgs &a) const
{
    const FiltrujArgs &o = m_lastArgs;
    if (!m_haveLast || a.Budowa != o.Budowa || a.DataOd != o.DataOd || a.DataDo != o.DataDo
        || a.DataNie != o.DataNie || a.WgDatyDokZewn != o.WgDatyDokZewn || a.SlowoNie != o.SlowoNie
        || a.DostawcaNie != o.DostawcaNie || a.PobralNie != o.PobralNie || a.NrDokZewnNie != o.NrDokZewnNie)
        return false;
    return testNarrows(wordNeedle(o), wordNeedle(a), a.SlowoNie)
        && testNarrows(upperNeedle(o.Dostawca), upperNeedle(a.Dostawca), a.DostawcaNie)
        && testNarrows(upperNeedle(o.Pobral), upperNeedle(a.Pobral), a.PobralNie)
        && testNarrows(upperNeedle(o.NrDokZewn), upperNeedle(a.NrDokZewn), a.NrDokZewnNie);
}

bool ElementFilter::run(const FiltrujArgs &args, TIntArray &Wynik)
{
    Wynik.Clear();
    const ElementColumns &c = m_elements.columns();
    if (m_generation != m_elements.generation()) {
        reset();
        m_generation = m_elements.generation();
    }

    // Site: one distinct text; a site no element has passes nothing.
    bool siteActive = !args.Budowa.isEmpty();
    uint32_t site = 0;
    bool nothing = false;
    if (siteActive) {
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
    const bool anyBound = args.DataOd > 0 || args.DataDo > 0;
    static const ColumnVector<uint32_t> kNoSites;
    const auto &sites = siteActive ? c.of(TextField::Budowa) : kNoSites;

    auto passes = [&](size_t k) {
        if (siteActive && sites[k] != site)
            return false;
        if (!word.passes(k))
            return false;
        if (anyBound && c.dataDokumentu[k] > 0) {
            const double d = args.WgDatyDokZewn ? c.dataDokZewn[k] : c.dataDokumentu[k];
            const bool inRange
                = (args.DataOd <= 0 || d >= args.DataOd) && (args.DataDo <= 0 || d <= args.DataDo);
            if (inRange == args.DataNie)
                return false;
        }
        return supplier.passes(k) && taker.passes(k) && extDoc.passes(k);
    };

    std::vector<int32_t> passed;
    if (!siteActive && !word.active && !anyBound && !supplier.active && !taker.active && !extDoc.active) {
        // No test at all (the base as it opens): every position.
        passed.resize(size_t(c.count));
        std::iota(passed.begin(), passed.end(), 1);
    } else {
        // Either every element or only those that passed last time, in ascending order.
        const bool fromLast = narrows(args);
        const int32_t candidates = nothing ? 0 : fromLast ? int32_t(m_lastPassed.size()) : c.count;
        std::vector<std::vector<int32_t>> parts(size_t(partCount(candidates)));
        forPartsInParallel(candidates, [&](int part, int32_t begin, int32_t end) {
            std::vector<int32_t> &partPassed = parts[size_t(part)];
            for (int32_t i = begin; i < end; ++i) {
                const int32_t position = fromLast ? m_lastPassed[size_t(i)] : i + 1;
                if (passes(size_t(position - 1)))
                    partPassed.push_back(position);
            }
        });
        passed = std::move(parts.front());
        for (size_t p = 1; p < parts.size(); ++p)
            passed.insert(passed.end(), parts[p].begin(), parts[p].end());
    }
    Wynik.AddValues(passed.data(), int32_t(passed.size()));
    m_lastPassed = std::move(passed);
    m_lastArgs = args;
    m_haveLast = true;
    return Wynik.Count() > 0;
}
