/*
 * An element list stored by columns: numbers in ElementColumns, and texts as per-field dictionary
 * numbers in m_text. m_made tells, per field, how many rows its text column covers; missing
 * columns are made on demand under the columns lock. Element objects are built on request and
 * cached in m_handedOut. One handed out for a change is listed in m_changedThrough, and its values
 * are copied back into the columns by the next columns() call. Search texts are cached per field
 * and stamped with m_generation. Locks are taken handOut before columns.
 */
#include "data/elementy.h"

#include "data/codepage.h"
#include "data/collation.h"
#include "data/element_filter.h"
#include "data/element_sources.h"
#include "data/parallel.h"
#include "data/text_utils.h"

#include <algorithm>

// Goes through the owning list, so asking for a field's ids makes its column if it is not yet
// made.
const ColumnVector<uint32_t> &ElementColumns::of(TextField field) const
{
    return owner->textIds(field);
}

TElementy::TElementy()
    : m_caches(std::make_unique<Caches>())
{
    // All ones, so a new list's search texts count as not made until searchTexts stamps them.
    m_caches->searchGeneration.fill(~uint64_t(0));
    m_columns.owner = this;
}

TElementy::~TElementy() = default;

void TElementy::Clear()
{
    m_handedOut.clear();
    m_changedThrough.clear();
    m_pendingChanges = false;
    // ElementColumns reaches its list through owner, so the pointer survives the reset of
    // everything else.
    const TElementy *owner = m_columns.owner;
    m_columns = ElementColumns();
    m_columns.owner = owner;
    m_capacity = 0;
    m_lineAt = {};
    m_sources.clear();
    for (TextColumn &t : m_text)
        t.ids = {};
    for (auto &made : m_made)
        made = 0;
    for (TextDictionary &d : m_dictionaries)
        d.clear();
    changed();
}

void TElementy::swap(TElementy &other) noexcept
{
    if (&other == this)
        return;
    std::swap(m_columns, other.m_columns);
    // After the columns swap, each owner points at the other list; swapping the owners back makes
    // each point at its own list again.
    std::swap(m_columns.owner, other.m_columns.owner);
    std::swap(m_capacity, other.m_capacity);
    m_lineAt.swap(other.m_lineAt);
    m_sources.swap(other.m_sources);
    for (size_t f = 0; f < m_text.size(); ++f) {
        m_text[f].ids.swap(other.m_text[f].ids);
        m_dictionaries[f].swap(other.m_dictionaries[f]);
    }
    for (size_t f = 0; f < m_made.size(); ++f)
        m_made[f] = other.m_made[f].exchange(m_made[f]);
    m_handedOut.swap(other.m_handedOut);
    m_changedThrough.swap(other.m_changedThrough);
    m_pendingChanges = other.m_pendingChanges.exchange(m_pendingChanges);
    std::swap(m_generation, other.m_generation);
    std::swap(m_caches, other.m_caches);
    // Both lists changed, so both count a change past either's; the caches came with
    // their elements and stay good.
    const uint64_t next = std::max(m_generation, other.m_generation) + 1;
    for (TElementy *list : { this, &other }) {
        // Handed-out elements moved with their map, so they are told their new owner.
        for (auto &[k, e] : list->m_handedOut)
            e->m_owner = list;
        for (uint64_t &g : list->m_caches->searchGeneration) {
            if (g == list->m_generation)
                g = next;
        }
        list->m_generation = next;
    }
}

// Capacity grows in steps of 5, rounded up: with count 12, capacity 10 and more 1, needed is 13,
// steps is 1 and capacity becomes 15. It is capped at kMaxSlots, and a need past that calls
// dyn_array::raise(0).
void TElementy::growFor(int32_t more)
{
    const qint64 needed = qint64(Count()) + more;
    if (needed > dyn_array::kMaxSlots)
        dyn_array::raise(0);
    constexpr int32_t kDelta = 5;
    if (needed > m_capacity) {
        const qint64 steps = (needed - m_capacity + kDelta - 1) / kDelta;
        m_capacity = int32_t(std::min<qint64>(dyn_array::kMaxSlots, m_capacity + steps * kDelta));
    }
}

void TElementy::appendWhole(const TElement &e)
{
    // Every text column is completed first, so after the append each field's m_made can equal the
    // new count.
    makeAllTextColumns();
    growFor(1);
    const auto k = size_t(Count());
    ElementColumns &c = m_columns;
    auto grow = [&](auto &column, auto value) {
        column.resize(k + 1);
        column[k] = value;
    };
    grow(c.dataDokumentu, e.DataDokumentu);
    grow(c.dataDokZewn, e.DataDokZewn);
    grow(c.cena, e.Cena);
    grow(c.ilosc, e.Ilosc);
    grow(c.wartosc, e.Wartosc);
    grow(c.isReturn, uint8_t(e.isReturn() ? 1 : 0));
    // An empty lp column means each Lp equals its position (see syncHandedOut), so it grows only
    // once it exists.
    if (!c.lp.empty())
        grow(c.lp, e.Lp);
    // -1: the row has no line in a source file.
    grow(m_lineAt, int64_t(-1));
    for (size_t f = 0; f < m_text.size(); ++f) {
        grow(m_text[f].ids, e.textId(TextField(f)));
        m_made[f] = int32_t(k + 1);
    }
    c.dates.take(e.DataDokumentu);
    c.count = int32_t(k + 1);
    changed();
}

