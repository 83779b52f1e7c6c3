#include "data/elementy.h"

#include "data/codepage.h"
#include "data/collation.h"
#include "data/text_utils.h"

#include <QSet>

#include <algorithm>
#include <cstring>

TElementy::TElementy() = default;

TElementy::~TElementy()
{
    // The arena goes with the members: end the elements in it first.
    Clear();
}

TElement *TElementy::placeElement()
{
    void *place = m_texts.allocate(sizeof(TElement), alignof(TElement));
    auto *element = new (place) TElement(this);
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
}

void TElementy::Clear()
{
    for (int32_t k = 0; k < m_items.Count(); ++k) {
        if (TElement *doomed = std::exchange(m_items.data()[k], nullptr))
            doomed->Dispose();
    }
    m_items.Reset();
    m_texts.clear();
}

void TElementy::TakeAll(TElementy &other)
{
    if (&other == this)
        return;
    const int32_t n = other.Count();
    if (qint64(Count()) + n > dyn_array::kMaxSlots)
        dyn_array::raise(0);
    m_items.SetCapacity(std::max(m_items.Capacity(), Count() + n));
    for (int32_t k = 0; k < n; ++k) {
        TElement *element = std::exchange(other.m_items.data()[k], nullptr);
        element->m_list = this;
        const int32_t slot = m_items.AddSlot();
        element->Lp = slot + 1;
        m_items.data()[slot] = element;
    }
    other.m_items.Reset();
    m_texts.takeAll(other.m_texts);
}

void TElementy::swap(TElementy &other) noexcept
{
    if (&other == this)
        return;
    std::swap(m_items, other.m_items);
    m_texts.swap(other.m_texts);
    for (TElementy *list : { this, &other }) {
        for (int32_t k = 0; k < list->Count(); ++k)
            list->m_items.data()[k]->m_list = list;
    }
}

TElement &TElementy::dodaj(std::unique_ptr<TElement> element)
{
    if (element->Owner() != this) {
        auto copy = std::make_unique<TElement>(this);
        copy->Przypisz(*element);
        element = std::move(copy);
    }
    // The slot first: should it fail, the element is still ours to free.
    const int32_t k = m_items.AddSlot();
    TElement &ref = *element;
    ref.Lp = k + 1;
    m_items.data()[k] = element.release();
    return ref;
}

void TElementy::DodajKopie(const TElement &source)
{
    auto copy = std::make_unique<TElement>(this);
    copy->Przypisz(source);
    dodaj(std::move(copy));
}

void TElementy::DodajKopieWszystkich(const TElementy &other)
{
    const int32_t n = other.Count(); // fixed first: other may be this very list
    for (int32_t i = 1; i <= n; ++i)
        DodajKopie(other.at(i));
}

namespace {

// Case-insensitive substring test of an upper-cased needle in a haystack that is
// upper-cased on the fly into a reusable buffer.
class UpperSearch
{
public:
    UpperSearch(QByteArrayView needle, bool fold)
        : m_needle(needle)
        , m_table(fold ? cp1250::upperFoldedTable() : cp1250::upperTable())
    { }

    bool foundIn(QByteArrayView hay)
    {
        if (hay.size() < m_needle.size())
            return false;
        m_buffer.resize(size_t(hay.size()));
        for (qsizetype i = 0; i < hay.size(); ++i)
            m_buffer[size_t(i)] = char(m_table[static_cast<unsigned char>(hay[i])]);
        return std::string_view(m_buffer).find(std::string_view(m_needle.data(), size_t(m_needle.size())))
            != std::string_view::npos;
    }

private:
    QByteArrayView m_needle;
    const cp1250::ByteTable &m_table;
    std::string m_buffer;
};

} // namespace

bool TElementy::Filtruj(const FiltrujArgs &args, TIntArray &Wynik) const
{
    Wynik.Clear();
    const QByteArray slowo = UpperFold(args.Slowo);
    const QByteArray dostawca = cp1250::toUpper(args.Dostawca);
    const QByteArray pobral = cp1250::toUpper(args.Pobral);
    const QByteArray nrDokZewn = cp1250::toUpper(args.NrDokZewn);
    UpperSearch wordSearch(slowo, true);
    UpperSearch supplierSearch(dostawca, false);
    UpperSearch takerSearch(pobral, false);
    UpperSearch extDocSearch(nrDokZewn, false);
    const bool anyBound = args.DataOd > 0 || args.DataDo > 0;

    const int32_t n = Count();
    for (int32_t i = 1; i <= n; ++i) {
        const TElement &e = at(i);
        if (!args.Budowa.isEmpty() && e.Budowa() != QByteArrayView(args.Budowa))
            continue;
        if (!slowo.isEmpty() && wordSearch.foundIn(e.Nazwa()) == args.SlowoNie)
            continue;
        if (e.DataDokumentu > 0 && anyBound) {
            const double d = args.WgDatyDokZewn ? e.DataDokZewn : e.DataDokumentu;
            const bool inRange
                = (args.DataOd <= 0 || d >= args.DataOd) && (args.DataDo <= 0 || d <= args.DataDo);
            if (inRange == args.DataNie)
                continue;
        }
        if (!dostawca.isEmpty() && supplierSearch.foundIn(e.DostawcaOdbiorca()) == args.DostawcaNie)
            continue;
        if (!pobral.isEmpty() && takerSearch.foundIn(e.PobralZwrocil()) == args.PobralNie)
            continue;
        if (!nrDokZewn.isEmpty() && extDocSearch.foundIn(e.NrDokZewn()) == args.NrDokZewnNie)
            continue;
        Wynik.AddValue(i);
    }
    return Wynik.Count() > 0;
}

void TElementy::distinctValues(TextField field, QList<QByteArray> &lista, bool withEmpty) const
{
    SortedTextList sorted;
    for (const QByteArray &existing : std::as_const(lista))
        sorted.add(existing);
    // Exact repeats can never be added, so skip them before the costlier collation.
    QSet<QByteArray> seen;
    const int32_t n = Count();
    for (int32_t i = 1; i <= n; ++i) {
        const QByteArrayView value = at(i).text(field);
        if (value.isEmpty() && !withEmpty)
            continue;
        const QByteArray bytes = value.toByteArray();
        if (seen.contains(bytes))
            continue;
        seen.insert(bytes);
        sorted.add(bytes);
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

double TElementy::DataMaks(QByteArrayView budowa) const
{
    double m = 0;
    for (int32_t i = 1; i <= Count(); ++i) {
        const TElement &e = at(i);
        if (budowa.isEmpty() || e.Budowa() == budowa)
            m = std::max(m, e.DataDokumentu);
    }
    return m;
}

double TElementy::DataMin(QByteArrayView budowa) const
{
    double m = 1'000'000;
    for (int32_t i = 1; i <= Count(); ++i) {
        const TElement &e = at(i);
        if (budowa.isEmpty() || e.Budowa() == budowa)
            m = std::min(m, e.DataDokumentu);
    }
    return m == 1'000'000 ? 0 : m;
}
