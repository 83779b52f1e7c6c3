#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>

// Writes the export file line by line, spread over at least `durationMs`, through a
// temporary file in the same folder that replaces the target only when complete: a
// reader never sees half a file, and an abandoned export leaves the old file alone.
class ExportJob final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportJob)

public:
    ExportJob(const QString &path, int durationMs, QObject *parent = nullptr);

    void start(QList<QByteArray> lines);
    // Stops without a word: no file is written and finished() never comes.
    void abandon();
    int total() const { return int(m_lines.size()); }

Q_SIGNALS:
    void progress(int written, int total);
    void finished(bool ok, const QString &error);

private:
    void writeNext();
    void finish(bool ok, const QString &error);

    QSaveFile m_file;
    QList<QByteArray> m_lines;
    int m_durationMs = 0;
    qsizetype m_next = 0;
    bool m_done = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
