// Reading a file in parts on several threads gives exactly what one pass gives: the same
// elements with the same running numbers, and the same error naming the same line.
#include "data/elementy.h"
#include "data/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Every field of every element, one line each.
QStringList describe(const TElementy &list)
{
    QStringList out;
    for (int32_t i = 1; i <= list.Count(); ++i) {
        const TElement &e = list.Element(i);
        // One line per element: its number, then every text field, then the doubles with 17
        // significant digits so any difference in a value shows in the text.
        QByteArray line = QByteArray::number(e.Lp);
        for (int f = 0; f < kTextFieldCount; ++f)
            line += '|' + e.text(TextField(f)).toByteArray();
        for (double v : { e.DataDokumentu, e.DataDokZewn, e.Cena, e.Ilosc, e.Wartosc })
            line += '|' + QByteArray::number(v, 'g', 17);
        // fromLatin1 maps each byte to one character, so bytes that are not valid text still
        // compare exactly.
        out << QString::fromLatin1(line);
    }
    return out;
}

// The outcome of one load: the elements as described, and the error message, which is empty when
// there was none.
struct Loaded
{
    QStringList elements;
    QString error;
    // Every text column asked for with the reading was made by it.
    bool textsMade = true;
};

// With `first` given, that file is read and then `path` is appended, so the file's elements are
// numbered after those of `first`.
Loaded load(const QString &path, const ReadOptions &options, const QString &first = QString())
{
    TElementy list;
    Loaded out;
    try {
        if (!first.isEmpty()) {
            list.WczytajPlik(first, options);
            list.DopiszPlik(path, options);
        } else {
            list.WczytajPlik(path, options);
        }
    } catch (const UserError &error) {
        out.error = error.message();
    }
    // Every requested field must have its text ids; with no fields requested this stays true.
    for (const TextField field : options.textFields)
        out.textsMade = out.textsMade && list.hasTextIds(field);
    out.elements = describe(list);
    return out;
}

// The same bytes fed line by line to CzytajWiersz, the one-line reader.
Loaded lineByLine(const QByteArray &content)
{
    TElementy list;
    Loaded out;
    // Splits on CR, LF or CR LF: for "a\r\nb\rc" the lines are a, b and c. lineNo counts every
    // line, empty lines and headings included, starting at 1.
    qsizetype p = 0;
    qint64 lineNo = 0;
    try {
        while (p < content.size()) {
            ++lineNo;
            qsizetype eol = p;
            while (eol < content.size() && content[eol] != '\r' && content[eol] != '\n')
                ++eol;
            list.CzytajWiersz(QByteArrayView(content).sliced(p, eol - p));
            p = eol;
            if (p < content.size())
                p += (content[p] == '\r' && p + 1 < content.size() && content[p + 1] == '\n') ? 2 : 1;
        }
    } catch (const EConvertError &error) {
        // Reading stops at the first line that fails, and the message is prefixed with that line's
        // number so it can be compared with the end of a load's error.
        out.error = QStringLiteral("wiersz %1: %2").arg(lineNo).arg(error.message());
    }
    out.elements = describe(list);
    return out;
}

// Export lines of both layouts with Windows-1250 letters, headings, empty lines and
// all three kinds of line end.
class Generator
{
public:
    // Every value comes from this one generator, so a given seed gives the same content on each
    // run.
    explicit Generator(unsigned seed)
        : m_rng(seed)
    { }

    // Builds a 232-byte line with each field at its 1-based column; put replaces only as many
    // bytes as it writes, cut to the width, so a long text never moves or overwrites the next
    // column and the length stays 232.
    QByteArray fixed(int lp)
    {
        QByteArray line(232, ' ');
        auto put = [&](int column, const QByteArray &text, int width) {
            line.replace(column - 1, qMin(width, int(text.size())), text.left(width));
        };
        put(1, QByteArray::number(lp).rightJustified(6, ' '), 6);
        put(8, "budowa", 9);
        put(18, kind(), 3);
        put(22, QByteArray::number(int(m_rng() % 900)), 7);
        put(30, QByteArray::number(int(m_rng() % 30)), 3);
        put(34, date(), 10);
        put(52, "M-" + QByteArray::number(int(m_rng() % 50)), 14);
        put(67, name(), 40);
        put(108, "kg", 3);
        put(112, QByteArray::number(double(m_rng() % 10000) / 100, 'f', 2).rightJustified(10, ' '), 10);
        put(123, QByteArray::number(double(m_rng() % 10000) / 1000, 'f', 3).rightJustified(11, ' '), 11);
        put(135, QByteArray::number(double(m_rng() % 100000) / 100, 'f', 2).rightJustified(14, ' '), 14);
        put(150,
            "Sk\xb3"
            "ad \xa3\xf3"
            "d\x9f",
            25);
        put(176, "FV/" + QByteArray::number(int(m_rng() % 99)), 20);
        put(197, date(), 10);
        put(208, "Jan", 25);
        return line;
    }

