// The window's loader: the export files read on a worker thread into a list of its own,
// its progress, its end told on the loader's thread, and a cancel that stops it.
#include "base_window/material_base_loader.h"
#include "base_window/material_base_model.h"
#include "data/codepage.h"
#include "data/errors.h"
#include "tests/common/load_gate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tab-separated export of `count` positions on the given sites, taking turns.
QString writeExport(const QTemporaryDir &dir, const QString &name, int count, const QStringList &sites)
{
    // The first line is a heading. Each following line is one tab-separated position whose fields
    // are derived from its lp, so large files come out the same on every run.
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Zestawienie\r\n");
    for (int lp = 1; lp <= count; ++lp) {
        // The day field is 1 + lp % 28 padded to two digits, so every date falls between
        // 2003-03-01 and 2003-03-28 and is valid. The site is sites.at(lp % sites.size()); with {
        // "Droga", "Most" }, lp 1 gives "Most" and lp 2 gives "Droga".
        const QString line
            = QStringLiteral("%1\tcel\tRW\t%2\t1\t2003-03-%3\t\t\tM-1\tCegła %4\tkg\t1.50\t%5\t3.00\t"
                             "Skład\tFV 1\t\tJan\t%6\r\n")
                  .arg(lp)
                  .arg(lp % 97)
                  .arg(1 + lp % 28, 2, 10, QLatin1Char('0'))
                  .arg(lp % 13)
                  .arg(lp % 7)
                  .arg(sites.at(lp % sites.size()));
        // The line is converted with cp1250::fromUnicode, so the Polish letters in "Cegła" and
        // "Łąka" reach the file as codepage bytes rather than UTF-8.
        f.write(cp1250::fromUnicode(line));
    }
    return path;
}

// What a model shows: the caption, the sites and every row's texts.
QStringList shown(MaterialBaseModel &model)
{
    // Both models compared through shown get the same decimal point and initial site first, so
    // their texts can only differ in the data they hold.
    model.setDecimalPoint(QLatin1Char(','));
    model.selectInitialSite();
    // The first two entries are the caption and the site items joined by '|', followed by one
    // entry per row with all MaterialColumnCount cells.
    QStringList out { model.caption(), model.siteItems().join(QLatin1Char('|')) };
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < MaterialColumnCount; ++c)
            cells << model.cellText(c, row);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The loading reads with the given thread count and part size and reports every finished part to
// the gate. The gate is captured by reference, so it must outlive the loader.
MaterialBaseLoading heldAt(LoadGate &gate, int threads, qint64 partBytes)
{
    MaterialBaseLoading loading;
    loading.readOptions = ReadOptions { threads, partBytes };
    loading.afterPart = [&gate](const ReadProgress &progress) { gate.partRead(progress); };
    return loading;
}

} // namespace

TEST(MaterialBaseLoader, readsTheFilesAsTheModelsOwnLoadDoes)
{
    QTemporaryDir dir;
    const QStringList files { writeExport(dir, QStringLiteral("baza.pz"), 2500, { QStringLiteral("Most") }),
        writeExport(
            dir, QStringLiteral("baza.rw"), 1200, { QStringLiteral("Droga"), QStringLiteral("Most") }),
        writeExport(dir, QStringLiteral("baza.zw"), 40, { QStringLiteral("Łąka") }) };
    MaterialBaseLoading loading;
    // Two threads and 4096-byte parts split the 3740 positions into many parts shared by both
    // threads.
    loading.readOptions = ReadOptions { 2, 4096 };
    MaterialBaseLoader loader(files, loading);
    loader.start();
    ASSERT_TRUE(loader.wait(-1));
    ASSERT_FALSE(loader.error());
    EXPECT_EQ(loader.bytesRead(), loader.totalBytes());
    EXPECT_EQ(loader.percent(), 100);

    TElementy adopted;
    MaterialBaseModel fromLoader(adopted);
    // The loader's list is handed to the model; afterwards the loader holds the model's previous
    // list, which was empty here, hence the count of 0 checked below.
    fromLoader.adopt(loader.elements());
    TElementy loaded;
    MaterialBaseModel ownLoad(loaded);
    ownLoad.load(files);
    // 2500 + 1200 + 40 = 3740 positions, one element per position over the three files.
    EXPECT_EQ(adopted.Count(), 2500 + 1200 + 40);
    EXPECT_EQ(loader.elements().Count(), 0) << "the loader keeps what the adopted list had";
    EXPECT_EQ(shown(fromLoader), shown(ownLoad));
}

