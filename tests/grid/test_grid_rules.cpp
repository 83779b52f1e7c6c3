// The grid's rules without a widget: typed entry, sort keys and orders, text files.
#include "data/errors.h"
#include "grid/edit_mask.h"
#include "grid/grid_text_file.h"
#include "grid/sort_keys.h"
#include "grid/text_entry.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PolishLocale : public ::testing::Environment
{
public:
    // The Polish locale becomes the default for every test here, which makes the comma the decimal
    // separator in the cases below.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
};

// Google Test takes ownership of the registered environment; the pointer only makes the
// registration happen at start-up and is never read.
[[maybe_unused]] const auto *const kLocale = ::testing::AddGlobalTestEnvironment(new PolishLocale);

// One key typed into a cell: the text type (0 integer, 1 real, 2 text, as the case names show), a
// line length limit where 0 sets none, the text already there with the caret value passed with it,
// and whether the key is taken.
struct EntryCase
{
    const char *name;
    quint8 textType;
    int maxLineLength;
    const char16_t *remaining;
    int caretLine;
    char16_t key;
    bool accepted;
};

class TypedEntry : public ::testing::TestWithParam<EntryCase>
{
};

} // namespace

TEST_P(TypedEntry, shouldTakeOnlyWhatTheColumnAllows)
{
    const EntryCase &c = GetParam();
    TTextOptions options;
    options.TextType = c.textType;
    options.MaxLineLength = c.maxLineLength;

    // The decimal separator is passed in as a comma, so a dot is refused for real numbers.
    const bool accepted = TextEntry::Accepts(
        options, QChar(c.key), { QString::fromUtf16(c.remaining), c.caretLine }, QChar(u','));

    EXPECT_EQ(accepted, c.accepted) << c.name;
}

// Blanks count as an empty cell, so a minus may go into them but not after another minus. A line
// of three is full at "abc", while Backspace and Enter are taken even then and in an integer
// column.
INSTANTIATE_TEST_SUITE_P(TextEntry, TypedEntry,
    ::testing::Values(EntryCase { "integer: a digit", 0, 0, u"12", 2, u'3', true },
        EntryCase { "integer: minus into an empty cell", 0, 0, u"", 0, u'-', true },
        EntryCase { "integer: minus into blanks", 0, 0, u"  ", 2, u'-', true },
        EntryCase { "integer: a second minus", 0, 0, u"-", 1, u'-', false },
        EntryCase { "integer: a letter", 0, 0, u"", 0, u'a', false },
        EntryCase { "integer: a decimal comma", 0, 0, u"1", 1, u',', false },
        EntryCase { "real: the decimal comma", 1, 0, u"1", 1, u',', true },
        EntryCase { "real: a second decimal comma", 1, 0, u"1,5", 3, u',', false },
        EntryCase { "real: a dot is not the separator here", 1, 0, u"1", 1, u'.', false },
        EntryCase { "text: anything", 2, 0, u"abc", 3, u'ż', true },
        EntryCase { "line of three is full", 2, 3, u"abc", 3, u'd', false },
        EntryCase { "shorter line takes more", 2, 3, u"ab", 2, u'd', true },
        EntryCase { "backspace always", 0, 3, u"abc", 3, u'\b', true },
        EntryCase { "enter always", 0, 3, u"abc", 3, u'\r', true }));

TEST(TextEntry, shouldTakeOnlyAllowedCharactersByTheirCodePageCode)
{
    TTextOptions options;
    // Clearing every bit first leaves only the characters set below allowed.
    options.AllowedChars.reset();
    options.AllowedChars.set('a');
    // The set is indexed by a character's code in the code page, not by its Unicode value.
    options.AllowedChars.set(0xB9); // "ą" in Windows-1250

    const auto accepts
        = [&](char16_t key) { return TextEntry::Accepts(options, QChar(key), {}, QChar(u',')); };

    EXPECT_TRUE(accepts(u'a'));
    EXPECT_TRUE(accepts(u'ą'));
    EXPECT_FALSE(accepts(u'b'));
    EXPECT_FALSE(accepts(u'€' + 1)); // not in the code page at all
}

