/*
 * Builds the two libzip function sources the ZIP component works through, and turns a libzip error
 * into a Polish reason. ArchiveSource serves the archive file: reads use pread inside the window
 * from start to start+length, and a rewrite goes into a DurableFile that first receives the prefix
 * bytes and is committed or dropped when libzip finishes. InputSource streams one file being added
 * with plain read, tells the TZip once when the file begins and how many bytes each read brought,
 * and asks it before every read whether to go on. Both note only the first failure into the
 * caller's SourceFailure and keep a code in their own zip_error_t, which libzip fetches with
 * ZIP_SOURCE_ERROR. Each state object deletes itself on ZIP_SOURCE_FREE.
 */
#include "archive/zip_sources.h"

#include "archive/durable_file.h"
#include "archive/file_error.h"
#include "archive/regular_file.h"
#include "archive/tzip.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Declared ahead because openForReading, just below, uses this overload.
void noteFailure(SourceFailure &failure, const ArchiveFileError &error);

// A regular file opened without waiting on it (a pipe put in its place meanwhile must
// not hold the command); -1 with the failure noted otherwise.
int openForReading(const QString &path, SourceFailure &failure, zip_error_t &error)
{
    // No exception may reach libzip's C frames, so the ArchiveFileError becomes a noted failure
    // plus ZIP_ER_OPEN with its errno.
    try {
        return openRegularFileForReading(path);
    } catch (const ArchiveFileError &e) {
        noteFailure(failure, e);
        zip_error_set(&error, ZIP_ER_OPEN, e.errorNumber());
        return -1;
    }
}

