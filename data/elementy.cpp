#include "data/elementy.h"

#include "data/codepage.h"
#include "data/collation.h"
#include "data/element_filter.h"
#include "data/parallel.h"
#include "data/text_utils.h"

#include <algorithm>
#include <type_traits>

TElementy::TElementy()
    : m_caches(std::make_unique<Caches>())
{
    m_caches->searchGeneration.fill(~uint64_t(0));
}

TElementy::~TElementy()
{
    // The arena goes with the members: end the elements in it first.
    Clear();
}

TElement *TElementy::placeElement()
{
    void *place = m_arena.allocate(sizeof(TElement), alignof(TElement));
    auto *element = new (place) TElement(*this);
    element->m_inArena = true;
    return element;
}

void TElementy::appendPlaced(TElement *element)
{
    int32_t k = 0;
    try {
        k = m_items.AddSlot();
    } catch (...) {
        element->Dispose();
        throw;
    }
    element->Lp = k + 1;
    m_items.data()[k] = element;
    changed();
}

void TElementy::Clear()
{
    // An element in the arena owns nothing: the arena's memory ends it, without a call
    // per element. Only elements on the heap are disposed of one by one.
    static_assert(std::is_trivially_destructible_v<TElement::TextIds>);
    for (int32_t k = 0; m_onHeap > 0 && k < m_items.Count(); ++k) {
        TElement *doomed = std::exchange(m_items.data()[k], nullptr);
        if (doomed && !doomed->m_inArena) {
            doomed->Dispose();
            --m_onHeap;
        }
    }
    m_onHeap = 0;
    m_items.Reset();
    m_arena.clear();
    for (TextDictionary &d : m_dictionaries)
        d.clear();
    changed();
}

TElement &TElementy::Element(int32_t i)
{
    TElement &element = *m_items.at(i);
    changed(); // the caller may change it
    return element;
}

void TElementy::TakeAll(TElementy &other)
{
    if (&other == this)
        return;
    const int32_t n = other.Count();
    if (qint64(Count()) + n > dyn_array::kMaxSlots)
        dyn_array::raise(0);
    // Each distinct text of the other list is looked up here once.
    std::array<std::vector<uint32_t>, kTextFieldCount> remap;
    constexpr uint32_t kUnset = ~uint32_t(0);
    for (int f = 0; f < kTextFieldCount; ++f)
        remap[size_t(f)].assign(other.m_dictionaries[size_t(f)].size(), kUnset);
    m_items.SetCapacity(std::max(m_items.Capacity(), Count() + n));
    for (int32_t k = 0; k < n; ++k) {
        TElement *element = other.m_items.data()[k];
        for (int f = 0; f < kTextFieldCount; ++f) {
            uint32_t &id = element->m_ids[size_t(f)];
            uint32_t &mapped = remap[size_t(f)][id];
            if (mapped == kUnset)
                mapped = m_dictionaries[size_t(f)].intern(other.m_dictionaries[size_t(f)].text(id));
            id = mapped;
        }
        element->m_owner = this;
        const int32_t slot = m_items.AddSlot();
        element->Lp = slot + 1;
        m_items.data()[slot] = element;
    }
    other.m_items.Reset();
    m_onHeap += std::exchange(other.m_onHeap, 0);
    m_arena.takeAll(other.m_arena);
    other.Clear();
    changed();
}

void TElementy::swap(TElementy &other) noexcept
{
    if (&other == this)
        return;
    std::swap(m_items, other.m_items);
    std::swap(m_onHeap, other.m_onHeap);
    m_arena.swap(other.m_arena);
    for (size_t f = 0; f < m_dictionaries.size(); ++f)
        m_dictionaries[f].swap(other.m_dictionaries[f]);
    std::swap(m_generation, other.m_generation);
    std::swap(m_caches, other.m_caches);
    // Both lists changed, so both count a change past either's; the caches came with
    // their elements and stay good.
    const uint64_t next = std::max(m_generation, other.m_generation) + 1;
    for (TElementy *list : { this, &other }) {
        forRangesInParallel(list->Count(), [list](int32_t begin, int32_t end) {
            for (int32_t k = begin; k < end; ++k)
                list->m_items.data()[k]->m_owner = list;
        });
        Caches &caches = *list->m_caches;
        if (caches.columnsGeneration == list->m_generation)
            caches.columnsGeneration = next;
        for (uint64_t &g : caches.searchGeneration) {
            if (g == list->m_generation)
                g = next;
        }
        list->m_generation = next;
    }
}

TElement &TElementy::dodaj(std::unique_ptr<TElement> element)
{
    if (element->Owner() != this) {
        auto copy = std::make_unique<TElement>(*this);
        copy->Przypisz(*element);
        element = std::move(copy);
    }
    // The slot first: should it fail, the element is still ours to free.
    const int32_t k = m_items.AddSlot();
    TElement &ref = *element;
    ref.Lp = k + 1;
    m_items.data()[k] = element.release();
    ++m_onHeap;
    changed();
    return ref;
}

void TElementy::DodajKopie(const TElement &source)
{
    auto copy = std::make_unique<TElement>(*this);
    copy->Przypisz(source);
    dodaj(std::move(copy));
}

