#include "data/column_text_cache.h"

#include <QByteArray>
#include <QHash>

#include <gtest/gtest.h>

#include <random>

namespace {

// What a lookup of the column at `p` finds, remembering `id` when it finds nothing.
uint32_t findOrRemember(ColumnTextCache &cache, const char *p, uint32_t id)
{
    const uint32_t hash = cache.hashOf(p);
    const uint32_t found = cache.find(p, hash);
    if (found == ColumnTextCache::kMissing)
        cache.remember(p, hash, id);
    return found;
}

} // namespace

TEST(ColumnTextCache, columnsOfEveryWidthAreToldApartByAnyByte)
{
    // Columns that differ in a single byte anywhere, at every width: the words of a
    // column overlap differently for each width, and none may leave a byte out.
    std::mt19937 rng(5);
    for (int width = 1; width <= ColumnTextCache::kMaxWidth; ++width) {
        ColumnTextCache cache(width);
        QList<QByteArray> columns;
        QByteArray base(width, ' ');
        for (int i = 0; i < width; ++i)
            base[i] = char('A' + rng() % 4);
        columns << base;
        for (int at = 0; at < width; ++at) {
            QByteArray other = base;
            other[at] = char(other[at] ^ 0x20);
            columns << other;
        }
        // Bytes around the column are never read into it.
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const QByteArray framed = "\x01" + columns.at(k) + char(k);
            ASSERT_EQ(findOrRemember(cache, framed.constData() + 1, uint32_t(k)), ColumnTextCache::kMissing)
                << "width " << width << ", column " << k;
        }
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const QByteArray framed = char(k) + columns.at(k) + "\x7f";
            const char *p = framed.constData() + 1;
            ASSERT_EQ(cache.find(p, cache.hashOf(p)), uint32_t(k)) << "width " << width;
        }
        EXPECT_EQ(cache.size(), uint32_t(columns.size()));
    }
}

TEST(ColumnTextCache, manyColumnsAreFoundAfterTheTableGrowsAndNoMoreAreTakenWhenFull)
{
    ColumnTextCache cache(20);
    QHash<QByteArray, uint32_t> remembered;
    const auto total = ColumnTextCache::kMaxEntries + 1000;
    for (uint32_t k = 0; k < total; ++k) {
        const QByteArray column = QByteArray::number(k * 7919u).leftJustified(20, ' ');
        const uint32_t found = findOrRemember(cache, column.constData(), k);
        ASSERT_EQ(found, ColumnTextCache::kMissing) << k;
        if (k < ColumnTextCache::kMaxEntries)
            remembered.insert(column, k);
    }
    EXPECT_EQ(cache.size(), ColumnTextCache::kMaxEntries);
    for (auto it = remembered.cbegin(); it != remembered.cend(); ++it) {
        const char *p = it.key().constData();
        ASSERT_EQ(cache.find(p, cache.hashOf(p)), it.value());
    }
    // One that came after the cache was full is still not known, and asking does no harm.
    const QByteArray late = QByteArray::number((total - 1) * 7919u).leftJustified(20, ' ');
    EXPECT_EQ(cache.find(late.constData(), cache.hashOf(late.constData())), ColumnTextCache::kMissing);
}
