#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <stdexcept>

// Raised by a reading that was cancelled through its ReadProgress. It is no error of the
// file: whoever cancelled expects it, and nobody else ever sees it.
class EReadCancelled final : public std::runtime_error
{
public:
    EReadCancelled()
        : std::runtime_error("reading cancelled")
    { }
};

// Lets another thread follow a reading of export files and stop it. The reader counts
// the bytes of every part it has read and looks, before each part, whether it is to go
// on; a cancelled reading stops within a part and raises EReadCancelled, leaving the
// list as a failed reading leaves it (emptied by WczytajPlik, unchanged by DopiszPlik).
// One object may follow several files one after another: the bytes add up.
class ReadProgress final
{
public:
    ReadProgress() = default;
    ReadProgress(const ReadProgress &) = delete;
    ReadProgress &operator=(const ReadProgress &) = delete;

    // Any thread.
    void cancel() noexcept { m_cancelled.store(true); }
    bool cancelled() const noexcept { return m_cancelled.load(); }
    qint64 bytesRead() const noexcept { return m_bytes.load(std::memory_order_relaxed); }

    // The reader, on the thread that read the part.
    void partRead(qint64 bytes);
    // The reader, where it can stop without leaving anything half done.
    void throwIfCancelled() const
    {
        if (cancelled())
            throw EReadCancelled();
    }

    // Called on the reading thread after each part, before the next one is started;
    // set before the reading starts. Tests hold a reading here to look at it midway.
    std::function<void(const ReadProgress &)> afterPart;

private:
    std::atomic<bool> m_cancelled = false;
    std::atomic<qint64> m_bytes = 0;
};
