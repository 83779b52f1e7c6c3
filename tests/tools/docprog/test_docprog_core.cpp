/*
 * Unit tests for the docprog core: the document kind taken from the program file name, the data
 * file names each kind owns, option parsing from arguments and environment, the tab-separated
 * export line with its title and Windows-1250 encoding, and the reading of data tables. Most tests
 * call the pure functions with inline inputs and compare exact results. The table tests go
 * further: one loads the real demo folder given by MB_DEMO_DIR, and another writes a temporary
 * folder of good and broken rows and checks which positions survive and which file and line each
 * warning names.
 */
#include "tools/docprog/doc_kind.h"
#include "tools/docprog/doc_positions.h"
#include "tools/docprog/docprog_options.h"
#include "tools/docprog/export_lines.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// gtest prints std::string readably in failure messages but not QString, so every message goes
// through this.
std::string str(const QString &s)
{
    return s.toStdString();
}

// The cases show that only the last path component counts, with letter case ignored and an ".exe"
// suffix dropped: "/home/a.pz/zw" is ZW despite its folder, while "pz2" and a path ending in "/"
// give no kind.
TEST(DocKindNames, shouldTakeTheKindFromTheProgramFileName)
{
    const struct
    {
        QString path;
        std::optional<DocumentKind> kind;
    } cases[] = {
        { u"pz"_s, DocumentKind::PZ },
        { u"/opt/app/RW"_s, DocumentKind::RW },
        { u"/opt/app/zw.exe"_s, DocumentKind::ZW },
        { u"./Pz.EXE"_s, DocumentKind::PZ },
        { u"/home/a.pz/zw"_s, DocumentKind::ZW },
        { u"docprog"_s, std::nullopt },
        { u"pz2"_s, std::nullopt },
        { u"/opt/pz/"_s, std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(kindFromProgramName(c.path), c.kind) << str(c.path);
}

TEST(DocKindNames, shouldOwnTheFifteenDataFilesOfTheArchiveBetweenThem)
{
    // The owned names must equal this set exactly, so no kind may lack one of its files or bring
    // one that is not in the archive.
    const QSet<QString> archived { u"dane_pz.tbl"_s, u"dane_rw.tbl"_s, u"dane_zw.tbl"_s, u"dlakogo_pz.tbl"_s,
        u"dlakogo_rw.tbl"_s, u"dlakogo_zw.tbl"_s, u"materialy_pz.tbl"_s, u"materialy_rw.tbl"_s,
        u"materialy_zw.tbl"_s, u"pz.tbl"_s, u"rw.tbl"_s, u"zw.tbl"_s, u"skad_pz.tbl"_s, u"skad_rw.tbl"_s,
        u"skad_zw.tbl"_s };
    QSet<QString> owned;
    for (const DocumentKind kind : kDocumentKinds) {
        const DataFileNames f = dataFileNames(kind);
        for (const QString &name : { f.documents, f.positions, f.materials, f.sources, f.destinations }) {
            // Each kind's files carry its lower-case title, e.g. "skad_zw.tbl" for ZW.
            EXPECT_TRUE(name.contains(documentTitle(kind).toLower())) << str(name);
            owned.insert(name);
        }
    }
    EXPECT_EQ(owned, archived);
}

// One parse scenario; an empty expected value means parsing must fail and give an error text.
struct OptionsCase
{
    const char *name;
    QString program;
    QStringList arguments;
    QList<std::pair<QString, QString>> environment;
    // Expected: kind, mode, exportMs, openDelayMs, ignoreClose, noWindow, lifetimeMs; or an error.
    std::optional<DocProgOptions> expected;
};

// The defaults are what parsing gives when no switch is set, as the "embedded" case shows, with a
// lifetime of -1.
DocProgOptions options(DocumentKind kind, DocMode mode, int exportMs = 0, int openDelayMs = 0,
    bool ignoreClose = false, bool noWindow = false, int lifetimeMs = -1)
{
    return { kind, mode, exportMs, openDelayMs, ignoreClose, noWindow, lifetimeMs };
}

TEST(DocProgOptionsParsing, shouldReadTheModeAndTheTestSwitches)
{
    const QString pz = u"/app/pz"_s;
    // Environment values are comma lists: "PZ=100, 4000" gives PZ 100 whichever item comes first,
    // "RW=100" leaves PZ at its default, a bare kind name such as "zw" turns a flag on for that
    // kind only, and any command-line switch beats the environment.
    const OptionsCase cases[] = {
        { "embedded", pz, { u"embedded"_s }, {}, options(DocumentKind::PZ, DocMode::Embedded) },
        { "export", u"/app/rw"_s, { u"export"_s }, {}, options(DocumentKind::RW, DocMode::Export) },
        { "no mode word opens the list", u"zw"_s, {}, {}, options(DocumentKind::ZW, DocMode::Embedded) },
        { "arguments", pz,
            { u"export"_s, u"--export-ms=2500"_s, u"--open-delay-ms=300"_s, u"--ignore-close"_s,
                u"--no-window"_s, u"--lifetime-ms=9000"_s },
            {}, options(DocumentKind::PZ, DocMode::Export, 2500, 300, true, true, 9000) },
        { "kind given outright", u"/build/docprog"_s, { u"--kind=zw"_s, u"export"_s }, {},
            options(DocumentKind::ZW, DocMode::Export) },
        { "environment for every kind", pz, { u"export"_s },
            { { u"MB_DOCPROG_EXPORT_MS"_s, u"4000"_s }, { u"MB_DOCPROG_IGNORE_CLOSE"_s, u"1"_s } },
            options(DocumentKind::PZ, DocMode::Export, 4000, 0, true) },
        { "own value beats the common one, in any order", pz, { u"export"_s },
            { { u"MB_DOCPROG_EXPORT_MS"_s, u"PZ=100, 4000"_s } },
            options(DocumentKind::PZ, DocMode::Export, 100) },
        { "another kind's value does not apply", pz, { u"export"_s },
            { { u"MB_DOCPROG_EXPORT_MS"_s, u"RW=100"_s }, { u"MB_DOCPROG_NO_WINDOW"_s, u"RW,ZW"_s } },
            options(DocumentKind::PZ, DocMode::Export) },
        { "a bare kind name turns a switch on for it", u"/app/zw"_s, {},
            { { u"MB_DOCPROG_NO_WINDOW"_s, u"RW,zw"_s } },
            options(DocumentKind::ZW, DocMode::Embedded, 0, 0, false, true) },
        { "an argument beats the environment", pz, { u"export"_s, u"--export-ms=5"_s },
            { { u"MB_DOCPROG_EXPORT_MS"_s, u"4000"_s } }, options(DocumentKind::PZ, DocMode::Export, 5) },
        { "unknown program name", u"/build/docprog"_s, { u"export"_s }, {}, std::nullopt },
        { "unknown kind", pz, { u"--kind=XX"_s }, {}, std::nullopt },
        { "unknown word", pz, { u"eksport"_s }, {}, std::nullopt },
        { "two mode words", pz, { u"export"_s, u"embedded"_s }, {}, std::nullopt },
        { "negative milliseconds", pz, { u"--export-ms=-1"_s }, {}, std::nullopt },
        { "bad environment number", pz, {}, { { u"MB_DOCPROG_LIFETIME_MS"_s, u"soon"_s } }, std::nullopt },
        { "bad environment flag", pz, {}, { { u"MB_DOCPROG_IGNORE_CLOSE"_s, u"maybe"_s } }, std::nullopt },
    };
    for (const OptionsCase &c : cases) {
        QProcessEnvironment env;
        for (const auto &[name, value] : c.environment)
            env.insert(name, value);
        // The environment is built from the case alone, not from the system, so variables set
        // where the tests run cannot change the outcome.
        const ParsedOptions parsed = parseDocProgOptions(c.arguments, c.program, env);
        // ASSERT stops the loop before *parsed.options is read when a value was expected but none
        // came; the error text is printed to show why.
        ASSERT_EQ(parsed.options.has_value(), c.expected.has_value()) << c.name << ": " << str(parsed.error);
        if (!c.expected) {
            EXPECT_FALSE(parsed.error.isEmpty()) << c.name;
            continue;
        }
        // Each field is compared on its own so a failure names the field and the case.
        const DocProgOptions &got = *parsed.options;
        const DocProgOptions &want = *c.expected;
        EXPECT_EQ(got.kind, want.kind) << c.name;
        EXPECT_EQ(got.mode, want.mode) << c.name;
        EXPECT_EQ(got.exportMs, want.exportMs) << c.name;
        EXPECT_EQ(got.openDelayMs, want.openDelayMs) << c.name;
        EXPECT_EQ(got.ignoreClose, want.ignoreClose) << c.name;
        EXPECT_EQ(got.noWindow, want.noWindow) << c.name;
        EXPECT_EQ(got.lifetimeMs, want.lifetimeMs) << c.name;
    }
}

// The name holds a TAB, the date is a leap day and the texts are non-ASCII, so one line tests
// field escaping, date format and encoding together.
DocPosition samplePosition()
{
    DocPosition p;
    p.przeznaczenie = u"ściany"_s;
    p.nrDokumentu = u"12/24"_s;
    p.pozycja = u"3"_s;
    p.dataDokumentu = QDate(2024, 2, 29);
    p.indeks = u"CEG-PELNA"_s;
    p.nazwa = u"Cegła pełna\tklinkierowa"_s;
    p.jm = u"szt"_s;
    p.cena = 2.35;
    p.ilosc = 1200;
    p.wartosc = 2820;
    p.dostawcaOdbiorca = u"Brygada murarzy"_s;
    p.pobralZwrocil = u"Łukasz Wójcik"_s;
    p.budowa = u"Hala Łódź-Widzew"_s;
    return p;
}

TEST(ExportLines, shouldWriteTheNineteenTabSeparatedFields)
{
    // 7 is the running number and becomes the first field.
    const QString line = exportLine(7, DocumentKind::RW, samplePosition());

    // A TAB inside a text would shift every later field; it becomes a blank.
    EXPECT_EQ(str(line),
        str(u"7\tściany\tRW\t12/24\t3\t2024-02-29\t\t\tCEG-PELNA\tCegła pełna "
            u"klinkierowa\tszt\t2.35\t1200.000\t2820.00"
            "\tBrygada murarzy\t\t\tŁukasz Wójcik\tHala Łódź-Widzew"_s));
    // Nineteen fields means eighteen tabs, none of them from the name.
    EXPECT_EQ(line.split(u'\t').size(), 19);
}

TEST(ExportLines, shouldEncodeInWindows1250WithCrLf)
{
    // Every letter must come out as one byte, with CR LF added at the end; the bytes are compared
    // exactly.
    const QByteArray bytes = encodeExportLine(u"Łódź Żółć ąęśń"_s);
    EXPECT_EQ(bytes,
        QByteArray("\xA3\xF3"
                   "d\x9F \xAF\xF3\xB3\xE6 \xB9\xEA\x9C\xF1\r\n"));
}

TEST(ExportLines, shouldStartWithATitleThatNoReaderTakesForALine)
{
    // The minutes are zero-padded, 8:05 giving "08:05".
    const QString title = exportTitleLine(DocumentKind::ZW, QDateTime(QDate(2024, 5, 1), QTime(8, 5)));
    EXPECT_EQ(str(title), str(u"Eksport dokumentów ZW z dnia 2024-05-01 08:05"_s));
    // With no tab and no leading digit, a reader that looks for a running number followed by tabs
    // cannot take the title for a position.
    EXPECT_FALSE(title.contains(u'\t'));
    EXPECT_FALSE(title.at(0).isDigit());
}

TEST(DataTables, shouldSkipCommentsAndBlankLinesAndKeepLineNumbers)
{
    const std::vector<TableRow> rows
        = parseTable("# naglowek\r\n1\tCement\r\n\r\n   \n2\t\xC5\x81opata\t\n#x\n3");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].line, 2);
    EXPECT_EQ(rows[0].fields, (QStringList { u"1"_s, u"Cement"_s }));
    EXPECT_EQ(rows[1].line, 5);
    EXPECT_EQ(rows[1].fields, (QStringList { u"2"_s, u"Łopata"_s, QString() }));
    EXPECT_EQ(rows[2].line, 7);
}

