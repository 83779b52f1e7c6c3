/*
 * Tests reading an export file into TElementy with WczytajPlik and DopiszPlik. A line is either
 * laid out in fixed columns, built by fixedLine and fixedPosition, or split by TABs, built by
 * tabPosition. ReaderTest writes the lines into a temporary directory with a chosen line ending.
 * The cases cover where each field lands, blank and impossible dates, the running-number rules
 * that decide which lines become elements, and what stays in the list when a number cannot be
 * read. They also cover numbering across appended files and lines with more fields than are read.
 */
#include "data/errors.h"
#include "element_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// A fixed-column line with the given texts placed at their 1-based start columns.
QByteArray fixedLine(const std::map<int, QByteArray> &fields, int width = 232)
{
    // Starts from blanks, so any column not given stays blank. Each text overwrites exactly its
    // own length, so later columns never shift.
    QByteArray line(width, ' ');
    for (const auto &[column, text] : fields)
        line.replace(column - 1, text.size(), text);
    return line;
}

// The columns start at: Lp 1, six wide and right-aligned in the callers; date 34; Nazwa 67; Cena
// 112; Ilosc 123; Wartosc 135; supplier 150; external number 176; external date 197; taker 208.
// nazwa and cena can be overridden to plant a bad value.
QByteArray fixedPosition(const char *lp, const char *nazwa = "Cement", const char *cena = "12.50")
{
    return fixedLine({ { 1, lp }, { 8, "budowa" }, { 18, "RW" }, { 22, "12" }, { 30, "3" },
        { 34, "2003-05-07" }, { 52, "IDX-1" }, { 67, cp(nazwa) }, { 108, "kg" }, { 112, cena },
        { 123, "2.000" }, { 135, "25.00" }, { 150, cp("Skład Łódź") }, { 176, "FV/12" },
        { 197, "2003-05-06" }, { 208, "Jan" } });
}

// Nineteen fields, with the site last. The blanks around some values show which fields are
// trimmed: cel and IDX lose theirs, while supplier, external number and taker keep theirs.
// fieldCount cuts the line short to make incomplete lines.
QByteArray tabPosition(int lp, const char *site = "Budowa A", int fieldCount = 19)
{
    QList<QByteArray> f = { QByteArray::number(lp), " cel ", "ZW", "7", "1", "2003-02-01", "x", "y", "IDX ",
        cp("Żwir"), "t", "100", "0.5", "50", "Dostawca  ", "FV 1 ", "2003-01-31", "Ewa ", cp(site) };
    return f.mid(0, fieldCount).join('\t');
}

class ReaderTest : public ::testing::Test
{
protected:
    // Every line, the last included, is followed by eol. The file is closed when f goes out of
    // scope, before the path is handed to the reader.
    QString write(const QString &name, const QList<QByteArray> &lines, const QByteArray &eol = "\r\n")
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray &line : lines)
            f.write(line + eol);
        return path;
    }

    // Collects the Lp of each element in list order, using Element's 1-based positions.
    static QList<int> lps(const TElementy &list)
    {
        QList<int> out;
        for (int i = 1; i <= list.Count(); ++i)
            out << list.Element(i).Lp;
        return out;
    }

    // Removed with everything written into it when the test object is destroyed.
    QTemporaryDir m_dir;
};

} // namespace