TEST(TextEntry, shouldTidyNumbersWhenTheirEditEnds)
{
    // A lone minus becomes "-0", empty or blank text becomes "0", and spaces around a number are
    // trimmed.
    const std::pair<const char *, const char *> cases[]
        = { { "-", "-0" }, { "", "0" }, { " 12 ", "12" }, { "  ", "0" }, { " - ", "-0" }, { "-5", "-5" } };
    for (const auto &[text, tidy] : cases)
        EXPECT_EQ(TextEntry::TidyNumber(QString::fromUtf8(text)), QString::fromUtf8(tidy)) << text;
}

TEST(TextEntry, shouldAllowAnotherLineWithinMaxLines)
{
    TTextOptions options;
    // By default one line is allowed, so a second is refused; MaxLines 0 sets no limit, and with 3
    // a third line is allowed while two exist.
    EXPECT_FALSE(TextEntry::AllowsAnotherLine(options, 1)) << "one line by default";
    options.MaxLines = 0;
    EXPECT_TRUE(TextEntry::AllowsAnotherLine(options, 40));
    options.MaxLines = 3;
    EXPECT_TRUE(TextEntry::AllowsAnotherLine(options, 2));
    EXPECT_FALSE(TextEntry::AllowsAnotherLine(options, 3));
}

// ---- sort keys ---------------------------------------------------------------------------

namespace {

std::vector<QString> texts(std::initializer_list<const char *> list)
{
    std::vector<QString> result;
    for (const char *t : list)
        result.push_back(QString::fromUtf8(t));
    return result;
}

struct DetectCase
{
    const char *name;
    std::vector<QString> texts;
    TSortStyle style;
};

class Detection : public ::testing::TestWithParam<DetectCase>
{
};

// The texts in sorted order, joined by "|".
QString sorted(std::initializer_list<const char *> list, TSortOptions options)
{
    // Rows are numbered from 1 in the given order, so each "@row" in the result shows where a text
    // came from and whether equal keys kept their order.
    TSortedList entries;
    int row = 1;
    for (const char *t : list)
        entries.push_back({ QString::fromUtf8(t), row++ });
    SortKeys::SortEntries(entries, options);
    QStringList out;
    for (const TSortedListEntry &e : entries)
        out.append(e.Text + QLatin1Char('@') + QString::number(e.Row));
    return out.join(u'|');
}

} // namespace

TEST_P(Detection, shouldFindTheKindEveryTextConvertsAs)
{
    const DetectCase &c = GetParam();
    EXPECT_EQ(SortKeys::DetectStyle(c.texts), c.style) << c.name;
}

// A column sorts as numbers, dates or times only if every text converts: a single empty cell or a
// word like "cement" makes the whole column text. Dates may carry a time; times alone give the
// time style.
INSTANTIATE_TEST_SUITE_P(SortKeys, Detection,
    ::testing::Values(DetectCase { "numbers", texts({ "10", "9", "100" }), sortNumber },
        DetectCase { "grouped and decimal numbers", texts({ "22 698 517 688,10", "-0,5", "3" }), sortNumber },
        DetectCase { "one empty cell makes text", texts({ "10", "", "100" }), sortText },
        DetectCase { "dates", texts({ "9.1.2024", "20.4.2024 13:05", "1.12.2023" }), sortDateTime },
        DetectCase { "times", texts({ "13:05", "9:00:30" }), sortTime },
        DetectCase { "words", texts({ "cement", "10" }), sortText }));

TEST(SortKeys, shouldSortNumbersByValueBothWays)
{
    TSortOptions options;
    options.SortStyle = sortNumber;
    // By value 9 comes before 10 and 100, where text order would give "10", "100", "9".
    EXPECT_EQ(sorted({ "10", "9", "100" }, options), QStringLiteral("9@2|10@1|100@3"));
    options.Descending = true;
    EXPECT_EQ(sorted({ "10", "9", "100" }, options), QStringLiteral("100@3|10@1|9@2"));
}

TEST(SortKeys, shouldKeepEqualKeysInTheirFormerOrderBothWays)
{
    TSortOptions options;
    options.SortStyle = sortText;
    // Descending reverses the keys but not equal ones: "b" from row 1 stays before "b" from row 3
    // both ways, so the result is not the ascending list reversed.
    EXPECT_EQ(sorted({ "b", "a", "b", "a" }, options), QStringLiteral("a@2|a@4|b@1|b@3"));
    options.Descending = true;
    EXPECT_EQ(sorted({ "b", "a", "b", "a" }, options), QStringLiteral("b@1|b@3|a@2|a@4"));
}

