/*
 * Raises the dynamic arrays' errors and carries out TArray's ownership of its records. Records are
 * released through Dispose when SetCount cuts them off, when the array is cleared and when it is
 * destroyed. TakeAll moves records into another array and points their owner at it.
 */
#include "data/dyn_array.h"

namespace dyn_array {

// Code 0 reports bad parameters and 1 an index out of range; any other code, such as the 3 that
// Slots raises for a negative base, gives the general message.
void raise(int code)
{
    switch (code) {
    case 0:
        throw EArrayError(QStringLiteral("Błędne parametry tablicy dynamicznej"));
    case 1:
        throw EArrayError(QStringLiteral("Przekroczenie zakresu w tablicy dynamicznej"));
    default:
        throw EArrayError(QStringLiteral("Błąd w tablicy dynamicznej"));
    }
}

} // namespace dyn_array

TArray::TArray(int32_t initialCapacity, int32_t delta, int32_t base, TArray *owner)
    : TRecord(owner)
    , m_slots(initialCapacity, delta, base)
{ }

TArray::~TArray()
{
    TArray::Clear();
}

void TArray::Clear()
{
    // Free the records in order; a failing destructor ends the freeing quietly.
    try {
        for (int32_t k = 0; k < m_slots.Count(); ++k) {
            // Each slot is emptied before its record is disposed, so a failure leaves no slot
            // pointing at a freed record.
            if (TRecord *doomed = std::exchange(m_slots.data()[k], nullptr))
                doomed->Dispose();
        }
    } catch (...) { }
    // Reset runs even after a failure, dropping both the count and the storage.
    m_slots.Reset();
}

int32_t TArray::Add(std::unique_ptr<TRecord> item)
{
    // The slot first: should it fail, the record is still ours to free.
    const int32_t k = m_slots.AddSlot();
    m_slots.data()[k] = item.release();
    return k + m_slots.Base();
}

int32_t TArray::AddOwned(TRecord *item)
{
    int32_t k = 0;
    try {
        k = m_slots.AddSlot();
    } catch (...) {
        // The record is disposed before the error goes on, so nothing handed over is left without
        // an owner.
        item->Dispose();
        throw;
    }
    m_slots.data()[k] = item;
    return k + m_slots.Base();
}

void TArray::SetCount(int32_t n)
{
    const int32_t old = m_slots.Count();
    // Only shrinking disposes; growing leaves the new slots null, as Slots keeps them
    // value-initialised.
    if (n >= 0 && n < old) {
        for (int32_t k = n; k < old; ++k) {
            if (TRecord *doomed = std::exchange(m_slots.data()[k], nullptr))
                doomed->Dispose();
        }
    }
    m_slots.SetCount(n);
}

void TArray::Sort(CompareFunc compare, void *context)
{
    m_slots.sort([&](const TRecord *a, const TRecord *b) { return compare(context, a, b); });
}

void TArray::TakeAll(TArray &other)
{
    if (&other == this)
        return;
    const int32_t n = other.Count();
    // The combined count is checked before any record moves, so a take too large raises with both
    // arrays unchanged.
    if (qint64(Count()) + n > dyn_array::kMaxSlots)
        Error(0);
    for (int32_t k = 0; k < n; ++k) {
        TRecord *record = std::exchange(other.m_slots.data()[k], nullptr);
        record->m_owner = this;
        const int32_t slot = m_slots.AddSlot(); // may move the block: index after it
        m_slots.data()[slot] = record;
    }
    // Every slot of other is null by now, so Reset frees its storage without disposing anything.
    other.m_slots.Reset();
}