// The two heading lines have no running number and are passed over. Fixed-column texts keep their
// trailing blanks up to the column width: 25 for supplier and taker, 20 for the external number.
TEST_F(ReaderTest, fixedColumnLineFillsEveryField)
{
    TElementy list;
    list.WczytajPlik(
        write(QStringLiteral("a.pz"), { "Zestawienie", "  Lp  Dok  Nazwa", fixedPosition("     1") }));
    ASSERT_EQ(list.Count(), 1);
    const TElement &e = list.Element(1);
    EXPECT_EQ(e.Lp, 1);
    EXPECT_EQ(e.Przeznaczenie(), QByteArrayView("budowa"));
    EXPECT_EQ(e.Dokument(), QByteArrayView("RW"));
    EXPECT_EQ(e.NrDokumentu(), QByteArrayView("12"));
    EXPECT_EQ(e.PozycjaDokumentu(), QByteArrayView("3"));
    EXPECT_EQ(e.DataDokumentu, day(2003, 5, 7));
    EXPECT_EQ(e.Indeks(), QByteArrayView("IDX-1"));
    EXPECT_EQ(e.Nazwa(), QByteArrayView("Cement"));
    EXPECT_EQ(e.Jm(), QByteArrayView("kg"));
    EXPECT_EQ(e.Cena, 12.5);
    EXPECT_EQ(e.Ilosc, 2.0);
    EXPECT_EQ(e.Wartosc, 25.0);
    EXPECT_EQ(e.DostawcaOdbiorca(), QByteArrayView(cp("Skład Łódź").leftJustified(25, ' ')))
        << "25 characters, trailing blanks kept";
    EXPECT_EQ(e.NrDokZewn(), QByteArrayView(QByteArray("FV/12").leftJustified(20, ' ')));
    EXPECT_EQ(e.DataDokZewn, day(2003, 5, 6));
    EXPECT_EQ(e.PobralZwrocil(), QByteArrayView(QByteArray("Jan").leftJustified(25, ' ')));
    EXPECT_TRUE(e.Budowa().isEmpty()) << "fixed lines carry no site";
}

// Blank and impossible dates both read as 0 instead of failing. The short line stops at column
// 215, eight columns into the taker field at 208, so the taker is Jan plus five blanks.
TEST_F(ReaderTest, fixedColumnDatesAndShortLines)
{
    QByteArray blankDate = fixedPosition("     1");
    // Offset 33 is column 34, the start of the ten-character date.
    blankDate.replace(33, 10, "          ");
    QByteArray impossibleDate = fixedPosition("     2");
    impossibleDate.replace(33, 10, "2003-02-30");
    const QByteArray shortLine = fixedPosition("     3").left(215); // ends inside PobralZwrocil
    TElementy list;
    list.WczytajPlik(write(QStringLiteral("d.pz"), { blankDate, impossibleDate, shortLine }));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Element(1).DataDokumentu, 0);
    EXPECT_EQ(list.Element(2).DataDokumentu, 0);
    EXPECT_EQ(list.Element(3).PobralZwrocil(), QByteArrayView("Jan     "));
}

// The running number must start at 1 and rise by one. After a gap no later line is taken, and a
// repeat is passed over. A left-aligned number does not count, but zeros or a plus sign filling
// all six columns are read.
TEST_F(ReaderTest, runningNumberRules)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> lps;
        QList<int> expected;
    };
    const Case cases[] = {
        { "gap stops the numbering", { "     1", "     2", "     4", "     5" }, { 1, 2 } },
        { "repeat is skipped", { "     1", "     2", "     2", "     3" }, { 1, 2, 3 } },
        { "left-aligned number is unreadable", { "1     ", "     1" }, { 1 } },
        { "number filling the columns", { "000001", "+00002" }, { 1, 2 } },
        { "headings and blank lines", { "Lp    ", "      ", "     1" }, { 1 } },
    };
    for (const Case &c : cases) {
        QList<QByteArray> lines;
        for (const QByteArray &lp : c.lps)
            lines << fixedPosition(lp.constData());
        TElementy list;
        list.WczytajPlik(write(QStringLiteral("n.pz"), lines));
        EXPECT_EQ(lps(list), c.expected) << c.name;
    }
}