TEST(SortKeys, shouldIgnoreLetterCaseUnlessAsked)
{
    TSortOptions options;
    options.SortStyle = sortText;
    // Without case, "A" and "a" are equal keys and keep their rows' order, 2 before 3, as do the
    // three spellings of "Żółć".
    EXPECT_EQ(sorted({ "b", "A", "a" }, options), QStringLiteral("A@2|a@3|b@1"));
    EXPECT_EQ(sorted({ "Żółć", "żółć", "ŻÓŁĆ" }, options), QStringLiteral("Żółć@1|żółć@2|ŻÓŁĆ@3"));
    options.CaseSensitive = true;
    // With case, the lower case comes first only between the same letters; "a" still precedes "B"
    // by the alphabet.
    EXPECT_EQ(sorted({ "A", "a" }, options), QStringLiteral("a@2|A@1")) << "the lower case first";
    EXPECT_EQ(sorted({ "a", "B" }, options), QStringLiteral("a@1|B@2")) << "the alphabet first";
}

// Texts in the order of the language: Polish letters in their places of the alphabet,
// not after "z" by their character codes.
TEST(SortKeys, shouldSortTextsInTheCollationOfTheUsersLanguage)
{
    TSortOptions options;
    options.SortStyle = sortText;
    // In Polish order "ą" stands between "a" and "b", so "Kątownik" falls between "Kabel" and
    // "Klej"; "ć" follows "c", and "ź" and "ż" follow "z".
    EXPECT_EQ(sorted({ "Klej", "Kątownik", "Kabel" }, options), QStringLiteral("Kabel@3|Kątownik@2|Klej@1"));
    EXPECT_EQ(sorted({ "żwir", "zaprawa", "źródło", "cement", "ćwiek" }, options),
        QStringLiteral("cement@4|ćwiek@5|zaprawa@2|źródło@3|żwir@1"));
    options.Descending = true;
    EXPECT_EQ(sorted({ "Klej", "Kątownik", "Kabel" }, options), QStringLiteral("Klej@1|Kątownik@2|Kabel@3"));
    options.CaseSensitive = true;
    options.Descending = false;
    // Even with case, the letter decides first: "l" precedes "Ł" and "Ł" precedes "M".
    EXPECT_EQ(sorted({ "Łata", "lina", "Mur" }, options), QStringLiteral("lina@2|Łata@1|Mur@3"));
}

TEST(SortKeys, shouldSortDatesByDayAndTime)
{
    TSortOptions options;
    options.SortStyle = sortDateTime;
    // The day is compared first and the time only within a day: both 9.1.2024 texts precede
    // 20.4.2024, 08:00 before 12:00.
    EXPECT_EQ(sorted({ "20.4.2024", "9.1.2024 12:00", "9.1.2024 08:00" }, options),
        QStringLiteral("9.1.2024 08:00@3|9.1.2024 12:00@2|20.4.2024@1"));
}

TEST(SortKeys, shouldPutTextsThatDoNotConvertAfterTheRestInAConsistentOrder)
{
    // A forced style over texts that do not all convert must still give one order.
    TSortOptions options;
    options.SortStyle = sortNumber;
    // Ascending puts "x" and "y" after the numbers, descending puts them first, and in both "x"
    // from row 2 precedes "y" from row 4.
    EXPECT_EQ(sorted({ "2", "x", "1", "y" }, options), QStringLiteral("1@3|2@1|x@2|y@4"));
    options.Descending = true;
    EXPECT_EQ(sorted({ "2", "x", "1", "y" }, options), QStringLiteral("x@2|y@4|2@1|1@3"));
}

TEST(SortKeys, shouldUseTheCustomComparison)
{
    TSortOptions options;
    options.SortStyle = sortCustom;
    options.CaseSensitive = true;
    // The comparison returns the difference in length; "a" and "d" compare equal and keep their
    // rows' order, 2 before 4.
    options.Compare = [](const QString &l, const QString &r) { return int(l.size()) - int(r.size()); };
    EXPECT_EQ(sorted({ "ccc", "a", "bb", "d" }, options), QStringLiteral("a@2|d@4|bb@3|ccc@1"));
}

// ---- edit masks --------------------------------------------------------------------------

