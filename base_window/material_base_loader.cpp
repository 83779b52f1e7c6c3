#include "base_window/material_base_loader.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

MaterialBaseLoader::MaterialBaseLoader(
    const QStringList &files, const MaterialBaseLoading &loading, QObject *parent)
    : QObject(parent)
    , m_files(files)
    , m_readOptions([&] {
        ReadOptions options = loading.readOptions;
        options.progress = &m_progress;
        // What the window asks first of the elements (the site list, the totals' unit)
        // is read with the numbers.
        options.textFields = { TextField::Budowa, TextField::Jm };
        return options;
    }())
{
    m_progress.afterPart = loading.afterPart;
    for (const QString &file : files)
        m_totalBytes += QFileInfo(file).size();
}

MaterialBaseLoader::~MaterialBaseLoader()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void MaterialBaseLoader::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void MaterialBaseLoader::run()
{
    std::exception_ptr error;
    try {
        ReadExportFiles(m_elements, m_files, m_readOptions);
        // Made with the reading; should it not have been, made here rather than on the
        // window's thread.
        m_progress.throwIfCancelled();
        m_elements.columns();
        m_elements.makeTextColumns({ TextField::Budowa, TextField::Jm });
    } catch (...) {
        error = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_error = error;
        m_ended = true;
    }
    m_endedChanged.notify_all();
    // Emitted here rather than handed to the loader's thread as a call of its own: that
    // call would be made on one thread and freed on the other, while a receiver on the
    // loader's thread gets the signal queued anyway. The destructor joins this thread, so
    // the loader outlives the emission.
    emit finished();
}

bool MaterialBaseLoader::wait(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    if (milliseconds < 0)
        m_endedChanged.wait(lock, [this] { return m_ended; });
    else
        m_endedChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_ended; });
    return m_ended;
}

void MaterialBaseLoader::cancel()
{
    m_progress.cancel();
}

int MaterialBaseLoader::percent() const
{
    if (m_totalBytes <= 0)
        return 0;
    return int(std::min<qint64>(100, bytesRead() * 100 / m_totalBytes));
}

std::exception_ptr MaterialBaseLoader::error()
{
    const std::lock_guard lock(m_mutex);
    Q_ASSERT(m_ended);
    return m_error;
}

TElementy &MaterialBaseLoader::elements()
{
    const std::lock_guard lock(m_mutex);
    Q_ASSERT(m_ended && !m_error);
    return m_elements;
}