TEST_F(ReaderTest, tabSeparatedLines)
{
    TElementy list;
    // The second line is laid out in columns but holds a TAB, so it is read by fields.
    QByteArray columnsWithTab = fixedPosition("     2");
    // Offset 7 is column 8, so field 1 becomes the first seven columns, the number and one blank.
    columnsWithTab[7] = '\t';
    // Lines end in LF only. The second line stops at 18 fields, so it has no site.
    list.WczytajPlik(write(QStringLiteral("t.zw"), { tabPosition(1), tabPosition(2, "", 18) }, "\n"));
    ASSERT_EQ(list.Count(), 2);
    const TElement &e = list.Element(1);
    EXPECT_EQ(e.Przeznaczenie(), QByteArrayView("cel"));
    EXPECT_EQ(e.Dokument(), QByteArrayView("ZW"));
    EXPECT_EQ(e.DataDokumentu, day(2003, 2, 1));
    EXPECT_EQ(e.Indeks(), QByteArrayView("IDX"));
    EXPECT_EQ(e.Nazwa(), QByteArrayView(cp("Żwir")));
    EXPECT_EQ(e.Cena, 100);
    // ZW turns the stored quantity 0.5 negative, as in the sign tests.
    EXPECT_EQ(e.IloscZeZnakiem(), -0.5);
    EXPECT_EQ(e.DostawcaOdbiorca(), QByteArrayView("Dostawca  "));
    EXPECT_EQ(e.NrDokZewn(), QByteArrayView("FV 1 "));
    EXPECT_EQ(e.DataDokZewn, day(2003, 1, 31));
    EXPECT_EQ(e.PobralZwrocil(), QByteArrayView("Ewa "));
    EXPECT_EQ(e.Budowa(), QByteArrayView("Budowa A"));
    EXPECT_TRUE(list.Element(2).Budowa().isEmpty()) << "18 fields: no site";

    TElementy mixed;
    mixed.WczytajPlik(write(QStringLiteral("m.pz"), { fixedPosition("     1"), columnsWithTab }));
    EXPECT_EQ(mixed.Count(), 1) << "a laid-out line with a TAB has no readable running number in field 1";
}

TEST_F(ReaderTest, badNumberKeepsThePartialElementAndNamesFileLineAndText)
{
    const QString path = write(QStringLiteral("zle.pz"),
        { "Tytuł", fixedPosition("     1"), fixedPosition("     2", "Piasek", "12,50"),
            fixedPosition("     3") });
    TElementy list;
    try {
        list.WczytajPlik(path);
        FAIL() << "no error";
    } catch (const EConvertError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("zle.pz"))) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("wiersz 3"))) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("12,50"))) << qPrintable(error.message());
    }
    ASSERT_EQ(list.Count(), 2) << "the failing element is appended, the lines after it are not read";
    EXPECT_EQ(list.Element(2).Nazwa(), QByteArrayView("Piasek"));
    EXPECT_EQ(list.Element(2).Cena, 0);
    EXPECT_TRUE(list.Element(2).PobralZwrocil().isEmpty());

    // Thirteen fields end at Ilosc, so the missing Wartosc fails only after Ilosc 0.5 has been
    // read.
    TElementy shortTab;
    EXPECT_THROW(
        shortTab.WczytajPlik(write(QStringLiteral("k.rw"), { tabPosition(1, "", 13) })), EConvertError);
    ASSERT_EQ(shortTab.Count(), 1);
    EXPECT_EQ(shortTab.Element(1).Ilosc, 0.5) << "fields before Wartosc were read";
}

