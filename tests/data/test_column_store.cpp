// The element list keeps its elements by columns: loading reads the numbers and dates
// and no text; a text column is made from the file when first needed, and a file that
// changed by then is an error naming it, never a crash or another file's texts.
#include "data/elementy.h"
#include "data/errors.h"
#include "element_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

QByteArray tabLine(int lp, const QByteArray &name, const QByteArray &site, const QByteArray &value = "50")
{
    const QList<QByteArray> f = { QByteArray::number(lp), " cel ", lp % 3 ? "RW" : " zw", "7", "1",
        "2003-02-01", "x", "y", "IDX " + QByteArray::number(lp % 7), name, "kg ", "100", "0.5", value,
        "Dostawca  ", "FV 1 ", "2003-01-31", "Ewa ", site };
    return f.join('\t');
}

QByteArray fixedLine(int lp, const QByteArray &name)
{
    QByteArray line(232, ' ');
    auto put = [&](int column, const QByteArray &text) { line.replace(column - 1, text.size(), text); };
    put(1, QByteArray::number(lp).rightJustified(6));
    put(18, "PZ");
    put(34, "2003-05-07");
    put(52, "M-" + QByteArray::number(lp % 11));
    put(67, name);
    put(108, "szt");
    put(112, "      2.50");
    put(123, "      4.000");
    put(135, "         10.00");
    put(150, cp("Skład Łódź"));
    return line;
}

QByteArray nameOf(int lp)
{
    return cp("Żwir nr ") + QByteArray::number(lp % 13);
}

class ColumnStore : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // A file of both layouts mixed, with a heading and a skipped line.
    QByteArray mixed(int lines)
    {
        QByteArray content = "Zestawienie\r\n";
        for (int lp = 1; lp <= lines; ++lp) {
            content += (lp % 2 ? tabLine(lp, nameOf(lp), cp("Budowa ") + QByteArray::number(lp % 4))
                               : fixedLine(lp, nameOf(lp)))
                + "\r\n";
            if (lp == 5)
                content += "     3 skipped, its number is not the next one\r\n";
        }
        return content;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ColumnStore, loadingMakesNoTextColumnAndARowsTextsComeFromItsLine)
{
    constexpr int kLines = 600;
    TElementy list;
    list.WczytajPlik(write(QStringLiteral("a.rw"), mixed(kLines)), ReadOptions { 2, 4096, nullptr });
    ASSERT_EQ(list.Count(), kLines);
    for (int f = 0; f < kTextFieldCount; ++f)
        EXPECT_FALSE(list.hasTextIds(TextField(f))) << f;
    EXPECT_EQ(list.columns().wartosc[1], 10.0) << "the numbers are there";
    EXPECT_EQ(list.columns().iloscZeZnakiem(2), -0.5) << "' zw' counts negatively";

    // Single rows read from their lines, no column made.
    QByteArray buffer;
    EXPECT_EQ(list.text(1, TextField::Nazwa, buffer), QByteArrayView(nameOf(1)));
    EXPECT_EQ(list.text(1, TextField::Budowa, buffer), QByteArrayView(cp("Budowa 1")));
    EXPECT_EQ(list.text(2, TextField::Budowa, buffer), QByteArrayView()) << "a fixed-column line has no site";
    EXPECT_EQ(list.text(2, TextField::DostawcaOdbiorca, buffer).size(), 25) << "trailing blanks kept";
    EXPECT_EQ(list.text(kLines, TextField::Indeks, buffer),
        QByteArray(QByteArray("M-") + QByteArray::number(kLines % 11)));
    for (int f = 0; f < kTextFieldCount; ++f)
        EXPECT_FALSE(list.hasTextIds(TextField(f))) << f;

    // A column made once, for every element, and only that one.
    const ColumnVector<uint32_t> &names = list.textIds(TextField::Nazwa);
    EXPECT_TRUE(list.hasTextIds(TextField::Nazwa));
    EXPECT_FALSE(list.hasTextIds(TextField::Jm));
    ASSERT_EQ(names.size(), size_t(kLines));
    for (int lp = 1; lp <= kLines; ++lp) {
        ASSERT_EQ(list.dictionary(TextField::Nazwa).text(names[size_t(lp - 1)]), QByteArrayView(nameOf(lp)))
            << lp;
        ASSERT_EQ(list.text(lp, TextField::Nazwa, buffer), QByteArrayView(nameOf(lp))) << lp;
    }
    EXPECT_EQ(list.dictionary(TextField::Nazwa).size(), 13u + 1u) << "each distinct name once";
}