TEST(EditMask, shouldShowACellsTextInItsPlacesAndGiveTheCellItsText)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    const struct
    {
        const char *mask;
        const char *cell;
        const char *shown;
        const char *kept;
        bool complete;
    } cases[] = {
        { "!99/99/0000;1;_", "", "__.__.____", "", false },
        { "!99/99/0000;1;_", "25.03.2024", "25.03.2024", "25.03.2024", true },
        { "!99/99/0000;1;_", "1 .3 .2024", "1_.3_.2024", "1 .3 .2024", true },
        { "00:00;1;_", "12:3", "12:3_", "12:3 ", false },
        { "99/99/0000;0;_", "25032024", "25.03.2024", "25032024", true },
        { ">LL-000;0;*", "ab123", "AB-123", "AB123", true },
        { ">LL-000;0;*", "a1", "A*-***", "A    ", false },
        { "\\A\\-99", "12", "A-12", "A-12", true },
        { "(999) 000", "12 3", "(12_) 3__", "(12 ) 3  ", false },
        { "cc;1", "x", "x_", "x ", true },
    };
    for (const auto &c : cases) {
        const EditMask mask(QString::fromUtf8(c.mask), polish);
        const QString shown = mask.shownText(QString::fromUtf8(c.cell));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.mask << " " << c.cell;
        EXPECT_EQ(mask.cellText(shown), QString::fromUtf8(c.kept)) << c.mask << " " << c.cell;
        EXPECT_EQ(mask.isComplete(shown), c.complete) << c.mask << " " << c.cell;
    }
    // A mask with no places to type, whether empty or made of literals only, counts as empty.
    EXPECT_TRUE(EditMask(QString()).isEmpty());
    EXPECT_TRUE(EditMask(QStringLiteral("--;1;_")).isEmpty()) << "nothing to type";
}

TEST(EditMask, shouldTypeOverThePlacesAndStepOverTheLiterals)
{
    const EditMask mask(QStringLiteral("99/99/0000;1;_"), QLocale(QLocale::Polish, QLocale::Poland));
    QString text = mask.shownText(QString());
    int caret = mask.firstPlace();
    const auto typed = [&](QChar key) {
        // type gives no edit when the key is refused; otherwise its text and caret replace the
        // ones kept here.
        const std::optional<EditMask::Edit> edit = mask.type(text, caret, caret, key);
        if (!edit)
            return false;
        text = edit->text;
        caret = edit->caret;
        return true;
    };
    EXPECT_TRUE(typed(u'2'));
    EXPECT_TRUE(typed(u'5'));
    // After "2" and "5" the caret skips the "." at 2 and lands on the next place at 3.
    EXPECT_EQ(caret, 3) << "past the literal";
    EXPECT_FALSE(typed(u'x')) << "a letter where a digit goes";
    // Typing the literal "." at its own position, 2, is taken and moves the caret past it to 3.
    caret = 2;
    EXPECT_TRUE(typed(u'.')) << "the literal typed where it stands";
    EXPECT_EQ(caret, 3);
    EXPECT_TRUE(typed(u'0'));
    EXPECT_TRUE(typed(u'3'));
    EXPECT_EQ(text, QStringLiteral("25.03.____"));

    // Backspace at 6 passes over the "." at 5 and blanks the place at 4, leaving the caret there.
    const EditMask::Edit back = mask.erase(text, 6, 6, true);
    EXPECT_EQ(back.text, QStringLiteral("25.0_.____")) << "Backspace steps over the literal";
    EXPECT_EQ(back.caret, 4);
    // Deleting 1 to 5 blanks the places 1, 3 and 4 and keeps the literal "." at 2.
    const EditMask::Edit selection = mask.erase(text, 1, 5, false);
    EXPECT_EQ(selection.text, QStringLiteral("2_.__.____"));
    // The selection 0 to 5 is blanked first, then "7" fills position 0.
    const std::optional<EditMask::Edit> over = mask.type(text, 0, 5, u'7');
    ASSERT_TRUE(over);
    EXPECT_EQ(over->text, QStringLiteral("7_.__.____")) << "typed over a selection";
    // With the caret at 10, after the last place, no edit is returned.
    EXPECT_FALSE(mask.type(QStringLiteral("25.03.2024"), 10, 10, u'1')) << "no place left";
}

// ---- text files --------------------------------------------------------------------------