    QByteArray tab(int lp)
    {
        // 19 fields, the thirteenth always "1.5". The texts keep trailing blanks, a date may be
        // empty, and an empty site leaves the line ending in a TAB.
        return QByteArray::number(lp) + "\tcel\t" + kind() + '\t' + QByteArray::number(int(m_rng() % 900))
            + "\t1\t" + date() + "\t\t\tI-" + QByteArray::number(int(m_rng() % 40)) + '\t' + name() + "\tt\t"
            + QByteArray::number(double(m_rng() % 10000) / 100, 'f', 2) + "\t1.5\t"
            + QByteArray::number(double(m_rng() % 10000) / 100, 'f', 2) + "\tDostawca  \tFV 1 \t" + date()
            + "\tEwa \t" + site();
    }

    QByteArray eol()
    {
        // CR and LF each come one time in six, CR LF the other four.
        switch (m_rng() % 6) {
        case 0:
            return "\r";
        case 1:
            return "\n";
        default:
            return "\r\n";
        }
    }

    std::mt19937 &rng() { return m_rng; }

private:
    QByteArray kind() { return QList<QByteArray> { "PZ", "RW", "ZW", " zw" }.at(int(m_rng() % 4)); }
    QByteArray date()
    {
        // One date in ten is empty; the others are "2003-0" with a month digit from 1 to 9, then
        // "-1" and a digit from 0 to 9.
        return m_rng() % 10 ? "2003-0" + QByteArray::number(1 + int(m_rng() % 9)) + "-1"
                + QByteArray::number(int(m_rng() % 10))
                            : QByteArray();
    }
    QByteArray name()
    {
        return QList<QByteArray> { "Cement", "Cegla pe\xb3na",
            "\xaf\xf3\xb3"
            "\xe6",
            "Piasek" }
                   .at(int(m_rng() % 4))
            + ' ' + QByteArray::number(int(m_rng() % 70));
    }
    QByteArray site()
    {
        return QList<QByteArray> { "Most", "Droga", "\x8cwiêtokrzyska", "" }.at(int(m_rng() % 4));
    }

    std::mt19937 m_rng;
};

struct Case
{
    const char *name;
    QByteArray content;
};

// All cases draw on one generator, seeded 7, in this order, so each case's content depends on
// those built before it, and the test below picks the damaged-line case by its index, 3.
QList<Case> cases()
{
    QList<Case> out;
    Generator g(7);
    // Each case starts with a heading, an empty line and a column heading; with noise, about one
    // line in seven is preceded by an empty line or a "Strona 2" line.
    auto numbered = [&](const char *name, int count, auto line, bool noise) {
        QByteArray content = "Zestawienie dokument\xf3w\r\n\r\n  Lp  Dok\r\n";
        for (int lp = 1; lp <= count; ++lp) {
            if (noise && g.rng()() % 7 == 0)
                content += (g.rng()() % 2 ? QByteArray() : QByteArray("Strona 2")) + g.eol();
            content += line(lp) + g.eol();
        }
        out.append({ name, content });
    };
    numbered(
        "fixed columns, CR LF and lone ends", 1500, [&](int lp) { return g.fixed(lp); }, false);
    numbered(
        "tab-separated with empty lines and headings", 1500, [&](int lp) { return g.tab(lp); }, true);
    numbered(
        "both layouts mixed", 1500, [&](int lp) { return lp % 3 ? g.tab(lp) : g.fixed(lp); }, true);

    QByteArray damaged;
    for (int lp = 1; lp <= 1500; ++lp) {
        QByteArray line = g.tab(lp);
        if (lp == 1100)
            line.replace("\t1.5\t", "\t1,5\t");
        damaged += line + "\r\n";
    }
    out.append({ "a damaged line in the second half", damaged });

    QByteArray gap;
    for (int lp = 1; lp <= 1500; ++lp) {
        // Number 900 never appears, so the numbers jump from 899 to 901.
        if (lp != 900)
            gap += g.fixed(lp) + "\n";
        if (lp == 300)
            gap += g.fixed(300) + "\n" + g.fixed(300) + "\n"; // repeated: skipped
    }
    out.append({ "a repeated number and a gap", gap });

    // Fixed-column lines as a writer that drops trailing blanks leaves them, some cut
    // inside a text column, some with a blank before the name; then a price written with
    // a comma.
    QByteArray cut;
    for (int lp = 1; lp <= 1500; ++lp) {
        QByteArray line = g.fixed(lp);
        if (g.rng()() % 3 == 0)
            line = line.left(66) + ' ' + line.mid(66, 39) + line.mid(106);
        // Cut to between 148 and 232 bytes, then stripped of trailing blanks, so a line can end
        // anywhere from the supplier column to the full width.
        line.truncate(148 + int(g.rng()() % 85));
        while (line.endsWith(' '))
            line.chop(1);
        if (lp == 1234)
            line.replace(115, 3, "1,5");
        cut += line + g.eol();
    }
    out.append({ "fixed columns cut short, then a damaged number", cut });

    QByteArray longLines;
    for (int lp = 1; lp <= 300; ++lp)
        longLines += g.fixed(lp) + QByteArray(lp % 50 == 0 ? 9000 : 0, ' ') + "\r\n";
    longLines += g.tab(301) + "\t\t\tnadmiar\r\n"; // more fields than the layout: an error
    out.append({ "lines longer than a part, then too many fields", longLines });
    return out;
}

} // namespace

