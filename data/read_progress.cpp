/*
 * Adds the part's bytes to the running total, then calls afterPart if it is set.
 */
#include "data/read_progress.h"

void ReadProgress::partRead(qint64 bytes)
{
    m_bytes.fetch_add(bytes, std::memory_order_relaxed);
    if (afterPart)
        afterPart(*this);
}
