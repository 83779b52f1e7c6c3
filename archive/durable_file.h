#pragma once

#include <QDateTime>
#include <QString>

// A new version of a file, written to a temporary file beside it and put in its place
// only when complete: flushed to the disk, renamed over the old one, and the folder
// flushed, so that after a crash or a kill the file is either the old one or the new
// one, never a part. Errors are ArchiveFileError naming the target file.
class DurableFile final
{
public:
    // What a symbolic link at the target's name stands for.
    enum class Links
    {
        // The link is replaced by the new file (documents: a link never leads a restore
        // out of the application folder).
        ReplaceLink,
        // The file the link leads to is replaced and the link stays (an archive kept on a
        // disk mounted elsewhere, reached through a link).
        WriteThrough,
    };

    // Creates the temporary file in the target's folder.
    explicit DurableFile(const QString &target, Links links = Links::ReplaceLink);
    // Removes the temporary file unless it was committed.
    ~DurableFile();
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    const QString &target() const { return m_target; }
    const QString &temporaryPath() const { return m_temporary; }
    int descriptor() const { return m_fd; }

    void write(const char *data, qint64 size);
    // Appends `length` bytes of another open file from `offset` on.
    void copyFrom(int sourceFd, qint64 offset, qint64 length, const QString &sourcePath);
    // Writes at a position (the writer keeps its own position for write()).
    void seek(qint64 position);
    qint64 position() const { return m_position; }

    void setModificationTime(const QDateTime &time);
    // The new file gets the permission bits of the one it replaces, if there is one.
    void keepPermissionsOf(const QString &existing);

    // Flushes to the disk and renames over the target, then flushes the folder.
    void commit();
    // Flushes to the disk only; the caller renames later (several files at once).
    void sync();
    // Renames a synced file over the target; the caller flushes the folder.
    void rename();

private:
    void fail(const QString &action, int errorNumber) const;

    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    qint64 m_position = 0;
    bool m_renamed = false;
};

// Flushes a folder's entries (new names, renames, deletions) to the disk.
void syncFolder(const QString &folder);