TEST(GridTextFile, shouldSplitLinesKeepingEmptyFieldsAndQuotedSeparators)
{
    const struct
    {
        const char *line;
        const char *cells; // joined by "|"
    } cases[] = { { "a;b;c", "a|b|c" }, { "a;;c;", "a||c|" }, { "", "" }, { ";", "|" },
        { "\"x;y\";z", "x;y|z" }, { "\"say \"\"hi\"\"\";1", "say \"hi\"|1" }, { "a~~b;c", "a\r\nb|c" } };
    // Empty fields are kept, so ";" gives two. A quoted field may hold the separator, doubled
    // quotes inside it read as one, and "~~" within a field reads as a CR LF line break.
    for (const auto &c : cases)
        EXPECT_EQ(
            GridTextFile::SplitLine(QString::fromUtf8(c.line), u';').join(u'|'), QString::fromUtf8(c.cells))
            << c.line;
}

TEST(GridTextFile, shouldWriteCellsThatReadBackTheSame)
{
    const QStringList cells { QStringLiteral("zwykły"), QStringLiteral("z;średnikiem"),
        QStringLiteral("\"cytat"), QStringLiteral("w \"środku\""), QStringLiteral("dwa\r\nwiersze"),
        QStringLiteral("sam\nLF"), QString() };
    QStringList encoded;
    for (const QString &c : cells)
        encoded.append(GridTextFile::EncodeCell(c, u';'));

    // Each cell is encoded alone, then the line is joined with ";" and split back, as a file line
    // would be read.
    const QStringList back = GridTextFile::SplitLine(encoded.join(u';'), u';');

    QStringList expected = cells;
    // A lone LF comes back as CR LF, the one line break the encoding keeps.
    expected[5] = QStringLiteral("sam\r\nLF");
    EXPECT_EQ(back, expected);
    EXPECT_EQ(encoded[0], QStringLiteral("zwykły")) << "plain cells stay plain";
    // A cell's CR LF is written as "~~", while a cell with nothing to escape is written unquoted.
    EXPECT_EQ(encoded[4], QStringLiteral("dwa~~wiersze"));
}

TEST(GridTextFile, shouldRefuseWhatIsNotATableWithTheFileAndLineNamed)
{
    QTemporaryDir dir;
    const QString binary = dir.filePath(QStringLiteral("obraz.png"));
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray("a;b\n\x89PNG\x00\xff\xfe", 11));
    b.close();
    const QString longLine = dir.filePath(QStringLiteral("dlugi.txt"));
    QFile l(longLine);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write("a;b\n");
    l.write(QByteArray(10 * 1024 * 1024, 'x'));
    l.write("\nc;d\n");
    l.close();
    const struct
    {
        QString file;
        const char *reason;
    } cases[] = { { dir.filePath(QStringLiteral("brak.txt")), "plik nie istnieje" },
        { binary, "wiersz 2 nie jest tekstem" }, { longLine, "wiersz 2 jest dłuższy niż" } };

    for (const auto &c : cases) {
        try {
            GridTextFile::Read(c.file, u';');
            ADD_FAILURE() << "no error for " << c.file.toStdString();
        } catch (const EFileError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.file))) << e.message().toStdString();
            // Each message must name the file with the platform's separators and give its own
            // reason.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
    }
}

TEST(GridTextFile, shouldLeaveTheOldFileWholeWhenASaveFails)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tabela.txt"));
    GridTextFile::Write(name, { QStringLiteral("stary;plik") });

    EXPECT_THROW(
        GridTextFile::Write(dir.filePath(QStringLiteral("brak/tabela.txt")), { QStringLiteral("x") }),
        EFileError);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // A path that is a folder fails too, as does one whose folder does not exist.
    EXPECT_THROW(
        GridTextFile::Write(dir.filePath(QStringLiteral("folder")), { QStringLiteral("x") }), EFileError);
    GridTextFile::Write(name, { QStringLiteral("nowy;plik"), QStringLiteral("drugi") });
    QFile replaced(name);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    // Each line is written with CR LF, the last one included.
    EXPECT_EQ(replaced.readAll(), QByteArray("nowy;plik\r\ndrugi\r\n"));
    replaced.close();
    // entryList with QDir::Files leaves out the folder made above, so after two failed writes and
    // one good one only tabela.txt may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("tabela.txt") })
        << "no temporary file left behind";
    GridTextFile::Write(name, { QStringLiteral("stary;plik") });

    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("stary;plik\r\n"));
}