void TElementy::DodajKopieWszystkich(const TElementy &other)
{
    const int32_t n = other.Count(); // fixed first: other may be this very list
    for (int32_t i = 1; i <= n; ++i)
        DodajKopie(other.at(i));
}

void ElementColumns::resize(int32_t n)
{
    count = n;
    for (size_t f = 0; f < size_t(kTextFieldCount); ++f) {
        if (has(TextField(f)))
            ids[f].resize(size_t(n));
    }
    for (auto *numbers : { &iloscZeZnakiem, &wartoscZeZnakiem })
        numbers->resize(size_t(n));
    hasPrice.resize(size_t(n));
}

const ElementColumns &TElementy::columns() const
{
    Caches &caches = *m_caches;
    const std::lock_guard lock(caches.mutex);
    if (caches.columns && caches.columnsGeneration == m_generation)
        return *caches.columns;
    auto columns = std::make_unique<ElementColumns>();
    const int32_t n = Count();
    columns->resize(n);
    std::vector<ElementColumns::DateBounds> dates(size_t(partCount(n)));
    forPartsInParallel(n, [&](int part, int32_t begin, int32_t end) {
        for (int32_t k = begin; k < end; ++k)
            columns->set(size_t(k), *m_items.data()[k], dates[size_t(part)]);
    });
    for (const ElementColumns::DateBounds &part : dates)
        columns->dates.take(part);
    caches.columns = std::move(columns);
    caches.columnsGeneration = m_generation;
    return *caches.columns;
}

const std::vector<std::string> &TElementy::searchTexts(TextField field) const
{
    Caches &caches = *m_caches;
    const std::lock_guard lock(caches.mutex);
    auto &search = caches.search[size_t(field)];
    if (search && caches.searchGeneration[size_t(field)] == m_generation)
        return *search;
    const TextDictionary &dictionary = m_dictionaries[size_t(field)];
    const cp1250::ByteTable &table
        = field == TextField::Nazwa ? cp1250::upperFoldedTable() : cp1250::upperTable();
    auto texts = std::make_unique<std::vector<std::string>>(dictionary.size());
    for (uint32_t id = 0; id < dictionary.size(); ++id) {
        const QByteArrayView text = dictionary.text(id);
        std::string &out = (*texts)[id];
        out.resize(size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            out[size_t(i)] = char(table[static_cast<unsigned char>(text[i])]);
    }
    search = std::move(texts);
    caches.searchGeneration[size_t(field)] = m_generation;
    return *search;
}

bool TElementy::Filtruj(const FiltrujArgs &args, TIntArray &Wynik) const
{
    ElementFilter filter(*this);
    return filter.run(args, Wynik);
}

void TElementy::distinctValues(TextField field, QList<QByteArray> &lista, bool withEmpty) const
{
    SortedTextList sorted;
    for (const QByteArray &existing : std::as_const(lista))
        sorted.add(existing);
    // Each distinct text once, in the order the elements first show it.
    const TextDictionary &dictionary = m_dictionaries[size_t(field)];
    std::vector<bool> seen(dictionary.size());
    for (const uint32_t id : columns().of(field)) {
        if (seen[id] || (id == 0 && !withEmpty))
            continue;
        seen[id] = true;
        sorted.add(dictionary.text(id));
    }
    lista = sorted.items();
}

void TElementy::ListaBudow(QList<QByteArray> &lista) const
{
    lista.clear();
    distinctValues(TextField::Budowa, lista, true);
}

void TElementy::ListaDostawcow(QList<QByteArray> &lista) const
{
    distinctValues(TextField::DostawcaOdbiorca, lista, false);
}

void TElementy::ListaPobierajacych(QList<QByteArray> &lista) const
{
    distinctValues(TextField::PobralZwrocil, lista, false);
}

void TElementy::ListaNrDokZewn(QList<QByteArray> &lista) const
{
    distinctValues(TextField::NrDokZewn, lista, false);
}

namespace {

// Applies `take` to the document date of every element of one site.
template <typename Take> void forDatesOfSite(const TElementy &list, QByteArrayView budowa, Take &&take)
{
    const int32_t n = list.Count();
    const std::optional<uint32_t> site = list.dictionary(TextField::Budowa).find(budowa);
    if (!site)
        return;
    const auto &sites = list.columns().of(TextField::Budowa);
    for (int32_t i = 1; i <= n; ++i) {
        if (sites[size_t(i - 1)] == *site)
            take(list.at(i).DataDokumentu);
    }
}

} // namespace

double TElementy::DataMaks(QByteArrayView budowa) const
{
    return DataMinMaks(budowa).second;
}

double TElementy::DataMin(QByteArrayView budowa) const
{
    return DataMinMaks(budowa).first;
}

std::pair<double, double> TElementy::DataMinMaks(QByteArrayView budowa) const
{
    ElementColumns::DateBounds bounds;
    if (budowa.isEmpty())
        bounds = columns().dates; // made with the columns, on all cores
    else
        forDatesOfSite(*this, budowa, [&](double d) { bounds.take(d); });
    return { bounds.low == ElementColumns::DateBounds::kNoDate ? 0 : bounds.low, bounds.high };
}
