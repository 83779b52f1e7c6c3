// A reading followed from another thread: the bytes it has read, and a cancel that stops
// it within a part and leaves the list as an error would.
#include "data/elementy.h"
#include "data/errors.h"
#include "data/read_progress.h"
#include "tests/common/load_gate.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A tab-separated export of `count` numbered positions.
QString writeExport(const QTemporaryDir &dir, const QString &name, int count)
{
    // Each data line ends in CRLF and varies with lp % 97 and lp % 13, so lines differ in length
    // and the tests take part counts from the file's size, not from count. The header line adds no
    // position: files of 3000 and 500 lines give a list of 3500.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Zestawienie\r\n");
    for (int lp = 1; lp <= count; ++lp) {
        f.write(QByteArray::number(lp) + "\tcel\tRW\t" + QByteArray::number(lp % 97)
            + "\t1\t2003-03-01\t\t\tM-1\tCement " + QByteArray::number(lp % 13)
            + "\tkg\t1.50\t2\t3.00\tSk\xb3"
              "ad\tFV 1\t\tJan\tMost\r\n");
    }
    return path;
}

// Gives one string per position, its Lp and name, taken by 1-based index from 1 to Count(), so two
// such lists show whether the positions were left as they were.
QStringList texts(const TElementy &list)
{
    QStringList out;
    for (int32_t i = 1; i <= list.Count(); ++i)
        out << QString::number(list.at(i).Lp) + QLatin1Char(' ') + QString::fromLatin1(list.at(i).Nazwa());
    return out;
}

} // namespace

TEST(ReadProgress, countsTheBytesOfEveryFileReadWithIt)
{
    QTemporaryDir dir;
    const QString first = writeExport(dir, QStringLiteral("a.pz"), 3000);
    const QString second = writeExport(dir, QStringLiteral("b.rw"), 500);
    ReadProgress progress;
    // Atomic because afterPart may be called from any of the reading's threads, and this reading
    // has two.
    std::atomic<int> parts = 0;
    progress.afterPart = [&](const ReadProgress &) { ++parts; };
    // The fields are the thread count, the part size in bytes and the progress to report to, as
    // the second test builds them.
    const ReadOptions options { 2, 4096, &progress };

    TElementy list;
    list.WczytajPlik(first, options);
    EXPECT_EQ(progress.bytesRead(), QFileInfo(first).size());
    // The size is rounded up to whole 4096-byte parts, so a 9000-byte file takes 3. The progress
    // is not reset between readings, so after the second file bytesRead() is the sum of both
    // sizes.
    EXPECT_EQ(parts, int((QFileInfo(first).size() + 4095) / 4096));
    list.DopiszPlik(second, options);
    EXPECT_EQ(progress.bytesRead(), QFileInfo(first).size() + QFileInfo(second).size());
    EXPECT_EQ(list.Count(), 3500);
    EXPECT_FALSE(progress.cancelled());
}

TEST(ReadProgress, aCancelStopsWithinAPartAndLeavesTheListAsAnErrorWould)
{
    QTemporaryDir dir;
    const QString first = writeExport(dir, QStringLiteral("a.pz"), 200);
    const QString big = writeExport(dir, QStringLiteral("b.rw"), 5000);
    const qint64 partBytes = 2048;
    // The size is rounded up the same way, and more than 100 parts puts a cancel after the tenth
    // well inside the file.
    const int allParts = int((QFileInfo(big).size() + partBytes - 1) / partBytes);
    ASSERT_GT(allParts, 100);

    struct Case
    {
        const char *name;
        int threads;
        bool append;
    };
    for (const Case &c : { Case { "one thread, replace", 1, false },
             Case { "two threads, replace", 2, false }, Case { "three threads, append", 3, true } }) {
        TElementy list;
        // Read without options first, so the list has 200 positions for the cancelled reading to
        // replace or keep.
        list.WczytajPlik(first);
        const QStringList before = texts(list);

        // Cancelled from the reading's own thread after its tenth part.
        ReadProgress progress;
        std::atomic<int> parts = 0;
        progress.afterPart = [&](const ReadProgress &) {
            if (++parts == 10)
                progress.cancel();
        };
        const ReadOptions options { c.threads, partBytes, &progress };
        if (c.append)
            EXPECT_THROW(list.DopiszPlik(big, options), EReadCancelled) << c.name;
        else
            EXPECT_THROW(list.WczytajPlik(big, options), EReadCancelled) << c.name;
        // Each thread finishes at most the part it was reading.
        EXPECT_LE(parts, 10 + c.threads - 1) << c.name;
        if (c.append)
            EXPECT_EQ(texts(list), before) << c.name << ": nothing of the cancelled file";
        else
            EXPECT_EQ(list.Count(), 0) << c.name << ": emptied, as before a failed reading";

        // The list reads normally afterwards.
        list.DopiszPlik(first);
        // Replacing left 0 and appending kept 200, and either way the file read afterwards must
        // add its 200.
        EXPECT_EQ(list.Count(), (c.append ? 200 : 0) + 200) << c.name;
    }
}

TEST(ReadProgress, aReadingOnAnotherThreadIsCancelledWhileHeld)
{
    QTemporaryDir dir;
    const QString big = writeExport(dir, QStringLiteral("b.rw"), 5000);
    ReadProgress progress;
    LoadGate gate(3);
    progress.afterPart = [&](const ReadProgress &reading) { gate.partRead(reading); };

    TElementy list;
    // The exception is caught and kept inside the thread, because one leaving a std::thread's
    // function ends the program. join() comes before error is read.
    std::exception_ptr error;
    std::thread reading([&] {
        try {
            list.WczytajPlik(big, ReadOptions { 2, 1024, &progress });
        } catch (...) {
            error = std::current_exception();
        }
    });
    // While the gate holds the reading, the bytes read must be above zero and below the file's
    // size, so the cancel lands mid-reading.
    gate.waitUntilHeld();
    EXPECT_GT(progress.bytesRead(), 0);
    EXPECT_LT(progress.bytesRead(), QFileInfo(big).size());
    progress.cancel();
    reading.join();

    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), EReadCancelled);
    EXPECT_EQ(list.Count(), 0);
    // Each of the two threads was held after a part and read no other.
    EXPECT_LE(gate.parts(), 3 + 1);
}

TEST(ReadProgress, anErrorOfTheFileIsRaisedAsWithoutAProgress)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zle.pz"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\tcel\tRW\t1\t1\t2003-03-01\t\t\tM\tCement\tkg\t1,50\t2\t3.00\tS\tF\t\tJ\tMost\r\n");
    f.close();
    ReadProgress progress;
    TElementy list;
    try {
        list.WczytajPlik(path, ReadOptions { 2, 16, &progress });
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("wiersz 1: '1,50' nie jest poprawną liczbą")))
            << qPrintable(e.message());
    }
    // The failed reading still counted every byte of the file.
    EXPECT_EQ(progress.bytesRead(), QFileInfo(path).size());
}