// The three files end lines with CRLF, CR and LF, each numbering 1 to 10, and the appends carry
// the numbering on to 30. An append that fails, through a bad number or a missing file, leaves
// those 30 elements in place.
TEST_F(ReaderTest, threeFilesNumberOnAndFailedAppendLeavesListUnchanged)
{
    QList<QByteArray> ten;
    for (int i = 1; i <= 10; ++i)
        ten << tabPosition(i);
    const QString a = write(QStringLiteral("a"), ten);
    const QString b = write(QStringLiteral("b"), ten, "\r");
    const QString c = write(QStringLiteral("c"), ten, "\n");
    TElementy list;
    list.WczytajPlik(a);
    list.DopiszPlik(b);
    list.DopiszPlik(c);
    ASSERT_EQ(list.Count(), 30);
    for (int i = 1; i <= 30; ++i)
        ASSERT_EQ(list.Element(i).Lp, i);
    EXPECT_EQ(list.Element(30).Owner(), &list);
    EXPECT_EQ(list.Element(30).Nazwa(), QByteArrayView(cp("Żwir")))
        << "texts of an appended file outlive its reading";
    EXPECT_EQ(list.Element(15).Budowa(), QByteArrayView("Budowa A"));

    const QString bad = write(QStringLiteral("bad"), { tabPosition(1), tabPosition(2, "", 13) });
    EXPECT_THROW(list.DopiszPlik(bad), EConvertError);
    EXPECT_THROW(list.DopiszPlik(m_dir.filePath(QStringLiteral("brak.pz"))), EFileError);
    EXPECT_EQ(list.Count(), 30);

    // A missing file is reported with its name and the text "plik nie istnieje".
    try {
        list.WczytajPlik(m_dir.filePath(QStringLiteral("brak.pz")));
        FAIL() << "no error";
    } catch (const EFileError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("brak.pz")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("plik nie istnieje")));
    }
    EXPECT_EQ(list.Count(), 0) << "WczytajPlik clears the list first";
}

TEST_F(ReaderTest, eachDamagedNumberAppendsThePartialElementAndStops)
{
    // Under the address sanitizer this also shows that no element leaks or is left half made.
    struct Case
    {
        const char *name;
        QByteArray line;
        double cena;
        double ilosc;
    };
    // Offsets 111, 122 and 134 are the columns of Cena, Ilosc and Wartosc. Each case expects the
    // numbers before the bad one to be kept, and the bad one and every later one to be left at 0.
    QByteArray badFixedPrice = fixedPosition("     2");
    badFixedPrice.replace(111, 10, "      x.50");
    QByteArray badFixedQuantity = fixedPosition("     2");
    badFixedQuantity.replace(122, 11, "         ..");
    QByteArray badFixedValue = fixedPosition("     2");
    badFixedValue.replace(134, 14, "              ");
    // Index 12 is the thirteenth field, Ilosc. The short tab line keeps 12 fields, ending at Cena,
    // so Ilosc is the field that is missing.
    QList<QByteArray> tabFields = tabPosition(2).split('\t');
    tabFields[12] = "1e";
    const Case cases[] = {
        { "fixed price", badFixedPrice, 0, 0 },
        { "fixed quantity", badFixedQuantity, 12.5, 0 },
        { "fixed value (blank)", badFixedValue, 12.5, 2 },
        { "tab quantity", tabFields.join('\t'), 100, 0 },
        { "short tab line", tabPosition(2, "", 12), 100, 0 },
    };
    for (const Case &c : cases) {
        TElementy list;
        EXPECT_THROW(list.WczytajPlik(write(QStringLiteral("z.pz"),
                         { fixedPosition("     1"), c.line, fixedPosition("     3") })),
            EConvertError)
            << c.name;
        ASSERT_EQ(list.Count(), 2) << c.name;
        EXPECT_EQ(list.Element(2).Lp, 2) << c.name;
        EXPECT_EQ(list.Element(2).Cena, c.cena) << c.name;
        EXPECT_EQ(list.Element(2).Ilosc, c.ilosc) << c.name;
        EXPECT_EQ(list.Element(2).Wartosc, 0) << c.name;
        EXPECT_FALSE(list.Element(2).Jm().isEmpty()) << c.name << ": texts before the number are kept";
        EXPECT_TRUE(list.Element(2).PobralZwrocil().isEmpty()) << c.name << ": texts after it are not read";
    }
}

