// Loading when memory runs out: each bigger allocation of a load fails in turn, and the
// list is always either loaded whole or left as a failed reading leaves it, never with
// places that hold nothing.
#include "data/elementy.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations from this size on are counted; -1: none is made to fail, else the number
// of them still to succeed before one fails.
constexpr std::size_t kCounted = 16 * 1024;
std::atomic<long> g_countedLeft = -1;
std::atomic<long> g_countedSeen = 0;

} // namespace

void *operator new(std::size_t size)
{
    if (size >= kCounted) {
        g_countedSeen.fetch_add(1, std::memory_order_relaxed);
        if (g_countedLeft.load(std::memory_order_relaxed) >= 0 && g_countedLeft.fetch_sub(1) == 0)
            throw std::bad_alloc();
    }
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

QByteArray fixedLine(int lp)
{
    QByteArray line(232, ' ');
    auto put = [&](int column, const QByteArray &text) { line.replace(column - 1, text.size(), text); };
    put(1, QByteArray::number(lp).rightJustified(6));
    put(18, lp % 3 ? "RW" : "ZW");
    put(34, "2003-05-07");
    put(52, "IDX-" + QByteArray::number(lp % 500));
    put(67, "Material " + QByteArray::number(lp % 700));
    put(108, "kg");
    put(112, "     12.50");
    put(123, QByteArray::number(lp).rightJustified(7) + ".000");
    put(135, "         25.00");
    put(150, "Dostawca " + QByteArray::number(lp % 40));
    return line;
}

// The whole list as read: every place holds its element with its number and its texts.
// `prepared` elements came before the file's.
void expectWhole(const TElementy &list, int32_t count, int32_t prepared, const char *what)
{
    ASSERT_EQ(list.Count(), count) << what;
    for (int32_t i = 1; i <= count; ++i) {
        const TElement &e = list.Element(i);
        ASSERT_EQ(e.Lp, i) << what;
        ASSERT_EQ(e.Ilosc, i > prepared ? i - prepared : i) << what << ", element " << i;
        ASSERT_EQ(e.Jm(), QByteArrayView("kg")) << what;
    }
}

} // namespace

TEST(LoadOutOfMemory, everyFailedAllocationLeavesTheListWholeOrAsBefore)
{
    constexpr int kLines = 40'000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baza.rw"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Zestawienie\r\n");
        for (int lp = 1; lp <= kLines; ++lp)
            f.write(fixedLine(lp) + "\r\n");
    }
    // Parts small enough for both threads to have several.
    const ReadOptions options { 2, 1 << 20, nullptr };
    auto prepared = [] {
        auto list = std::make_unique<TElementy>();
        for (int lp = 1; lp <= 3; ++lp)
            list->CzytajWiersz(fixedLine(lp));
        return list;
    };

    // How many counted allocations a load makes when none fails.
    g_countedSeen = 0;
    {
        auto list = prepared();
        list->DopiszPlik(path, options);
        expectWhole(*list, kLines + 3, 3, "without a failure");
    }
    const long counted = g_countedSeen.load();
    ASSERT_GT(counted, 5);

    int failures = 0;
    for (long k = 0; k < counted + 5; ++k) {
        for (const bool append : { false, true }) {
            auto list = prepared();
            bool failed = false;
            g_countedLeft = k;
            try {
                if (append)
                    list->DopiszPlik(path, options);
                else
                    list->WczytajPlik(path, options);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            g_countedLeft = -1;
            failures += failed ? 1 : 0;
            const std::string what = (append ? "append, " : "replace, ") + std::to_string(k);
            if (!failed)
                expectWhole(*list, append ? kLines + 3 : kLines, append ? 3 : 0, what.c_str());
            else if (append)
                expectWhole(*list, 3, 3, what.c_str());
            else
                EXPECT_EQ(list->Count(), 0) << what;
            if (!failed) {
                // The columns the filters read are there too.
                EXPECT_EQ(list->columns().count, list->Count()) << what;
            }
        }
    }
    EXPECT_GT(failures, 0) << "some allocation failed";
}