// Raises on a position outside 1..Count(). The object for a position is built once, from the
// columns, and then reused. A request for change queues the index and sets the pending flag with
// release ordering, for columns() to see.
TElement &TElementy::handOut(int32_t i, bool forChange) const
{
    if (i < 1 || i > Count())
        dyn_array::raise(1);
    const std::lock_guard lock(m_caches->handOut);
    auto it = m_handedOut.find(i - 1);
    if (it == m_handedOut.end()) {
        makeAllTextColumns();
        const auto k = size_t(i - 1);
        auto e = std::make_unique<TElement>(const_cast<TElementy &>(*this));
        for (size_t f = 0; f < m_text.size(); ++f)
            e->m_ids[f] = m_text[f].ids[k];
        const ElementColumns &c = m_columns;
        e->m_isReturn = c.isReturn[k] != 0;
        e->Lp = c.Lp(k);
        e->DataDokumentu = c.dataDokumentu[k];
        e->DataDokZewn = c.dataDokZewn[k];
        e->Cena = c.cena[k];
        e->Ilosc = c.ilosc[k];
        e->Wartosc = c.wartosc[k];
        it = m_handedOut.emplace(i - 1, std::move(e)).first;
    }
    if (forChange) {
        m_changedThrough.push_back(i - 1);
        m_pendingChanges.store(true, std::memory_order_release);
    }
    return *it->second;
}

// Called from columns() with the handOut lock held, then takes the columns lock, keeping the
// handOut-then-columns order.
void TElementy::syncHandedOut() const
{
    // An element handed out for a change may have been changed through it since: its
    // values are what the element holds.
    const std::lock_guard lock(m_caches->columns);
    ElementColumns &c = m_columns;
    bool datesChanged = false;
    for (const int32_t k : m_changedThrough) {
        const auto i = size_t(k);
        const auto it = m_handedOut.find(k);
        if (it == m_handedOut.end() || i >= size_t(c.count))
            continue;
        const TElement &e = *it->second;
        for (size_t f = 0; f < m_text.size(); ++f) {
            // A field whose column does not yet reach this row is not written here.
            if (k < m_made[f])
                m_text[f].ids[i] = e.m_ids[f];
        }
        c.isReturn[i] = e.m_isReturn ? 1 : 0;
        // The first Lp that differs from its position creates the lp column as 1..count. For
        // example, element 3 set to Lp 7 gives lp[2] = 7 and all the others their positions.
        if (e.Lp != c.Lp(i) && c.lp.empty()) {
            c.lp.resize(size_t(c.count));
            for (size_t j = 0; j < size_t(c.count); ++j)
                c.lp[j] = int32_t(j + 1);
        }
        if (!c.lp.empty())
            c.lp[i] = e.Lp;
        datesChanged = datesChanged || c.dataDokumentu[i] != e.DataDokumentu;
        c.dataDokumentu[i] = e.DataDokumentu;
        c.dataDokZewn[i] = e.DataDokZewn;
        c.cena[i] = e.Cena;
        c.ilosc[i] = e.Ilosc;
        c.wartosc[i] = e.Wartosc;
    }
    m_changedThrough.clear();
    // Bounds only widen by take, so a changed date rebuilds them from every row.
    if (datesChanged) {
        c.dates = {};
        for (size_t i = 0; i < size_t(c.count); ++i)
            c.dates.take(c.dataDokumentu[i]);
    }
}

int32_t TElementy::elementObjectCount() const
{
    const std::lock_guard lock(m_caches->handOut);
    return int32_t(m_handedOut.size());
}

TElement &TElementy::Element(int32_t i)
{
    TElement &element = handOut(i, true);
    // The caller gets a writable reference, so the list counts as changed at once.
    changed(); // the caller may change it
    return element;
}

const TElement &TElementy::Element(int32_t i) const
{
    return handOut(i, false);
}

TElement &TElementy::dodaj(std::unique_ptr<TElement> element)
{
    // An element from another list is copied, so its text numbers are this list's own.
    if (element->Owner() != this) {
        auto copy = std::make_unique<TElement>(*this);
        copy->Przypisz(*element);
        element = std::move(copy);
    }
    element->Lp = Count() + 1;
    appendWhole(*element);
    // The caller keeps the element it built: it is this position's element from now on.
    const std::lock_guard lock(m_caches->handOut);
    TElement &ref = *element;
    // Queued as changed through, so later edits made through the returned reference reach the
    // columns.
    m_handedOut[Count() - 1] = std::move(element);
    m_changedThrough.push_back(Count() - 1);
    m_pendingChanges.store(true, std::memory_order_release);
    return ref;
}