TEST_F(ColumnStore, severalColumnsInOneReadingEachFieldOnce)
{
    // Enough lines for chunks on both threads, whose own numbers differ from the list's;
    // a field named twice (a filter and a sort may both need it) is made once.
    constexpr int kLines = 20'000;
    TElementy list;
    list.WczytajPlik(write(QStringLiteral("a.rw"), mixed(kLines)));
    list.makeTextColumns({ TextField::Indeks, TextField::Jm, TextField::Indeks, TextField::Budowa });
    QByteArray buffer;
    TElementy rows; // read row by row, no column made
    rows.WczytajPlik(write(QStringLiteral("b.rw"), mixed(kLines)));
    for (int lp = 1; lp <= kLines; ++lp) {
        for (const TextField f : { TextField::Indeks, TextField::Jm, TextField::Budowa }) {
            ASSERT_EQ(list.dictionary(f).text(list.textIds(f)[size_t(lp - 1)]), rows.text(lp, f, buffer))
                << lp << " field " << int(f);
        }
    }
    EXPECT_FALSE(rows.hasTextIds(TextField::Indeks));
}

TEST_F(ColumnStore, rowsReadInAnyOrderFromSeveralListsGetTheirOwnLinesTexts)
{
    // Files of the same layout and size whose names differ: texts read row by row,
    // forwards and backwards and from two lists in turn, each from its own file; so too
    // after a list was read again from another file.
    constexpr int kLines = 6000;
    auto file = [&](const QString &name, const QByteArray &prefix) {
        QByteArray content;
        for (int lp = 1; lp <= kLines; ++lp)
            content += tabLine(lp, prefix + QByteArray::number(lp), "Most") + "\r\n";
        return write(name, content);
    };
    TElementy a;
    TElementy b;
    a.WczytajPlik(file(QStringLiteral("a.rw"), "Cement "));
    b.WczytajPlik(file(QStringLiteral("b.rw"), "Piasek "));
    QByteArray buffer;
    auto expectNames = [&](int lp, const char *inA, const char *inB) {
        ASSERT_EQ(a.text(lp, TextField::Nazwa, buffer), QByteArray(inA + QByteArray::number(lp))) << lp;
        ASSERT_EQ(b.text(lp, TextField::Nazwa, buffer), QByteArray(inB + QByteArray::number(lp))) << lp;
    };
    for (int lp = 1; lp <= kLines; ++lp)
        expectNames(lp, "Cement ", "Piasek ");
    for (int lp = kLines; lp >= 1; lp -= 7)
        expectNames(lp, "Cement ", "Piasek ");
    a.WczytajPlik(file(QStringLiteral("c.rw"), "Wapno "));
    for (int lp = 1; lp <= kLines; lp += 3)
        expectNames(lp, "Wapno ", "Piasek ");
    for (int f = 0; f < kTextFieldCount; ++f)
        EXPECT_FALSE(a.hasTextIds(TextField(f)) || b.hasTextIds(TextField(f))) << f;
}

TEST_F(ColumnStore, anAppendedFileAndAFailedLineKeepTheirTextsApart)
{
    // The second file's last line stops at a number that does not read: its texts after
    // the numbers are not read, those before are.
    QByteArray second;
    for (int lp = 1; lp <= 3; ++lp)
        second += tabLine(lp, "Cement", "Most", lp == 3 ? "x" : "1") + "\n";
    TElementy list;
    list.WczytajPlik(write(QStringLiteral("a.pz"), mixed(10)));
    list.textIds(TextField::Budowa); // made for the first file, then grown for the second
    EXPECT_THROW(list.DopiszPlik(write(QStringLiteral("b.pz"), second)), EConvertError);
    EXPECT_EQ(list.Count(), 10) << "nothing of a failing appended file";
    list.DopiszPlik(write(QStringLiteral("d.pz"), mixed(4)));
    ASSERT_EQ(list.Count(), 14);
    QByteArray buffer;
    EXPECT_EQ(list.dictionary(TextField::Budowa).text(list.textIds(TextField::Budowa)[13]), QByteArrayView())
        << "position 14 is a fixed-column line of the second file";
    EXPECT_EQ(list.text(11, TextField::Budowa, buffer), QByteArrayView(cp("Budowa 1")));

    TElementy failed;
    EXPECT_THROW(failed.WczytajPlik(write(QStringLiteral("e.pz"),
                     tabLine(1, "Cement", "Most") + "\n" + tabLine(2, "Piasek", "Most", "x") + "\n")),
        EConvertError);
    ASSERT_EQ(failed.Count(), 2);
    EXPECT_EQ(failed.text(2, TextField::Nazwa, buffer), QByteArrayView("Piasek"))
        << "read before the numbers";
    EXPECT_EQ(failed.text(2, TextField::Budowa, buffer), QByteArrayView()) << "not read after them";
    EXPECT_EQ(failed.text(2, TextField::PobralZwrocil, buffer), QByteArrayView());
    EXPECT_EQ(failed.dictionary(TextField::PobralZwrocil).text(failed.textIds(TextField::PobralZwrocil)[1]),
        QByteArrayView());
    EXPECT_EQ(failed.dictionary(TextField::PobralZwrocil).text(failed.textIds(TextField::PobralZwrocil)[0]),
        QByteArrayView("Ewa "));
}

