// The element list keeps its elements by columns: loading reads the numbers and dates
// and no text; a text column is made from the file when first needed, and a file that
// changed by then is an error naming it, never a crash or another file's texts.
#include "data/elementy.h"
#include "data/errors.h"
#include "element_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <utility>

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

    // A tab-separated file whose names are `prefix` and the running number.
    QString numberedNames(const QString &name, const QByteArray &prefix, int lines)
    {
        QByteArray content;
        for (int lp = 1; lp <= lines; ++lp)
            content += tabLine(lp, prefix + QByteArray::number(lp), "Most") + "\r\n";
        return write(name, content);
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
    EXPECT_EQ(list.text(1, TextField::Nazwa), QByteArrayView(nameOf(1)));
    EXPECT_EQ(list.text(1, TextField::Budowa), QByteArrayView(cp("Budowa 1")));
    EXPECT_EQ(list.text(2, TextField::Budowa), QByteArrayView()) << "a fixed-column line has no site";
    EXPECT_EQ(list.text(2, TextField::DostawcaOdbiorca).bytes().size(), 25) << "trailing blanks kept";
    EXPECT_EQ(
        list.text(kLines, TextField::Indeks), QByteArray(QByteArray("M-") + QByteArray::number(kLines % 11)));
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
        ASSERT_EQ(list.text(lp, TextField::Nazwa), QByteArrayView(nameOf(lp))) << lp;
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
    TElementy rows; // read row by row, no column made
    rows.WczytajPlik(write(QStringLiteral("b.rw"), mixed(kLines)));
    for (int lp = 1; lp <= kLines; ++lp) {
        for (const TextField f : { TextField::Indeks, TextField::Jm, TextField::Budowa }) {
            ASSERT_EQ(list.dictionary(f).text(list.textIds(f)[size_t(lp - 1)]), rows.text(lp, f))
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
    auto file
        = [&](const QString &name, const QByteArray &prefix) { return numberedNames(name, prefix, kLines); };
    TElementy a;
    TElementy b;
    a.WczytajPlik(file(QStringLiteral("a.rw"), "Cement "));
    b.WczytajPlik(file(QStringLiteral("b.rw"), "Piasek "));
    auto expectNames = [&](int lp, const char *inA, const char *inB) {
        ASSERT_EQ(a.text(lp, TextField::Nazwa), QByteArray(inA + QByteArray::number(lp))) << lp;
        ASSERT_EQ(b.text(lp, TextField::Nazwa), QByteArray(inB + QByteArray::number(lp))) << lp;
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
    EXPECT_EQ(list.dictionary(TextField::Budowa).text(list.textIds(TextField::Budowa)[13]), QByteArrayView())
        << "position 14 is a fixed-column line of the second file";
    EXPECT_EQ(list.text(11, TextField::Budowa), QByteArrayView(cp("Budowa 1")));

    TElementy failed;
    EXPECT_THROW(failed.WczytajPlik(write(QStringLiteral("e.pz"),
                     tabLine(1, "Cement", "Most") + "\n" + tabLine(2, "Piasek", "Most", "x") + "\n")),
        EConvertError);
    ASSERT_EQ(failed.Count(), 2);
    EXPECT_EQ(failed.text(2, TextField::Nazwa), QByteArrayView("Piasek")) << "read before the numbers";
    EXPECT_EQ(failed.text(2, TextField::Budowa), QByteArrayView()) << "not read after them";
    EXPECT_EQ(failed.text(2, TextField::PobralZwrocil), QByteArrayView());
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
        EXPECT_EQ(list.text(7, TextField::Nazwa), QByteArrayView(nameOf(7))) << c.name;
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
            EXPECT_EQ(list.text(9, TextField::Nazwa), QByteArrayView(nameOf(9))) << c.name;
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

// A text's bytes go with the value that holds them: its view only from a named value.
template <typename T>
concept ViewOfTemporary = requires(T &&t)
{
    std::forward<T>(t).view();
};
static_assert(!ViewOfTemporary<ElementText>, "a temporary's view would outlive its bytes");
static_assert(ViewOfTemporary<const ElementText &>);

TEST_F(ColumnStore, aTextKeptWhileOtherRowsAreReadStaysItsRowsText)
{
    // Rows far apart in a big file, and a line longer than what a thread keeps of the
    // file: reading one replaces what the thread read before.
    constexpr int kLines = 20'000;
    QByteArray content;
    for (int lp = 1; lp <= kLines; ++lp) {
        const QByteArray name
            = lp == kLines / 3 ? QByteArray(3 << 20, 'x') : "Cement " + QByteArray::number(lp);
        content += tabLine(lp, name, "Most") + "\r\n";
    }
    TElementy list;
    list.WczytajPlik(write(QStringLiteral("a.rw"), content));
    const ElementText first = list.text(1, TextField::Nazwa);
    const ElementText site = list.text(2, TextField::Budowa);
    for (const int lp : { kLines, kLines / 2, kLines / 3, 3 * kLines / 4, 2 }) {
        const ElementText name = list.text(lp, TextField::Nazwa);
        EXPECT_EQ(name.view().size(), lp == kLines / 3 ? 3 << 20 : QByteArray::number(lp).size() + 7) << lp;
    }
    EXPECT_EQ(first, QByteArrayView("Cement 1")) << "the first row's name, kept while others were read";
    EXPECT_EQ(site, QByteArrayView("Most"));
    EXPECT_FALSE(list.hasTextIds(TextField::Nazwa));
}

TEST_F(ColumnStore, textsReadOnSeveralThreadsFromSeveralListsAreEachRowsOwn)
{
    // Threads reading rows of two lists of like files at once, in and against file
    // order, while a third list is read again from another file: every text is its own
    // row's, as the made columns have it.
    constexpr int kLines = 6000;
    auto file
        = [&](const QString &name, const QByteArray &prefix) { return numberedNames(name, prefix, kLines); };
    const QString fileA = file(QStringLiteral("a.rw"), "Cement ");
    const QString fileB = file(QStringLiteral("b.rw"), "Piasek ");
    TElementy a;
    TElementy b;
    a.WczytajPlik(fileA);
    b.WczytajPlik(fileB);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            TElementy other; // a list of its own, made and dropped by this thread
            other.WczytajPlik(t % 2 ? fileB : fileA);
            for (int step = 0; step < kLines; ++step) {
                const int lp = t < 2 ? step + 1 : kLines - step;
                const ElementText inA = a.text(lp, TextField::Nazwa);
                const ElementText inB = b.text((lp * 7) % kLines + 1, TextField::Nazwa);
                const ElementText own = other.text(lp, TextField::Nazwa);
                if (inA.view() != QByteArray("Cement " + QByteArray::number(lp))
                    || inB.view() != QByteArray("Piasek " + QByteArray::number((lp * 7) % kLines + 1))
                    || own.view() != QByteArray((t % 2 ? "Piasek " : "Cement ") + QByteArray::number(lp)))
                    ++wrong;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}
