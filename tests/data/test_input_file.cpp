/*
 * Checks how an input file is opened and read. The helpers write a heading plus numbered
 * tab-separated lines and catch the message of an EFileError thrown by a load. The tests check
 * that file-name bytes survive file_names' two conversions and that a name the locale cannot
 * decode still opens. They check that each open error names the native path and ends with
 * fileErrorReason's words, and that a FIFO is read to its end. They also check that a shrinking
 * file raises an error naming it, and that a file rewritten during loads only ever loads or throws
 * UserError.
 */
#include "data/elementy.h"
#include "data/errors.h"
#include "data/file_errors.h"
#include "data/file_names.h"
#include "data/input_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives one heading line and then `count` lines numbered from 1, each ending in CR LF and ending
// with `site`; with a count of 3 the tests expect Count() of 3, so the heading adds no element.
QByteArray positions(int count, const char *site = "Most")
{
    QByteArray out = "Zestawienie\r\n";
    for (int lp = 1; lp <= count; ++lp) {
        out += QByteArray::number(lp)
            + "\tcel\tRW\t7\t1\t2003-02-01\t\t\tI\tCement\tkg\t1.5\t2\t3\tD\tF\t\tEwa\t" + site + "\r\n";
    }
    return out;
}

// ASSERT_ here returns from this helper only, so a failed open or short write leaves the calling
// test running with a file that is missing or partly written.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(content), content.size());
}

// Only EFileError is caught; any other exception from the load leaves the helper and fails the
// calling test.
QString openError(const QString &path)
{
    try {
        TElementy list;
        list.WczytajPlik(path);
    } catch (const EFileError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

TEST(FileNames, bytesThatAreNotUtf8TravelUnchanged)
{
    const QByteArray cases[]
        = { "zwykła nazwa.pz", "\xff\xfe.pz", "a\xc3", "\xed\xa0\x80", "\xf0\x9f\x98\x80\x80" };
    // Each case must come back byte for byte after fromNative and then toNative; on failure its
    // hex is printed, since the bytes may not print as text.
    for (const QByteArray &bytes : cases)
        EXPECT_EQ(file_names::toNative(file_names::fromNative(bytes)), bytes) << bytes.toHex().constData();
    EXPECT_EQ(file_names::fromNative("zwykła"), QStringLiteral("zwykła"));
}

TEST(InputFile, aNameNotValidInTheLocaleIsOpened)
{
    QTemporaryDir dir;
    // The raw bytes are put straight after the encoded folder path, and ::open creates the file,
    // so no QString conversion touches the name before the test.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xff\xfe baza.pz";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray content = positions(3);
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);

    TElementy list;
    // The load sees the name only as fromNative made it, so opening depends on the bytes being
    // restored exactly.
    list.WczytajPlik(file_names::fromNative(name));
    EXPECT_EQ(list.Count(), 3);
    ::unlink(name.constData()); // QTemporaryDir cannot name it either
}

TEST(InputFile, saysWhatTheSystemSays)
{
    QTemporaryDir dir;
    const QString loop = dir.filePath(QStringLiteral("petla"));
    // The link points to itself, so resolving it never ends and the system reports ELOOP.
    ASSERT_EQ(::symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
    const QString plain = dir.filePath(QStringLiteral("plik"));
    // A regular file used as a folder further down the path gives ENOTDIR.
    writeFile(plain, "x");
    struct Case
    {
        QString path;
        QString reason;
    };
    // The missing file's reason is written out here rather than taken from fileErrorReason, and
    // opening the temporary folder itself gives EISDIR.
    const Case cases[] = {
        { dir.filePath(QStringLiteral("brak.pz")), QStringLiteral("plik nie istnieje") },
        { loop, fileErrorReason(ELOOP) },
        { plain + QStringLiteral("/dalej.pz"), fileErrorReason(ENOTDIR) },
        { dir.path(), fileErrorReason(EISDIR) },
    };
    for (const Case &c : cases) {
        const QString message = openError(c.path);
        // The message must hold the path with native separators and end with the reason and a full
        // stop.
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(c.path))) << qPrintable(message);
        EXPECT_TRUE(message.endsWith(c.reason + QLatin1Char('.'))) << qPrintable(message);
    }
    // Root reads through any permission, so the words for EACCES are checked directly.
    EXPECT_EQ(fileErrorReason(EACCES), QStringLiteral("brak uprawnień do pliku lub do jego folderu"));
    EXPECT_EQ(
        fileErrorReason(ELOOP), QStringLiteral("za dużo dowiązań symbolicznych po drodze (pętla dowiązań?)"));
    EXPECT_NE(fileErrorReason(ELOOP), fileErrorReason(ENOENT));
}

TEST(InputFile, aFifoIsReadAsAStream)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("potok"));
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
    // thread while the load opens the read end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray content = positions(500);
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        // Writes in 4096-byte pieces; qMin shortens the last piece to what is left.
        for (qsizetype at = 0; at < content.size(); at += 4096)
            (void)::write(fd, content.constData() + at, size_t(qMin<qsizetype>(4096, content.size() - at)));
        ::close(fd);
    });
    TElementy list;
    list.WczytajPlik(fifo);
    // Closing the write end is what ends the stream for the reader, so the join comes after the
    // load.
    writer.join();
    EXPECT_EQ(list.Count(), 500) << "a stream is not an empty file";
}

TEST(InputFile, aFileThatShrankWhileReadIsAnErrorNamingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("maleje.pz"));
    writeFile(path, positions(100));
    // The file is opened at its full size before being cut to 10 bytes, so readAll meets fewer
    // bytes than it found at opening.
    const InputFile file(path);
    ASSERT_TRUE(QFile::resize(path, 10));
    try {
        (void)file.readAll();
        // Reached only if readAll returns normally.
        FAIL() << "no error";
    } catch (const EFileError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("maleje.pz"))) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("zmienił się"))) << qPrintable(error.message());
    }
}

TEST(InputFile, aFileRewrittenWhileLoadingNeverCrashes)
{
    // Copying a smaller export over a big one while it is read: each load reads the old,
    // the new or an error, and the program lives on.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baza.rw"));
    const QByteArray big = positions(60000);
    const QByteArray small = positions(10);
    writeFile(path, big);
    std::atomic<bool> done = false;
    std::thread rewriter([&] {
        for (int i = 0; !done; ++i) {
            // On the first pass i is 0, so the rewriter starts with the small content and then
            // alternates.
            const QByteArray &content = i % 2 ? big : small;
            // O_TRUNC empties the file before each write, so a reader can see any length from
            // empty up to the big content; a failed open is skipped.
            const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
            if (fd >= 0) {
                (void)::write(fd, content.constData(), size_t(content.size()));
                ::close(fd);
            }
        }
    });
    int loaded = 0;
    int refused = 0;
    // Each load either succeeds or throws UserError; any other exception or a crash fails the
    // test, so the sum checked below holds whenever the loop finishes.
    for (int i = 0; i < 30; ++i) {
        TElementy list;
        try {
            list.WczytajPlik(path);
            ++loaded;
        } catch (const UserError &) {
            ++refused;
        }
    }
    // Without this the rewriter loops forever and the join never returns.
    done = true;
    rewriter.join();
    EXPECT_EQ(loaded + refused, 30);
}
