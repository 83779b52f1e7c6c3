#include "data/line_fields.h"
#include "data/text_utils.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <random>

namespace {

constexpr LineFields::Scan kScans[] = { LineFields::Scan::Fastest, LineFields::Scan::Portable };

const char *scanName(LineFields::Scan scan)
{
    return scan == LineFields::Scan::Fastest ? "fastest" : "portable";
}

// What the reader took before: the line up to its first CR or LF, whether it has a TAB
// before that, and its first fields as TTabString splits them. Both are compared with
// Pole for every field, null or not.
void expectAsTabString(LineFields::Scan scan, const QByteArray &bytes, qsizetype from)
{
    const QByteArrayView rest = QByteArrayView(bytes).sliced(from);
    qsizetype length = 0;
    while (length < rest.size() && rest[length] != '\r' && rest[length] != '\n')
        ++length;
    const QByteArrayView line = rest.first(length);
    const TTabString expected(line, LineFields::kMaxFields);
    LineFields fields(scan);
    const char *stop = fields.split(rest.data(), rest.data() + rest.size());
    const QByteArray shown = line.toByteArray().toPercentEncoding() + " (" + scanName(scan) + ")";
    ASSERT_EQ(stop, line.data() + line.size()) << shown.constData();
    ASSERT_EQ(fields.line(), line) << shown.constData();
    ASSERT_EQ(fields.hasTab(), line.contains('\t')) << shown.constData();
    for (int i = 0; i <= LineFields::kMaxFields + 1; ++i) {
        ASSERT_EQ(fields.Pole(i), expected.Pole(i)) << shown.constData() << " field " << i;
        ASSERT_EQ(fields.Pole(i).isNull(), expected.Pole(i).isNull()) << shown.constData() << " field " << i;
    }
}

} // namespace

TEST(LineFields, splitsAsTheTabStringUpToTheLineEnd)
{
    const QByteArray cases[] = {
        "",
        "\n",
        "a",
        "1\tPZ\t\t",
        "1\tPZ\t",
        "\tb",
        "a\rb\tc",
        "a\tb\r\nc\td",
        "a\tb\nc",
        // 19 fields and more: the nineteenth ends at the nineteenth TAB.
        "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19",
        "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t",
        "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\t17\t18\t19\t20\t21",
        QByteArray(40, '\t') + "x", // more TABs in one block than are noted
        QByteArray(100, 'a') + "\t" + QByteArray(100, 'b') + "\r\n",
    };
    for (const LineFields::Scan scan : kScans) {
        for (const QByteArray &c : cases)
            expectAsTabString(scan, c, 0);
    }
}

TEST(LineFields, everyPlaceOfTheBlocksAndTheirEnds)
{
    // TABs, line ends and the last bytes anywhere in lines of up to 150 bytes, so that
    // they fall at every place of the 16- and 32-byte blocks; some with long runs of TABs.
    std::mt19937 rng(11);
    for (int i = 0; i < 30000; ++i) {
        QByteArray bytes(int(rng() % 151), 'x');
        const int tabShare = int(rng() % 4); // up to every byte a TAB
        for (char &c : bytes) {
            const unsigned r = rng() % 64;
            c = r < unsigned(tabShare) * 16 ? '\t' : r == 63 ? '\n' : r == 62 ? '\r' : char('a' + r % 26);
        }
        const qsizetype from = bytes.isEmpty() ? 0 : qsizetype(rng() % uint32_t(bytes.size()));
        for (const LineFields::Scan scan : kScans)
            expectAsTabString(scan, bytes, from);
        if (HasFailure())
            return;
    }
}

TEST(LineFields, aLineMovedKeepsItsFields)
{
    const QByteArray first = "7\tRW\tx\t\tyy";
    const QByteArray second = "7\tZW\tx\t\tyy"; // the fields are read from the new place
    LineFields fields;
    fields.split(first.constData(), first.constData() + first.size());
    fields.moveTo(second.constData());
    EXPECT_EQ(fields.line(), QByteArrayView(second));
    EXPECT_EQ(fields.Pole(2), QByteArrayView("ZW"));
    EXPECT_EQ(fields.Pole(5), QByteArrayView("yy"));
}