TEST(MaterialBaseLoader, tellsItsEndOnItsOwnThread)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = { name, nullptr };
    // A QCoreApplication must exist for the finished signal, sent from the reading thread, to be
    // delivered through the event loop run below.
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    MaterialBaseLoader loader(
        { writeExport(dir, QStringLiteral("a.pz"), 300, { QStringLiteral("Most") }) }, MaterialBaseLoading());
    QEventLoop loop;
    bool onOwnThread = false;
    int told = 0;
    QObject::connect(&loader, &MaterialBaseLoader::finished, &loop, [&] {
        ++told;
        // loader.thread() is the thread the loader object lives on, the test's own thread here,
        // not a reading thread.
        onOwnThread = QThread::currentThread() == loader.thread();
        loop.quit();
    });
    loader.start();
    loop.exec();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(onOwnThread);
    // Once finished has been told, wait(0) must return true at once, because the reading is
    // already over.
    ASSERT_TRUE(loader.wait(0));
    EXPECT_EQ(loader.elements().Count(), 300);
}

TEST(MaterialBaseLoader, aCancelStopsTheThreadsWithinAPartAndLeavesNothing)
{
    QTemporaryDir dir;
    const QStringList files { writeExport(dir, QStringLiteral("a.pz"), 3000, { QStringLiteral("Most") }),
        writeExport(dir, QStringLiteral("b.rw"), 3000, { QStringLiteral("Droga") }) };
    for (const int holdFrom : { 3, 150 }) { // in the first file, in the second
        LoadGate gate(holdFrom);
        MaterialBaseLoader loader(files, heldAt(gate, 2, 2048));
        loader.start();
        gate.waitUntilHeld();
        // While the gate holds the readers, the loader has not ended and its percent lies strictly
        // between 0 and 100.
        EXPECT_FALSE(loader.wait(0)) << "held";
        EXPECT_GT(loader.percent(), 0);
        EXPECT_LT(loader.percent(), 100);

        // Cancelling releases the held threads. wait(-1) then waits with no time limit, and the
        // stored error must be EReadCancelled.
        loader.cancel();
        ASSERT_TRUE(loader.wait(-1));
        ASSERT_TRUE(loader.error());
        EXPECT_THROW(std::rethrow_exception(loader.error()), EReadCancelled);
        // Each of the two threads was held after a part and read no other.
        EXPECT_LE(gate.parts(), holdFrom + 1);
    }
}

TEST(MaterialBaseLoader, aLoaderLetGoWhileReadingCancelsAndWaitsForItsThreads)
{
    QTemporaryDir dir;
    const QString file = writeExport(dir, QStringLiteral("a.pz"), 3000, { QStringLiteral("Most") });
    LoadGate gate(2);
    // The loader is owned by a unique_ptr, so reset() runs its destructor while both threads are
    // held at the gate. The destructor has to stop them and return, with at most one part read
    // past the hold.
    auto loader = std::make_unique<MaterialBaseLoader>(QStringList { file }, heldAt(gate, 2, 1024));
    loader->start();
    gate.waitUntilHeld();
    loader.reset();
    EXPECT_LE(gate.parts(), 2 + 1);
}

TEST(MaterialBaseLoader, theErrorOfAFileEndsTheReading)
{
    QTemporaryDir dir;
    const QString good = writeExport(dir, QStringLiteral("a.pz"), 100, { QStringLiteral("Most") });
    const QString damaged = dir.filePath(QStringLiteral("b.rw"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Zestawienie\r\n1\tcel\tRW\t1\t1\t2003-03-01\t\t\tM\tCement\tkg\t1.50\t2\t3."
                "00\tS\tF\t\tJ\tMost\r\n"
                "2\tcel\tRW\t1\t1\t2003-03-01\t\t\tM\tCement\tkg\t12,50\t2\t3.00\tS\tF\t\tJ\tMost\r\n");
    }
    struct Case
    {
        QStringList files;
        QString message;
    };
    // Two failures are covered: a damaged file read after a good one, and a file that does not
    // exist, whose name must appear in the message.
    for (const Case &c :
        { Case { { good, damaged }, QStringLiteral("wiersz 3: '12,50' nie jest poprawną liczbą") },
            Case { { dir.filePath(QStringLiteral("brak.zw")) }, QStringLiteral("brak.zw") } }) {
        MaterialBaseLoader loader(c.files, MaterialBaseLoading());
        loader.start();
        ASSERT_TRUE(loader.wait(-1));
        ASSERT_TRUE(loader.error());
        try {
            std::rethrow_exception(loader.error());
        } catch (const UserError &error) {
            EXPECT_TRUE(error.message().contains(c.message)) << qPrintable(error.message());
        }
    }
}