TEST(ParallelLoad, partsOnManyThreadsReadWhatOnePassReads)
{
    QTemporaryDir dir;
    // One thread and a part of 2^40 bytes, so the whole file is read as one part; this is the
    // reference every other reading must match.
    const ReadOptions onePass { 1, qint64(1) << 40 };
    for (const Case &c : cases()) {
        const QString path = dir.filePath(QStringLiteral("baza.pz"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();

        const Loaded reference = load(path, onePass);
        const Loaded oneByOne = lineByLine(c.content);
        // More than 200 elements, so small parts really split the file into many pieces.
        ASSERT_GT(reference.elements.size(), 200) << c.name;
        EXPECT_EQ(reference.elements, oneByOne.elements) << c.name;
        if (oneByOne.error.isEmpty())
            EXPECT_TRUE(reference.error.isEmpty()) << c.name << qPrintable(reference.error);
        else
            EXPECT_TRUE(reference.error.endsWith(oneByOne.error)) << c.name << qPrintable(reference.error);

        // Parts that end anywhere: inside a line, between CR and LF, right after a line.
        for (const ReadOptions &options : { ReadOptions { 2, 97 }, ReadOptions { 3, 1000 },
                 ReadOptions { 2, 4096 }, ReadOptions { 7, 233 }, ReadOptions { 0, 65536 } }) {
            const Loaded parts = load(path, options);
            EXPECT_EQ(parts.elements, reference.elements) << c.name << ", parts of " << options.partBytes;
            EXPECT_EQ(parts.error, reference.error) << c.name << ", parts of " << options.partBytes;
            // Texts read with the numbers, in the workers' dictionaries first: the same
            // texts as those read from the lines later.
            ReadOptions withTexts = options;
            // Jm is asked for twice; a repeated field must not change the elements or the error.
            withTexts.textFields = { TextField::Budowa, TextField::Jm, TextField::NrDokZewn, TextField::Jm };
            const Loaded textsToo = load(path, withTexts);
            EXPECT_EQ(textsToo.elements, reference.elements) << c.name << ", parts of " << options.partBytes;
            EXPECT_EQ(textsToo.error, reference.error) << c.name << ", parts of " << options.partBytes;
            EXPECT_TRUE(textsToo.textsMade) << c.name << ", parts of " << options.partBytes;
        }

        // Appended after another file: numbered on, or nothing of it on an error.
        const Loaded appended
            = load(path, ReadOptions { 2, 500 }, QStringLiteral(MB_TEST_SOURCE "/baza_materialow.zw"));
        const Loaded appendedOnePass
            = load(path, onePass, QStringLiteral(MB_TEST_SOURCE "/baza_materialow.zw"));
        EXPECT_EQ(appended.elements, appendedOnePass.elements) << c.name;
        EXPECT_EQ(appended.error, appendedOnePass.error) << c.name;
        ReadOptions withTexts { 2, 500 };
        withTexts.textFields = { TextField::Budowa, TextField::Nazwa };
        const Loaded appendedWithTexts
            = load(path, withTexts, QStringLiteral(MB_TEST_SOURCE "/baza_materialow.zw"));
        EXPECT_EQ(appendedWithTexts.elements, appendedOnePass.elements) << c.name;
        EXPECT_EQ(appendedWithTexts.error, appendedOnePass.error) << c.name;
    }
}

TEST(ParallelLoad, theErrorNamesTheLineOfTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zle.rw"));
    const Case damaged = cases().at(3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged.content);
    f.close();
    const Loaded parts = load(path, ReadOptions { 2, 4096 });
    // The line number counts from the start of the whole file, not from the start of the part that
    // held the line.
    EXPECT_TRUE(parts.error.contains(QStringLiteral("wiersz 1100: '1,5' nie jest poprawną liczbą")))
        << qPrintable(parts.error);
    EXPECT_EQ(parts.elements.size(), 1100) << "up to and with the damaged element";
}
