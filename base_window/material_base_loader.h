#pragma once

#include "data/elementy.h"
#include "data/read_progress.h"

#include <QObject>
#include <QStringList>

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// How the material base window loads its export files.
struct MaterialBaseLoading
{
    // A load that ends within this many milliseconds fills the window before it is
    // shown, as a load on the window's own thread would; a longer one goes on while the
    // shown window tells how far it has come. Negative: wait for the load, however long.
    int quietMs = 300;
    ReadOptions readOptions;
    // Called on the reading thread after each part of a file (tests hold a load here).
    std::function<void(const ReadProgress &)> afterPart;
};

// Reads the export files into a list of its own on a worker thread (WczytajPlik for the
// first, DopiszPlik for the others), so that the window stays responsive and can show how
// far the reading has come. The list is there to take only when every file was read:
// after an error or a cancel nothing is. A cancel stops the reading within a part of a
// file, and the destructor cancels a reading still going and waits for it.
class MaterialBaseLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MaterialBaseLoader)

public:
    MaterialBaseLoader(
        const QStringList &files, const MaterialBaseLoading &loading, QObject *parent = nullptr);
    ~MaterialBaseLoader() override;

    void start();
    // Waits at most `milliseconds` (negative: as long as it takes); true when the
    // reading has ended.
    bool wait(int milliseconds);
    void cancel();

    // How far the reading has come, 0..100, by the bytes of all files.
    int percent() const;
    qint64 bytesRead() const { return m_progress.bytesRead(); }
    qint64 totalBytes() const { return m_totalBytes; }

    // Once the reading has ended (wait() said so): what ended it early (EFileError,
    // EConvertError, EReadCancelled...), or nothing.
    std::exception_ptr error();
    // Once the reading has ended without an error: the elements read.
    TElementy &elements();

signals:
    // The reading has ended, however. Emitted on the reading thread: connect before
    // start(), with a receiver on the loader's thread, and it arrives there queued.
    void finished();

private:
    void run();

    const QStringList m_files;
    ReadProgress m_progress;
    const ReadOptions m_readOptions;
    qint64 m_totalBytes = 0;
    TElementy m_elements;

    std::mutex m_mutex;
    std::condition_variable m_endedChanged;
    bool m_ended = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};