void TElementy::DodajKopie(const TElement &source)
{
    auto copy = std::make_unique<TElement>(*this);
    copy->Przypisz(source);
    copy->Lp = Count() + 1;
    appendWhole(*copy);
}

void TElementy::DodajKopieWszystkich(const TElementy &other)
{
    const int32_t n = other.Count(); // fixed first: other may be this very list
    for (int32_t i = 1; i <= n; ++i)
        DodajKopie(other.at(i));
}

const ElementColumns &TElementy::columns() const
{
    // Read for every cell an export writes, on several threads: no lock unless an
    // element was handed out for a change.
    if (!m_pendingChanges.load(std::memory_order_acquire))
        return m_columns;
    const std::lock_guard lock(m_caches->handOut);
    if (!m_changedThrough.empty())
        syncHandedOut();
    // Cleared only after the sync, while still holding the lock.
    m_pendingChanges.store(false, std::memory_order_release);
    return m_columns;
}

bool TElementy::hasTextIds(TextField field) const
{
    return m_made[size_t(field)] >= Count();
}

const ColumnVector<uint32_t> &TElementy::textIds(TextField field) const
{
    // Checked once without the lock and again under it, since another thread may have made the
    // column meanwhile.
    if (m_made[size_t(field)] >= Count())
        return m_text[size_t(field)].ids;
    const std::lock_guard lock(m_caches->columns);
    if (m_made[size_t(field)] < Count())
        makeColumnsLocked({ field });
    return m_text[size_t(field)].ids;
}

void TElementy::makeTextColumns(const std::vector<TextField> &fields) const
{
    // Columns already made are not waited for while others are being made.
    if (std::all_of(fields.begin(), fields.end(), [&](TextField f) { return m_made[size_t(f)] >= Count(); }))
        return;
    const std::lock_guard lock(m_caches->columns);
    std::vector<TextField> wanted;
    for (const TextField f : fields) {
        // Each field once: its numbers are turned into the list's once.
        if (m_made[size_t(f)] < Count() && std::find(wanted.begin(), wanted.end(), f) == wanted.end())
            wanted.push_back(f);
    }
    if (!wanted.empty())
        makeColumnsLocked(wanted);
}

void TElementy::makeAllTextColumns() const
{
    makeTextColumns({ TextField::Budowa, TextField::Przeznaczenie, TextField::Dokument,
        TextField::NrDokumentu, TextField::PozycjaDokumentu, TextField::Indeks, TextField::Nazwa,
        TextField::Jm, TextField::DostawcaOdbiorca, TextField::NrDokZewn, TextField::PobralZwrocil });
}

const std::vector<std::string> &TElementy::searchTexts(TextField field) const
{
    textIds(field); // every text of the field is in the dictionary
    Caches &caches = *m_caches;
    const std::lock_guard lock(caches.mutex);
    auto &search = caches.search[size_t(field)];
    // Rebuilt when missing, stamped with another generation, or shorter than a dictionary that has
    // grown. Nazwa is folded as well as upper-cased, matching the filter's word needle.
    if (search && caches.searchGeneration[size_t(field)] == m_generation
        && search->size() == dictionary(field).size())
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
    // A fresh filter per call, so no remembered answers carry over between calls.
    ElementFilter filter(*this);
    return filter.run(args, Wynik);
}

void TElementy::distinctValues(TextField field, QList<QByteArray> &lista, bool withEmpty) const
{
    // Entries already in lista are kept and merged with the list's texts.
    SortedTextList sorted;
    for (const QByteArray &existing : std::as_const(lista))
        sorted.add(existing);
    const ColumnVector<uint32_t> &ids = columns().of(field);
    // Each distinct text once, in the order the elements first show it.
    const TextDictionary &dictionary = m_dictionaries[size_t(field)];
    std::vector<bool> seen(dictionary.size());
    for (const uint32_t id : ids) {
        // seen adds each number at most once; number 0 is left out unless withEmpty.
        if (seen[id] || (id == 0 && !withEmpty))
            continue;
        seen[id] = true;
        sorted.add(dictionary.text(id));
    }
    lista = sorted.items();
}

void TElementy::ListaBudow(QList<QByteArray> &lista) const
{
    // Sites replace the list's contents, while the other lists below merge into what the caller
    // passed.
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
    const ElementColumns &c = columns();
    ElementColumns::DateBounds bounds;
    // No site means the bounds kept with the columns. A site missing from the dictionary leaves
    // the bounds as they were made.
    if (budowa.isEmpty()) {
        bounds = c.dates; // made with the columns, on all cores
    } else {
        const ColumnVector<uint32_t> &sites = c.of(TextField::Budowa);
        if (const std::optional<uint32_t> site = dictionary(TextField::Budowa).find(budowa)) {
            for (size_t k = 0; k < size_t(c.count); ++k) {
                if (sites[k] == *site)
                    bounds.take(c.dataDokumentu[k]);
            }
        }
    }
    // A low bound that never took a date is reported as 0.
    return { bounds.low == ElementColumns::DateBounds::kNoDate ? 0 : bounds.low, bounds.high };
}