// Unlike the demo counter in the run tests, this count uses parseTable itself, so it skips exactly
// the lines the loader skips; -1 for an unreadable file cannot match any load.
int dataLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(parseTable(file.readAll()).size());
}

// Every non-comment row of each demo positions file must load without warnings and with its joined
// data filled in.
TEST(DataTables, shouldReadEveryPositionOfTheDemoDocuments)
{
    const QString demo = QStringLiteral(MB_DEMO_DIR);
    for (const DocumentKind kind : kDocumentKinds) {
        const LoadedDocuments loaded = loadDocuments(demo, kind);
        EXPECT_TRUE(loaded.warnings.isEmpty()) << str(loaded.warnings.join(u'\n'));
        EXPECT_EQ(
            int(loaded.positions.size()), dataLines(QDir(demo).filePath(dataFileNames(kind).positions)));
        EXPECT_GE(loaded.positions.size(), 5u);
        for (const DocPosition &p : loaded.positions) {
            EXPECT_TRUE(p.dataDokumentu.isValid());
            EXPECT_FALSE(p.nazwa.isEmpty());
            EXPECT_FALSE(p.budowa.isEmpty());
            EXPECT_FALSE(p.dostawcaOdbiorca.isEmpty());
            // The value must equal price times quantity rounded to cents, e.g. 2.35 × 1200 =
            // 2820.00.
            EXPECT_DOUBLE_EQ(p.wartosc, std::round(p.cena * p.ilosc * 100) / 100);
        }
    }
}

