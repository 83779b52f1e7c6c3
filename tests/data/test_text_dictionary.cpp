#include "data/text_dictionary.h"

#include <QByteArray>
#include <QHash>

#include <gtest/gtest.h>

#include <random>

TEST(TextDictionary, equalTextsShareANumberAndDifferentOnesNever)
{
    // Texts of every length up to 40 that differ in a single byte anywhere, so that
    // neither the hash's sampled words nor the short comparisons can take one for another.
    std::mt19937 rng(11);
    TextDictionary dictionary;
    QHash<QByteArray, uint32_t> expected;
    QList<QByteArray> texts;
    for (int length = 1; length <= 40; ++length) {
        QByteArray base(length, 'a');
        for (int i = 0; i < length; ++i)
            base[i] = char('a' + rng() % 3);
        texts << base;
        for (int at = 0; at < length; ++at) {
            QByteArray other = base;
            other[at] = char(other[at] ^ 0x40);
            texts << other;
        }
        texts << base + ' ';
        if (length > 1)
            texts << base.left(length - 1);
    }
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray &text : std::as_const(texts)) {
            const uint32_t id = dictionary.intern(text);
            const auto known = expected.constFind(text);
            if (known == expected.cend())
                expected.insert(text, id);
            else
                ASSERT_EQ(id, *known) << text.constData();
            ASSERT_EQ(dictionary.text(id), QByteArrayView(text));
            ASSERT_EQ(dictionary.find(text), id);
        }
    }
    EXPECT_EQ(dictionary.size(), uint32_t(expected.size()) + 1) << "number 0 is the empty text";
    EXPECT_EQ(dictionary.intern(QByteArrayView()), 0u);
    EXPECT_EQ(dictionary.find(""), 0u);
    EXPECT_FALSE(dictionary.find("never interned").has_value());
}

TEST(TextDictionary, everyByteOfATextChangesItsHash)
{
    // Texts that share their beginning and end and differ anywhere between them, as long
    // names or codes numbered in their middle do: had they one hash, each new one would
    // be compared with every earlier look-alike, and loading would grow with the square.
    std::mt19937 rng(5);
    for (int length = 1; length <= 96; ++length) {
        QByteArray base(length, ' ');
        for (char &c : base)
            c = char('a' + rng() % 26);
        const uint32_t h = TextDictionary::hashOf(base);
        for (int at = 0; at < length; ++at) {
            for (const char flip : { char(0x01), char(0x20), char(0x80) }) {
                QByteArray other = base;
                other[at] = char(other[at] ^ flip);
                ASSERT_NE(TextDictionary::hashOf(other), h) << "length " << length << ", byte " << at;
            }
        }
    }
}

TEST(TextDictionary, textsStayWhereTheyAreWhileTheDictionaryGrows)
{
    TextDictionary dictionary;
    const uint32_t first = dictionary.intern("pierwszy");
    const QByteArrayView view = dictionary.text(first);
    for (int i = 0; i < 100000; ++i)
        dictionary.intern(QByteArray::number(i));
    EXPECT_EQ(view, QByteArrayView("pierwszy")) << "views handed out stay valid";
    EXPECT_EQ(dictionary.intern("pierwszy"), first);
    TextDictionary other;
    other.swap(dictionary);
    EXPECT_EQ(other.find("99999").has_value(), true);
    EXPECT_EQ(dictionary.size(), 1u);
}