TEST_F(ColumnStore, aFileChangedAfterLoadingIsAnErrorNamingItNeverOtherTexts)
{
    const QByteArray content = mixed(40);
    struct Case
    {
        const char *name;
        QByteArray replacement; // written over the file in place
    };
    QByteArray sameSizeOtherNames = content;
    sameSizeOtherNames.replace(cp("Żwir"), cp("Głaz"));
    QByteArray shifted = content;
    shifted.remove(0, 1);
    shifted.append(' ');
    const Case cases[] = {
        { "the same size, other names", sameSizeOtherNames },
        { "the lines moved by a byte", shifted },
        { "cut short", content.left(content.size() / 2) },
        { "emptied", QByteArray() },
    };
    for (const Case &c : cases) {
        const QString path = write(QStringLiteral("zmieniany.rw"), content);
        TElementy list;
        list.WczytajPlik(path);
        QByteArray buffer;
        EXPECT_EQ(list.text(7, TextField::Nazwa, buffer), QByteArrayView(nameOf(7))) << c.name;
        // Another time stamp even where the system's clock is coarse.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << c.name;
            f.write(c.replacement);
            f.resize(c.replacement.size());
        }
        try {
            list.textIds(TextField::Nazwa);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EFileError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("zmieniany.rw")))
                << qPrintable(error.message());
        }
        EXPECT_FALSE(list.hasTextIds(TextField::Nazwa)) << c.name;
        // A row read on its own: an error too, or the text it had (never another one).
        try {
            EXPECT_EQ(list.text(9, TextField::Nazwa, buffer), QByteArrayView(nameOf(9))) << c.name;
        } catch (const EFileError &) { }
        EXPECT_EQ(list.Count(), 40) << c.name << ": the numbers stay";
    }

    // A file replaced under its name by another one (as programs save) is read as it was.
    const QString path = write(QStringLiteral("zastapiony.rw"), content);
    TElementy list;
    list.WczytajPlik(path);
    const QString replacement = write(QStringLiteral("nowy.rw"), sameSizeOtherNames);
    ASSERT_EQ(
        std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
    const ColumnVector<uint32_t> &names = list.textIds(TextField::Nazwa);
    EXPECT_EQ(list.dictionary(TextField::Nazwa).text(names[6]), QByteArrayView(nameOf(7)));
}

TEST_F(ColumnStore, columnsMadeFromSeveralThreadsAtOnceAreMadeOnce)
{
    TElementy list;
    list.WczytajPlik(write(QStringLiteral("a.rw"), mixed(3000)), ReadOptions { 2, 8192, nullptr });
    TElementy reference;
    reference.WczytajPlik(write(QStringLiteral("b.rw"), mixed(3000)));
    reference.makeAllTextColumns();
    const TextField fields[] = { TextField::Nazwa, TextField::Jm, TextField::Budowa, TextField::Indeks };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 4; ++k)
                list.textIds(fields[size_t((t + k) % 4)]);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (const TextField f : fields) {
        const auto &ids = list.textIds(f);
        const auto &expected = reference.textIds(f);
        for (size_t k = 0; k < ids.size(); ++k)
            ASSERT_EQ(list.dictionary(f).text(ids[k]), reference.dictionary(f).text(expected[k])) << k;
    }
}
