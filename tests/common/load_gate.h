#pragma once

// Holds the threads of a reading of export files after a chosen part, so that a test can
// look at the reading midway without depending on how fast it is.

#include "data/read_progress.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class LoadGate
{
public:
    // From the `holdFrom`-th part read on, every thread that ends a part waits there
    // until open() or until the reading is cancelled.
    explicit LoadGate(int holdFrom)
        : m_holdFrom(holdFrom)
    { }

    // The reading's call after each part (ReadProgress::afterPart).
    void partRead(const ReadProgress &progress)
    {
        std::unique_lock lock(m_mutex);
        ++m_parts;
        if (m_parts < m_holdFrom)
            return;
        m_held = true;
        m_changed.notify_all();
        // A cancel comes through the reading, not through the gate: look at it now and then.
        while (!m_open && !progress.cancelled())
            m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }

    void waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // Parts read so far.
    int parts()
    {
        const std::lock_guard lock(m_mutex);
        return m_parts;
    }

private:
    const int m_holdFrom;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_parts = 0;
    bool m_held = false;
    bool m_open = false;
};
