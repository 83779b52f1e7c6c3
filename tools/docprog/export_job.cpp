#include "tools/docprog/export_job.h"

ExportJob::ExportJob(const QString &path, int durationMs, QObject *parent)
    : QObject(parent)
    , m_file(path)
    , m_durationMs(durationMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ExportJob::writeNext);
}

void ExportJob::start(QList<QByteArray> lines)
{
    m_lines = std::move(lines);
    m_clock.start();
    if (!m_file.open(QIODevice::WriteOnly)) {
        finish(false, m_file.errorString());
        return;
    }
    m_timer.start(0);
}

void ExportJob::abandon()
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_file.cancelWriting();
}

void ExportJob::writeNext()
{
    if (m_next == m_lines.size()) {
        finish(m_file.commit(), m_file.errorString());
        return;
    }
    // Without a duration everything goes in one step; with one, a line per step, and the
    // written part reaches the disk so the file visibly grows meanwhile.
    const qsizetype count = m_durationMs > 0 ? 1 : m_lines.size() - m_next;
    for (qsizetype i = 0; i < count; ++i, ++m_next) {
        if (m_file.write(m_lines[m_next]) != m_lines[m_next].size()) {
            m_file.cancelWriting();
            finish(false, m_file.errorString());
            return;
        }
    }
    if (m_durationMs > 0)
        m_file.flush();
    Q_EMIT progress(int(m_next), total());

    // Line n is due at n/total of the duration; the commit comes at the end of it.
    const qint64 due = qint64(m_durationMs) * m_next / m_lines.size();
    m_timer.start(int(std::max<qint64>(0, due - m_clock.elapsed())));
}

void ExportJob::finish(bool ok, const QString &error)
{
    if (m_done)
        return;
    m_done = true;
    Q_EMIT finished(ok, ok ? QString() : error);
}
