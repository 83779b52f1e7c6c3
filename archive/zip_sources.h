#pragma once

#include <QString>
#include <QtGlobal>

#include <zip.h>

class TZip;

// What went wrong inside a libzip source, kept for the error the caller raises once
// libzip has given up (exceptions cannot cross libzip's C frames).
struct SourceFailure
{
    bool set = false;
    QString action;
    QString path;
    int errorNumber = 0;
    QString reason; // when there is no errno
};

// The archive file as libzip sees it: reads are a window over the archive's real extent
// (`start`, `length`), so data in front of it (a self-extractor) and after its comment
// does not disturb libzip. A rewrite goes to a temporary file in the same folder that
// starts with the file's first `prefixLength` bytes (the data in front), is flushed to
// the disk and renamed over the archive, and the folder is flushed.
zip_source_t *createArchiveSource(const QString &path, qint64 start, qint64 length, qint64 prefixLength,
    SourceFailure &failure, zip_error_t *error);

// A file to add, stored as `name`: reports its start and every read to the component
// (progress, events) and stops the add when the component is cancelled.
zip_source_t *createInputSource(
    const QString &path, const QString &name, TZip &zip, SourceFailure &failure, zip_error_t *error);

// A Polish reason for a libzip error.
QString zipErrorReason(zip_error_t *error);