// The ASSERT here leaves only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(DataTables, shouldSkipLinesThatCannotBeUsedAndSayWhere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(u"materialy_zw.tbl"_s), "M1\tWiadro\tszt\t12.50\nM2\tZepsuty\tszt\tdrogo\n");
    writeFile(dir.filePath(u"skad_zw.tbl"_s), "1\tBrygada A\n");
    writeFile(dir.filePath(u"dlakogo_zw.tbl"_s), "1\tBudowa B\n");
    writeFile(dir.filePath(u"zw.tbl"_s),
        "1/24\t2024-03-01\t1\t1\tJan\t\t\tzwrot\n"
        "2/24\t2024-02-30\t1\t1\tJan\t\t\tzwrot\n"
        "3/24\t2024-03-02\t9\t1\tJan\t\t\tzwrot\n"
        "4/24\t2024-03-03\n");
    writeFile(dir.filePath(u"dane_zw.tbl"_s),
        "1/24\t1\tM1\t2\t\n"
        "1/24\t2\tM1\t3\t11.00\n"
        "1/24\t3\tM9\t1\n"
        "1/24\t4\tM1\tdwa\n"
        "7/24\t1\tM1\t1\n"
        "3/24\t1\tM1\t1\n");

    const LoadedDocuments loaded = loadDocuments(dir.path(), DocumentKind::ZW);

    ASSERT_EQ(loaded.positions.size(), 3u);
    // With no price of its own the position takes M1's 12.50 and is worth 2 × 12.50 = 25.00.
    EXPECT_DOUBLE_EQ(loaded.positions[0].cena, 12.50) << "no price: the material's own";
    EXPECT_DOUBLE_EQ(loaded.positions[0].wartosc, 25.00);
    EXPECT_DOUBLE_EQ(loaded.positions[1].cena, 11.00);
    EXPECT_EQ(loaded.positions[1].budowa, u"Budowa B"_s);
    // Document 3/24 stays despite its warning; only its counterparty is left empty.
    EXPECT_EQ(loaded.positions[2].nrDokumentu, u"3/24"_s);
    EXPECT_TRUE(loaded.positions[2].dostawcaOdbiorca.isEmpty()) << "unknown source 9";

    // Each warning begins "file:line:"; the count check shows that the loaded 3/24 row of
    // dane_zw.tbl brings no warning of its own.
    const QStringList expectedWarnings {
        u"materialy_zw.tbl:2:"_s,
        u"zw.tbl:2:"_s,
        u"zw.tbl:3:"_s,
        u"zw.tbl:4:"_s,
        u"dane_zw.tbl:3:"_s,
        u"dane_zw.tbl:4:"_s,
        u"dane_zw.tbl:5:"_s,
    };
    EXPECT_EQ(loaded.warnings.size(), expectedWarnings.size()) << str(loaded.warnings.join(u'\n'));
    for (const QString &where : expectedWarnings) {
        // Counting each prefix rather than testing for presence catches a line reported twice.
        const auto count = std::count_if(loaded.warnings.cbegin(), loaded.warnings.cend(),
            [&where](const QString &warning) { return warning.startsWith(where); });
        EXPECT_EQ(count, 1) << str(where) << " in:\n" << str(loaded.warnings.join(u'\n'));
    }
}

// Missing data files are not an error: an empty folder gives no positions and no warnings.
TEST(DataTables, shouldGiveNoDocumentsWithoutDataFiles)
{
    QTemporaryDir dir;
    const LoadedDocuments loaded = loadDocuments(dir.path(), DocumentKind::PZ);
    EXPECT_TRUE(loaded.positions.empty());
    EXPECT_TRUE(loaded.warnings.isEmpty());
}

} // namespace