TEST_F(ReaderTest, fieldsAfterTheNineteenthAreNotRead)
{
    // Only the first nineteen TAB fields are read. Anything after them is passed over, however
    // long it is.
    const QByteArray extraField = tabPosition(2) + "\tnadmiar";
    // The rest of the line is passed over without being split: a megabyte of TABs after
    // the fields reads like the line without them.
    const QByteArray manyTabs = tabPosition(2) + QByteArray(1 << 20, '\t');
    const QByteArray manyTabsAndText = tabPosition(2) + QByteArray(1 << 20, '\t') + "12.50\tzz";
    const QByteArray endsInTab = tabPosition(2) + "\t";
    // This line has a running number but every other field is empty, so it fails at its first
    // number, Cena.
    const QByteArray onlyTabsAfterLp = "2" + QByteArray(1 << 20, '\t');
    struct Case
    {
        const char *name;
        QByteArray line;
        bool fails; // only a line whose numbers are empty
    };
    const Case cases[] = {
        { "a twentieth field", extraField, false },
        { "a megabyte of tabs after the fields", manyTabs, false },
        { "a megabyte of tabs and more text after the fields", manyTabsAndText, false },
        { "one TAB after the last field makes no field", endsInTab, false },
        { "a megabyte of tabs and no fields at all", onlyTabsAfterLp, true },
    };
    for (const Case &c : cases) {
        TElementy list;
        const QString path
            = write(QStringLiteral("p.rw"), { "Tytuł\tz\ttabulatorami", tabPosition(1), c.line });
        if (c.fails) {
            EXPECT_THROW(list.WczytajPlik(path), EConvertError) << c.name;
            EXPECT_EQ(list.Count(), 2) << c.name << ": the element read up to its first number is kept";
            continue;
        }
        list.WczytajPlik(path);
        ASSERT_EQ(list.Count(), 2) << c.name;
        const TElement &e = list.Element(2);
        EXPECT_EQ(e.Budowa(), QByteArrayView("Budowa A")) << c.name;
        EXPECT_EQ(e.PobralZwrocil(), QByteArrayView("Ewa ")) << c.name;
        EXPECT_EQ(e.Wartosc, 50) << c.name;
    }

    // A heading with many fields has no running number and is passed over as before.
    TElementy headed;
    // Thirty TABs put Lp in the thirty-first field, and field 1 is empty, so the line is taken as
    // a heading.
    headed.WczytajPlik(write(QStringLiteral("h.rw"), { QByteArray(30, '\t') + "Lp", tabPosition(1) }));
    EXPECT_EQ(headed.Count(), 1);
}

// A peer's export that carries two columns of its own after the nineteenth: every line is
// read, the extra columns are not, whether the file is read in one part or in many.
TEST_F(ReaderTest, aPeersFileWithTwentyOneFieldsIsReadWhole)
{
    QList<QByteArray> lines
        = { "Lp\tPrzezn.\tDok\tNr\tPoz\tData\ta\tb\tIndeks\tNazwa\tJm\tCena\tIlosc\tWartosc\t"
            "Dostawca\tNrDokZewn\tDataZewn\tPobral\tBudowa\tKontrahentId\tUwagi" };
    constexpr int kLines = 300;
    for (int lp = 1; lp <= kLines; ++lp)
        lines << tabPosition(lp, lp % 2 ? "Budowa A" : "Budowa B") + "\t" + QByteArray::number(9000 + lp)
                + "\t" + cp("uwaga ż");
    const QString path = write(QStringLiteral("peer.rw"), lines);
    // The file is read once with a 2 MiB part, larger than the file, and once with 97-byte parts,
    // so many lines cross a part boundary. Every line must still be read with the same fields
    // either way.
    for (const qint64 partBytes : { qint64(2 * 1024 * 1024), qint64(97) }) {
        TElementy list;
        list.WczytajPlik(path, ReadOptions { 2, partBytes, nullptr });
        ASSERT_EQ(list.Count(), kLines) << partBytes;
        for (const int i : { 1, 2, kLines }) {
            const TElement &e = list.Element(i);
            EXPECT_EQ(e.Lp, i);
            EXPECT_EQ(e.Budowa(), QByteArrayView(i % 2 ? "Budowa A" : "Budowa B")) << partBytes;
            EXPECT_EQ(e.PobralZwrocil(), QByteArrayView("Ewa ")) << partBytes;
            EXPECT_EQ(e.Cena, 100) << partBytes;
        }
    }
}