namespace {

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    // An unreadable file gives a marker instead of empty bytes, so the comparison fails plainly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

TEST(GridTextFile, shouldReadBackEveryCellItWrites)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tabela.txt"));
    // A mark at the start of the file or of a line is a cell's own character here; the
    // longest line a file may have; tildes that are no line break.
    const std::vector<QStringList> rows = {
        { QStringLiteral("\uFEFFna początku pliku"), QStringLiteral("b") },
        { QStringLiteral("\uFEFF"), QStringLiteral("\uFEFFx") },
        { QStringLiteral("a;b"), QStringLiteral("\"q\""), QString() },
        { QStringLiteral("dwa\r\nwiersze"), QStringLiteral("~"), QStringLiteral("a~b"),
            QStringLiteral("~x~") },
        { QString(GridTextFile::kMaxLineBytes - 3, u'x'), QStringLiteral("ą") },
    };

    // With an empty header no line is written for it, as Read gives back exactly the rows.
    GridTextFile::WriteRows(name, {}, rows, u';');

    EXPECT_EQ(GridTextFile::Read(name, u';'), rows);
}

TEST(GridTextFile, shouldRefuseToWriteWhatWouldNotReadBackAndKeepTheOldFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tabela.txt"));
    GridTextFile::Write(name, { QStringLiteral("stary;plik") });
    const struct
    {
        const char *what;
        QString cell;
        const char *reason;
    } cases[] = {
        { "NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "wiersz 2, pole 2 zawiera znak NUL" },
        { "two tildes", QStringLiteral("a~~b"), "wiersz 2, pole 2 zawiera „~~”" },
        { "a tilde before a line break", QStringLiteral("a~\r\nb"), "wiersz 2, pole 2 zawiera „~~”" },
        { "half a character", QStringLiteral("a") + QChar(0xD800), "wiersz 2, pole 2 zawiera niepełny znak" },
        { "a line too long", QString(GridTextFile::kMaxLineBytes, u'x'),
            "wiersz 2 miałby więcej niż 1048576 bajtów" },
        { "a line too long in letters of two bytes", QString(GridTextFile::kMaxLineBytes / 2, u'ą'),
            "wiersz 2 miałby więcej niż 1048576 bajtów" },
    };
    for (const auto &c : cases) {
        try {
            GridTextFile::WriteRows(
                name, QStringLiteral("Nagłówek"), { { QStringLiteral("x"), c.cell } }, u';');
            ADD_FAILURE() << "written: " << c.what;
        } catch (const EFileError &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Plik \"%1\" nie został zapisany: ").arg(QDir::toNativeSeparators(name))))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
        // After each refusal the old file must still hold exactly its one line.
        EXPECT_EQ(fileBytes(name), QByteArray("stary;plik\r\n")) << c.what;
    }
}

TEST(GridTextFile, shouldPassOverAByteOrderMarkOnlyAtTheStartOfTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("z_edytora.txt"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first byte order mark is skipped, while one after the first line stays part of the cell
    // "c"; lines ending in CR LF and in LF both read.
    file.write("\xEF\xBB\xBF"
               "a;b\r\n\xEF\xBB\xBF"
               "c;d\n");
    file.close();

    EXPECT_EQ(GridTextFile::Read(name, u';'),
        (std::vector<QStringList> { { QStringLiteral("a"), QStringLiteral("b") },
            { QStringLiteral("\uFEFFc"), QStringLiteral("d") } }));
}

TEST(SortKeys, shouldReadNumbersAsTheUserWritesThem)
{
    // The comma marks the decimals, a plus sign and spaces around are allowed, and groups may be
    // split by a space or a no-break space. A dot, two commas, a trailing minus, a lone minus and
    // empty text give no number.
    const std::pair<const char *, std::optional<double>> cases[] = { { "12,5", 12.5 }, { "-0,5", -0.5 },
        { "+3", 3.0 }, { "1 234,50", 1234.5 }, { "22\u00a0698,10", 22698.1 }, { " 7 ", 7.0 },
        { "abc", std::nullopt }, { "-", std::nullopt }, { "1,2,3", std::nullopt }, { "", std::nullopt },
        { "12.5", std::nullopt }, { "5-", std::nullopt } };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(SortKeys::ParseNumber(QString::fromUtf8(text)), value) << text;
}