// The size and modification time a source tells libzip when asked.
zip_int64_t answerStat(void *data, zip_uint64_t len, zip_error_t &error, qint64 size, time_t modified)
{
    // The macro yields null, with the error already set, when libzip's buffer is smaller than a
    // zip_stat_t.
    auto *status = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
    if (!status)
        return -1;
    // Clearing the structure first means only the two fields marked valid below carry any meaning.
    zip_stat_init(status);
    status->size = zip_uint64_t(size);
    status->mtime = modified;
    status->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

// Keeps only the first failure: a later error, such as a read after a failed open, must not
// replace the cause shown to the user.
void noteFailure(SourceFailure &failure, const QString &action, const QString &path, int errorNumber)
{
    if (failure.set)
        return;
    failure = { true, action, path, errorNumber, QString() };
}

// The variant for an ArchiveFileError: no action text, and the error's own message goes into
// reason.
void noteFailure(SourceFailure &failure, const ArchiveFileError &error)
{
    if (failure.set)
        return;
    failure = { true, QString(), error.path(), error.errorNumber(), error.message() };
}

// State of one archive source. path, start, length and prefixLength are fixed at creation;
// position counts from start. fd is opened on first need and stays open until the object is freed.
// failure is a reference, so the caller's SourceFailure must outlive the source.
struct ArchiveSource
{
    QString path;
    qint64 start = 0;
    qint64 length = 0;
    qint64 prefixLength = 0;
    SourceFailure &failure;
    int fd = -1;
    qint64 position = 0;
    // Stays 0 when the stat at creation failed.
    time_t modified = 0;
    std::unique_ptr<DurableFile> out;
    qint64 writeEnd = 0; // past the last byte written, relative to `start`
    zip_error_t error {};

    ~ArchiveSource()
    {
        if (fd >= 0)
            ::close(fd);
        zip_error_fini(&error);
    }

    // Opens once; later OPEN commands and the prefix copy reuse the same descriptor.
    bool ensureOpen()
    {
        if (fd >= 0)
            return true;
        fd = openForReading(path, failure, error);
        return fd >= 0;
    }

    // DurableFile calls throw. An ArchiveFileError is reported as ZIP_ER_WRITE with its errno and
    // noted; any other exception only sets ZIP_ER_INTERNAL.
    zip_int64_t handle(void *data, zip_uint64_t len, zip_source_cmd_t command)
    {
        try {
            return dispatch(data, len, command);
        } catch (const ArchiveFileError &e) {
            noteFailure(failure, e);
            zip_error_set(&error, ZIP_ER_WRITE, e.errorNumber());
            return -1;
        } catch (...) {
            zip_error_set(&error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    }

    zip_int64_t dispatch(void *data, zip_uint64_t len, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            if (!ensureOpen())
                return -1;
            // Each OPEN restarts reading at the window's first byte.
            position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // Clamps the read to the window. With length 1000 and position 990, a request of 4096
            // becomes 10; at position 1000 it is 0, which libzip takes as end of data.
            const qint64 wanted = std::min<qint64>(qint64(len), length - position);
            if (wanted <= 0)
                return 0;
            ssize_t got;
            do {
                // pread at the absolute offset start+position leaves the descriptor's own offset
                // alone and skips the data in front. With start 5000, position 0 reads byte 5000.
                got = ::pread(fd, data, std::size_t(wanted), start + position);
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                noteFailure(failure, u"Nie można odczytać pliku"_s, path, errno);
                zip_error_set(&error, ZIP_ER_READ, errno);
                return -1;
            }
            // A short read advances only by what actually arrived.
            position += got;
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return answerStat(data, len, error, length, modified);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, len);
        case ZIP_SOURCE_SEEK: {
            // libzip computes the target from the current position and the window length; an
            // offset outside 0..length sets the error and fails.
            const zip_int64_t target = zip_source_seek_compute_offset(
                zip_uint64_t(position), zip_uint64_t(length), data, len, &error);
            if (target < 0)
                return -1;
            position = target;
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return position;
        case ZIP_SOURCE_BEGIN_WRITE:
            out = std::make_unique<DurableFile>(path, DurableFile::Links::WriteThrough);
            out->keepPermissionsOf(path);
            // Bytes in front of the archive are carried over from the old file into the new one.
            if (prefixLength > 0) {
                if (!ensureOpen())
                    return -1;
                out->copyFrom(fd, 0, prefixLength, path);
            }
            // What libzip writes lies at the same place as before: its offsets stay
            // true whether they count from the start of the file or of the archive.
            out->seek(start + std::max<qint64>(prefixLength - start, 0));
            // writeEnd starts at the distance between start and the write position. With start 200
            // and prefixLength 300 the seek goes to 300 and writeEnd is 100.
            writeEnd = out->position() - start;
            return 0;
        case ZIP_SOURCE_WRITE:
            out->write(static_cast<const char *>(data), qint64(len));
            // Keeps the furthest byte written, so a seek back and a rewrite of earlier bytes does
            // not shrink it.
            writeEnd = std::max(writeEnd, out->position() - start);
            return zip_int64_t(len);
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t target = zip_source_seek_compute_offset(
                zip_uint64_t(out->position() - start), zip_uint64_t(writeEnd), data, len, &error);
            if (target < 0)
                return -1;
            out->seek(start + target);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return out->position() - start;
        case ZIP_SOURCE_COMMIT_WRITE:
            // After commit the DurableFile is released, so a later BEGIN_WRITE starts with a fresh
            // one.
            out->commit();
            out.reset();
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            // Rollback drops the DurableFile without committing it.
            out.reset();
            return 0;
        case ZIP_SOURCE_REMOVE:
            // libzip removes an archive left without entries; an archive of ours is
            // never deleted behind the user's back.
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        case ZIP_SOURCE_FREE:
            // Nothing after this may touch a member, so the method returns at once.
            delete this;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Listing the write commands is what lets libzip rewrite the archive through this
            // source; REMOVE is listed but always refused above.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE,
                -1);
        default:
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// Trampoline: state is the ArchiveSource given to zip_source_function_create.
zip_int64_t archiveCallback(void *state, void *data, zip_uint64_t len, zip_source_cmd_t command)
{
    return static_cast<ArchiveSource *>(state)->handle(data, len, command);
}

// State of one file being added. size and modified come from stat at creation. begun makes sure
// beginFile runs once even if libzip opens the source more than once.
struct InputSource
{
    QString path;
    QString name;
    TZip &zip;
    SourceFailure &failure;
    qint64 size = 0;
    time_t modified = 0;
    int fd = -1;
    bool begun = false;
    zip_error_t error {};

    ~InputSource()
    {
        if (fd >= 0)
            ::close(fd);
        zip_error_fini(&error);
    }

    zip_int64_t fail(int errorNumber)
    {
        noteFailure(failure, u"Nie można odczytać pliku"_s, path, errorNumber);
        zip_error_set(&error, ZIP_ER_READ, errorNumber);
        return -1;
    }

    zip_int64_t handle(void *data, zip_uint64_t len, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN:
            if (fd < 0)
                fd = openForReading(path, failure, error);
            if (fd < 0)
                return -1;
            // read uses the descriptor's offset, so every OPEN rewinds it and a second pass starts
            // from byte 0.
            if (::lseek(fd, 0, SEEK_SET) < 0)
                return fail(errno);
            if (!begun) {
                begun = true;
                zip.beginFile(name, size);
            }
            return 0;
        case ZIP_SOURCE_READ: {
            // Checked before each read. A cancel sets ZIP_ER_CANCELLED but notes nothing in
            // failure.
            if (!zip.keepGoing()) {
                zip_error_set(&error, ZIP_ER_CANCELLED, 0);
                return -1;
            }
            ssize_t got;
            do {
                // Reads until read returns 0, the end of the file, which ends the data for libzip.
                got = ::read(fd, data, std::size_t(len));
            } while (got < 0 && errno == EINTR);
            if (got < 0)
                return fail(errno);
            // Progress counts the bytes actually read, not the size requested.
            zip.bytesDone(got);
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return answerStat(data, len, error, size, modified);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error, data, len);
        case ZIP_SOURCE_FREE:
            delete this;
            return 0;
        // No SEEK or TELL, so libzip can only read this source from start to end.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

zip_int64_t inputCallback(void *state, void *data, zip_uint64_t len, zip_source_cmd_t command)
{
    return static_cast<InputSource *>(state)->handle(data, len, command);
}

} // namespace

// A failed stat is not an error here: modified just stays 0. When libzip returns no source, the
// state is deleted here, since nothing else owns it.
zip_source_t *createArchiveSource(const QString &path, qint64 start, qint64 length, qint64 prefixLength,
    SourceFailure &failure, zip_error_t *error)
{
    // Aggregate initialisation binds the failure reference; the later members keep their defaults.
    auto *state = new ArchiveSource { path, start, length, prefixLength, failure };
    zip_error_init(&state->error);
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        state->modified = status.st_mtime;
    zip_source_t *source = zip_source_function_create(archiveCallback, state, error);
    if (!source)
        delete state;
    return source;
}

// Unlike the archive source, a file that cannot be stat'ed fails at once, with the failure noted
// and ZIP_ER_OPEN set.
zip_source_t *createInputSource(
    const QString &path, const QString &name, TZip &zip, SourceFailure &failure, zip_error_t *error)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        noteFailure(failure, u"Nie można odczytać pliku"_s, path, errno);
        zip_error_set(error, ZIP_ER_OPEN, errno);
        return nullptr;
    }
    auto *state = new InputSource { path, name, zip, failure, qint64(status.st_size), status.st_mtime };
    zip_error_init(&state->error);
    zip_source_t *source = zip_source_function_create(inputCallback, state, error);
    if (!source)
        delete state;
    return source;
}

// Known libzip codes get fixed texts first. Otherwise a system error, for instance ZIP_ER_READ set
// with the errno from a failed read, is worded by fileErrorReason. Anything else falls back to
// libzip's own message.
QString zipErrorReason(zip_error_t *error)
{
    const int code = zip_error_code_zip(error);
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return u"archiwum jest uszkodzone"_s;
    case ZIP_ER_CRC:
        return u"błąd sumy kontrolnej (CRC), dane są uszkodzone"_s;
    case ZIP_ER_COMPNOTSUPP:
        return u"nieobsługiwana metoda kompresji"_s;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return u"plik jest zaszyfrowany"_s;
    case ZIP_ER_MEMORY:
        return u"brak pamięci"_s;
    case ZIP_ER_ZLIB:
        return u"dane skompresowane są uszkodzone"_s;
    default:
        break;
    }
    // An errno of 0 would describe no error, so that case goes to libzip's text.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return fileErrorReason(zip_error_code_system(error));
    return u"błąd biblioteki ZIP (%1)"_s.arg(QString::fromUtf8(zip_error_strerror(error)));
}
