/*
 * Checks the minibrevik-baza command-line tool in two ways. The option parser, the --where parser
 * and the step that turns a view into options are called directly. The built executable (BAZA_EXE)
 * is started with a fixed locale, and its standard output, standard error, exit code and written
 * files are compared against expected values. Exit code 0 is expected on success, 1 when data or a
 * file cannot be read or written, and 2 for a usage error. Helpers turn each export format (tab
 * text, CSV, SYLK, HTML and, through LibreOffice Calc, XLSX) back into rows of cells, so one set
 * of checks can compare any format with the plain tab-separated table, while PDF and workbook
 * contents are read with pdftotext, pdfinfo and unzip.
 */
#include "base_window/columns.h"
#include "base_window/saved_view_file.h"
#include "base_window/saved_view_store.h"
#include "common/libreoffice.h"
#include "common/qt_print.h"
#include "data/codepage.h"
#include "data/date_utils.h"
#include "tools/baza/baza_options.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The outcome of one run of the tool. code stays -1 unless the process exited normally, so a crash
// or a kill by a signal can never match an expected 0, 1 or 2.
struct ToolRun
{
    int code = -1;
    // Both streams are decoded as UTF-8. Where the exact bytes matter, such as an XLSX on standard
    // output or the CSV byte-order mark, the tests read a QProcess directly instead.
    QString out;
    QString err;
};

// Runs the built tool with a fixed locale (and a settings folder of its own).
ToolRun baza(
    const QStringList &arguments, const QByteArray &locale = "pl_PL.UTF-8", const QString &configHome = {})
{
    // Starts from the test's own environment, so PATH and the rest are kept. Only LC_ALL, which
    // overrides every other locale variable, and optionally XDG_CONFIG_HOME are replaced. The
    // locale decides the decimal mark in the tool's numbers: "pl_PL.UTF-8" gives "97 688,58" and
    // "C" gives "97 688.58", as the summary checks compare.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    // Without a folder of its own, the tool reads whatever settings the test environment points
    // to. The tests of saved views therefore pass a temporary folder here.
    if (!configHome.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BAZA_EXE), arguments);
    // The result of the wait is not checked; the run's fields are filled from whatever the process
    // has reported by then.
    p.waitForFinished(60000);
    // exitCode() only has a meaning after a normal exit, hence the -1 otherwise.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

// Builds the path of a demo export in the DEMO_EXPORTS folder, with the kind as the file
// extension, so demo("rw") gives ".../baza_materialow.rw".
QString demo(const char *kind)
{
    return QStringLiteral(DEMO_EXPORTS "/baza_materialow.") + QLatin1String(kind);
}

// The three demo exports together. The caption "PZ, RW, ZW", the 37 rows and the total 97 688,58
// checked below all come from this set, read in this order.
const QStringList kDemo = { demo("pz"), demo("rw"), demo("zw") };

// The workbook's first sheet as Calc reads it, tab-separated; empty after a failure,
// which is reported.
QString calcSheetText(const QString &book, const QString &folder)
{
    // libreoffice::convert returns the path of the written text file, or an empty path with the
    // reason in error. The filter string is passed to Calc as it stands.
    QString error;
    const QString csv = libreoffice::convert(book,
        QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,1033,false,false,false"), folder, error);
    QFile f(csv);
    // An empty path means the conversion failed, and a path that cannot be opened is reported the
    // same way. The failure is non-fatal, so callers get an empty text and fail on their own
    // row-count checks rather than stopping here.
    if (csv.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "Calc did not read " << qPrintable(book) << ": " << qPrintable(error);
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(BazaOptions, parsesFiltersSortAndOutput)
{
    // Gives one option of each shape: a value with Polish letters, a bare flag, --word with an
    // empty value, an ISO date, a sort key, the separator written as a backslash and a t, a flag
    // that turns titles off, and two plain file names at the end.
    const BazaParseResult r = parseBazaArguments({ QStringLiteral("--supplier"), QStringLiteral("Łódź"),
        QStringLiteral("--not-supplier"), QStringLiteral("--word"), QString(), QStringLiteral("--from"),
        QStringLiteral("2003-03-01"), QStringLiteral("--by-ext-date"), QStringLiteral("--sort"),
        QStringLiteral("data-faktury"), QStringLiteral("--separator"), QStringLiteral("\\t"),
        QStringLiteral("--no-titles"), QStringLiteral("a.pz"), QStringLiteral("b.rw") });
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    const BazaOptions &o = r.options;
    EXPECT_EQ(o.files, (QStringList { QStringLiteral("a.pz"), QStringLiteral("b.rw") }));
    EXPECT_TRUE(o.filters.supplierChecked);
    EXPECT_EQ(o.filters.supplierText, QStringLiteral("Łódź"));
    EXPECT_TRUE(o.filters.notSupplier);
    EXPECT_FALSE(o.filters.wordChecked) << "an empty text is off";
    EXPECT_TRUE(o.filters.dateFromChecked);
    EXPECT_EQ(o.filters.dateFrom, QDate(2003, 3, 1));
    EXPECT_TRUE(o.filters.byExtDocDate);
    // The sort key "data-faktury" selects SortOrder::WgDatyFaktury.
    EXPECT_EQ(o.sortOrder, SortOrder::WgDatyFaktury);
    // The two characters backslash and t, given on the command line, become one tab character.
    EXPECT_EQ(o.separator, QLatin1Char('\t'));
    EXPECT_FALSE(o.withTitles);
}

TEST(BazaOptions, usageErrors)
{
    // Each of these lists must give an error: no arguments at all, an unknown sort key, an unknown
    // format, a date not in ISO form, a separator of two characters, an unknown option, and an
    // option that needs a value but comes last.
    const QList<QStringList> bad = {
        {},
        { QStringLiteral("--sort"), QStringLiteral("wg-lp"), QStringLiteral("a") },
        { QStringLiteral("--format"), QStringLiteral("xls"), QStringLiteral("a") },
        { QStringLiteral("--from"), QStringLiteral("1.3.2003"), QStringLiteral("a") },
        { QStringLiteral("--separator"), QStringLiteral(";;"), QStringLiteral("a") },
        { QStringLiteral("--bogus"), QStringLiteral("a") },
        { QStringLiteral("a"), QStringLiteral("--site") },
    };
    for (const QStringList &args : bad)
        EXPECT_FALSE(parseBazaArguments(args).error.isEmpty()) << qPrintable(args.join(QLatin1Char(' ')));
    // --help alone is no error, even though it names no file.
    EXPECT_TRUE(parseBazaArguments({ QStringLiteral("--help") }).error.isEmpty());
}

// The table the completion is written from and the parser agree: every option in it is
// taken, every choice it lists is accepted, and the help names every option.
TEST(BazaOptions, theOptionTableIsWhatTheParserTakes)
{
    // The help text is read once. Every option name in the table must occur in it, and every
    // option-like word in it must be in the table.
    const QString help = bazaHelpText();
    for (const CommandLineOption &option : bazaOptionTable()) {
        const std::string name = option.name.toStdString();
        EXPECT_TRUE(help.contains(option.name)) << name;
        QStringList values = option.choices;
        // Picks values the parser must accept for each kind of value: nothing for a flag, a text
        // of the right shape, an output name for a file or folder, and every listed choice for a
        // choice.
        switch (option.value) {
        case CommandLineOption::Value::None:
            values = { QString() };
            break;
        case CommandLineOption::Value::Text:
            // --from and --to need an ISO date and --where needs a column name before "=", so
            // these options get values of that shape; every other text option takes ";".
            values = { option.name == QLatin1String("--from") || option.name == QLatin1String("--to")
                    ? QStringLiteral("2024-01-31")
                    : option.name == QLatin1String("--where") ? QStringLiteral("jm=;")
                                                              : QStringLiteral(";") };
            break;
        case CommandLineOption::Value::File:
        case CommandLineOption::Value::Folder:
            values = { QStringLiteral("wynik") };
            break;
        case CommandLineOption::Value::Choice:
            // ASSERT_FALSE inside the loop ends the whole test at the first choice option that
            // lists no choices.
            ASSERT_FALSE(values.isEmpty()) << name;
            // Anything else is refused.
            EXPECT_FALSE(parseBazaArguments({ option.name, QStringLiteral("żaden"), QStringLiteral("a") })
                             .error.isEmpty())
                << name;
            break;
        }
        for (const QString &value : values) {
            QStringList arguments { option.name };
            if (option.value != CommandLineOption::Value::None)
                arguments << value;
            // "-o wynik" and an input file are added so that options which need an output file,
            // such as --format pdf, are accepted, and the parser's need for at least one input is
            // met.
            arguments << QStringLiteral("-o") << QStringLiteral("wynik") << QStringLiteral("a.pz");
            const BazaParseResult r = parseBazaArguments(arguments);
            EXPECT_TRUE(r.error.isEmpty())
                << qPrintable(arguments.join(QLatin1Char(' '))) << ": " << qPrintable(r.error);
        }
    }
    // Every option the help names is in the table.
    static const QRegularExpression word(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    QStringList inTable;
    for (const CommandLineOption &option : bazaOptionTable())
        inTable << option.name;
    // Each match is a word starting with one or two dashes. The look-behind keeps dashes inside
    // words, as in "minibrevik-baza" or the second half of "--not-word", from being taken as
    // options. A help line naming an option the parser lacks fails here, including short options
    // such as "-o".
    for (auto match = word.globalMatch(help); match.hasNext();) {
        const QString named = match.next().captured(1);
        EXPECT_TRUE(inTable.contains(named)) << named.toStdString();
    }
}

TEST(BazaTool, printsItsVersion)
{
    const ToolRun r = baza({ QStringLiteral("--version") });
    EXPECT_EQ(r.code, 0);
    // MB_PROJECT_VERSION is a string literal that the compiler joins to the text, so the expected
    // line follows the built version.
    EXPECT_EQ(r.out, QStringLiteral("minibrevik-baza (mini Brevik) " MB_PROJECT_VERSION "\n"));
}

TEST(BazaTool, printsTheDemoBaseWithLocaleNumbersAndSummary)
{
    const ToolRun table = baza(kDemo);
    ASSERT_EQ(table.code, 0) << qPrintable(table.err);
    // The text table ends its lines with CR LF; splitting drops the empty piece after the last
    // one.
    const QStringList lines = table.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One title line, the 37 positions of the three exports, and one line of sums.
    ASSERT_EQ(lines.size(), 1 + 37 + 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("ID\tBudowa\tPrzezn.\tIndeks\tDok.")));
    // The sum line leaves its first three cells empty and puts "SUMA:" in the fourth.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("\t\t\tSUMA:")));
    EXPECT_TRUE(table.err.isEmpty()) << qPrintable(table.err);

    // With --summary, the caption, the row count and the total go to standard error in place of
    // the table on standard output.
    const ToolRun pl = baza(QStringList { QStringLiteral("--summary") } + kDemo);
    ASSERT_EQ(pl.code, 0) << qPrintable(pl.err);
    EXPECT_TRUE(pl.out.isEmpty()) << "the summary stands in for the table";
    EXPECT_EQ(pl.err,
        QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 25.4.2003)\nWierszy: 37\nRAZEM: 97 688,58\n"));

    // Under the C locale only the decimal mark changes; the space between thousands stays.
    const ToolRun c = baza(QStringList { QStringLiteral("--summary") } + kDemo, "C");
    EXPECT_TRUE(c.err.endsWith(QStringLiteral("RAZEM: 97 688.58\n"))) << qPrintable(c.err);

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("baza.txt"));
    // With --summary and -o together, the summary still goes to standard error and the table goes
    // to the file.
    const ToolRun both = baza(QStringList { QStringLiteral("--summary"), QStringLiteral("-o"), out } + kDemo);
    EXPECT_EQ(both.err, pl.err);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), table.out) << "with -o the table goes to the file as well";
}

TEST(BazaTool, siteFilterAndSortChangeTheRows)
{
    // Chooses one site, sorts by name, and keeps only rows without the word "cegla", since
    // --not-word turns the word filter round.
    const QStringList arguments = QStringList { QStringLiteral("--site"), QStringLiteral("Most na Wiśle"),
        QStringLiteral("--sort"), QStringLiteral("nazwa"), QStringLiteral("--word"), QStringLiteral("cegla"),
        QStringLiteral("--not-word") }
        + kDemo;
    const ToolRun r = baza(arguments);
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.first().contains(QStringLiteral("Budowa"))) << "one site chosen: no site column";
    // The word, given without Polish letters, still removes the rows that show "Cegła".
    EXPECT_FALSE(r.out.contains(QStringLiteral("Cegła")));
    QStringList names;
    // Skips the title line and the sum line. Index 9 is the cell the names are taken from in this
    // layout, where the site column is gone.
    for (int i = 1; i < lines.size() - 1; ++i)
        names << lines[i].split(QLatin1Char('\t')).at(9);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(names, sorted);
    const ToolRun summary = baza(QStringList { QStringLiteral("--summary") } + arguments);
    // The summary of the same arguments counts the rows the table shows: all lines less the title
    // and the sum line.
    EXPECT_TRUE(summary.err.contains(QStringLiteral("Wierszy: %1\n").arg(lines.size() - 2)))
        << qPrintable(summary.err);
}

TEST(BazaTool, formatsAndOutputFile)
{
    QTemporaryDir dir;
    const QString slk = dir.filePath(QStringLiteral("baza.slk"));
    // --format slk with -o writes only the file and leaves standard output empty. Only the ZW
    // export is read here.
    const ToolRun r = baza(QStringList {
        QStringLiteral("--format"), QStringLiteral("slk"), QStringLiteral("-o"), slk, demo("zw") });
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.isEmpty());
    QFile f(slk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file must begin with the SYLK ID record, then the B record with the sheet's bounds (18
    // columns and 7 rows for this export), then a format record, then the title cell "ID" as a
    // quoted string.
    EXPECT_TRUE(bytes.startsWith("ID;PMiniBrevik\r\nB;X18;Y7\r\nF;W1 1 4\r\nC;X1;Y1;K\"ID\"\r\n"))
        << bytes.left(80).constData();
    // The last record is "E", the SYLK end record, followed by CR LF.
    EXPECT_TRUE(bytes.endsWith("\r\nE\r\n"));

    const ToolRun html = baza(
        { QStringLiteral("--format"), QStringLiteral("html"), QStringLiteral("--no-titles"), demo("zw") });
    // With --no-titles, no colour #CCCCCC appears in the page, and a row still opens with the
    // first position's "1." cell.
    EXPECT_FALSE(html.out.contains(QStringLiteral("#CCCCCC")));
    EXPECT_TRUE(html.out.contains(QStringLiteral("<TR><TD>1.</TD>")));

    // --separator ";" replaces the tab between the cells of the text table.
    const ToolRun semi = baza({ QStringLiteral("--separator"), QStringLiteral(";"), demo("zw") });
    EXPECT_TRUE(semi.out.startsWith(QStringLiteral("ID;Budowa;Przezn.;Indeks;")))
        << qPrintable(semi.out.left(40));
}

TEST(BazaTool, exitCodesAndMessages)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("zly.pz")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Writes a one-line export whose twelfth field holds "12,50", a number the tool must refuse in
    // that place.
    bad.write("1\tx\tPZ\t1\t1\t2003-01-01\t\t\tI\tN\tkg\t12,50\t1\t1\n");
    bad.close();

    // A bad number is a data error: exit code 1, no table, and one error line naming the file, the
    // line ("wiersz 1") and the value.
    const ToolRun badNumber = baza({ bad.fileName() });
    EXPECT_EQ(badNumber.code, 1);
    EXPECT_TRUE(badNumber.out.isEmpty()) << "no table is written";
    EXPECT_TRUE(badNumber.err.contains(QStringLiteral("zly.pz"))
        && badNumber.err.contains(QStringLiteral("wiersz 1"))
        && badNumber.err.contains(QStringLiteral("12,50")))
        << qPrintable(badNumber.err);
    EXPECT_EQ(badNumber.err.count(QLatin1Char('\n')), 1);

    // An input file that does not exist is also exit code 1, and the message names it.
    const ToolRun missing = baza({ dir.filePath(QStringLiteral("brak.rw")) });
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("brak.rw")));

    // Usage errors exit with 2 and a one-line message pointing to --help. The cases are no file,
    // an unknown sort key, and a site that none of the files holds.
    for (const QStringList &args :
        { QStringList {}, QStringList { QStringLiteral("--sort"), QStringLiteral("x"), demo("pz") },
            QStringList { QStringLiteral("--site"), QStringLiteral("Nieznana"), demo("pz") } }) {
        const ToolRun usage = baza(args);
        EXPECT_EQ(usage.code, 2) << qPrintable(args.join(QLatin1Char(' ')));
        EXPECT_TRUE(usage.err.contains(QStringLiteral("--help"))) << qPrintable(usage.err);
        EXPECT_EQ(usage.err.count(QLatin1Char('\n')), 1);
    }

    // --help exits with 0 and writes the usage to standard output, not standard error.
    const ToolRun help = baza({ QStringLiteral("--help") });
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Użycie: minibrevik-baza")));
}

TEST(BazaTool, writesTheReportAsPdfWithoutADisplay)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("raport.pdf"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM removed, the tool must draw the PDF with
    // no windowing system to connect to.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BAZA_EXE),
        QStringList { QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("-o"), pdf } + kDemo);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    QProcess text;
    // -layout keeps each printed row of the page on one line, and "-" sends the text to standard
    // output.
    text.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 25.4.2003)")))
        << qPrintable(out.left(400));
    EXPECT_TRUE(out.contains(QStringLiteral("SUMA:")));
    EXPECT_TRUE(out.contains(QStringLiteral("Cegła pełna")));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    ASSERT_TRUE(info.waitForFinished(60000));
    // pdfinfo gives the page size in points, width first, so "842 x 595" is a page wider than it
    // is tall.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("842 x 595")))
        << "eighteen columns do not fit a portrait page";

    // Asking for PDF without -o is a usage error.
    EXPECT_EQ(baza({ QStringLiteral("--format"), QStringLiteral("pdf"), demo("pz") }).code, 2)
        << "pdf needs -o";
}

TEST(BazaTool, refusesToWriteOverAnInputFile)
{
    QTemporaryDir dir;
    // Makes a copy of the PZ export and a symbolic link to that copy. Each is then tried as the
    // output while the copy is also an input.
    const QString copy = dir.filePath(QStringLiteral("s.pz"));
    ASSERT_TRUE(QFile::copy(demo("pz"), copy));
    const QString link = dir.filePath(QStringLiteral("link.pz"));
    ASSERT_TRUE(QFile::link(copy, link));
    QFile original(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    for (const QString &output : { copy, link }) {
        // The link must be refused too, so a check on the names alone would not pass. Refusal
        // means exit code 2 and a one-line message.
        const ToolRun r = baza({ QStringLiteral("-o"), output, demo("rw"), copy });
        EXPECT_EQ(r.code, 2) << qPrintable(output);
        EXPECT_TRUE(r.err.contains(QStringLiteral("nie zostanie nadpisany"))) << qPrintable(r.err);
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1);
        QFile after(copy);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before) << "the export is left whole";
    }
}

TEST(BazaTool, aFailedWriteOfStandardOutputIsAnError)
{
    QProcess p;
    // /dev/full accepts no data: every write to it fails with "no space left on device". The tool
    // must report this, name standard output, and exit with 1.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(BAZA_EXE), kDemo);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("standardowego wyjścia"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("brak miejsca na dysku"))) << qPrintable(err);

    // A reader that closed the pipe early is reported the same way.
    QProcess early;
    // Three copies of the demo data make the table large enough that it may still be writing when
    // the channel is closed.
    early.start(QStringLiteral(BAZA_EXE), QStringList(kDemo) << kDemo << kDemo);
    ASSERT_TRUE(early.waitForStarted());
    // Closing the read channel closes the test's end of the pipe, so the tool's later writes fail.
    early.closeReadChannel(QProcess::StandardOutput);
    ASSERT_TRUE(early.waitForFinished(60000));
    if (early.exitCode() != 0) { // the whole table may fit the pipe before it is closed
        EXPECT_TRUE(QString::fromUtf8(early.readAllStandardError())
                        .contains(QStringLiteral("standardowego wyjścia")));
    }
    // The tool must not be killed by SIGPIPE: a normal exit is expected, whatever its code.
    EXPECT_EQ(early.exitStatus(), QProcess::NormalExit) << "no death by SIGPIPE";
}

TEST(BazaTool, readsAPipeAndWritesIntoAFifo)
{
    QFile pz(demo("pz"));
    ASSERT_TRUE(pz.open(QIODevice::ReadOnly));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
    p.setProcessEnvironment(env);
    // /dev/stdin names the pipe the test writes to, a file that can be read only once and not
    // sought in.
    p.start(QStringLiteral(BAZA_EXE), { QStringLiteral("--summary"), QStringLiteral("/dev/stdin") });
    ASSERT_TRUE(p.waitForStarted());
    p.write(pz.readAll());
    // Closing the write channel gives the tool end of file after the export's bytes.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(err);
    EXPECT_FALSE(err.contains(QStringLiteral("Wierszy: 0"))) << qPrintable(err);
    // The environment above sets the same locale as baza() does, so the two summaries can be
    // compared as text.
    EXPECT_EQ(err, baza({ QStringLiteral("--summary"), demo("pz") }).err) << "as the same data in a file";

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("potok"));
    // Makes a named pipe with mode 0600 inside the temporary folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for writing waits until someone opens it for reading. The reader therefore
    // runs on its own thread while baza() blocks in the test's thread.
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    const ToolRun r = baza({ QStringLiteral("-o"), fifo, demo("zw") });
    // The tool closing its output ends the reader's readAll(). Joining here makes received safe to
    // read.
    reader.join();
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    // What went through the FIFO must equal the plain table of the same export on standard output.
    EXPECT_EQ(QString::fromUtf8(received), baza({ demo("zw") }).out);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // The path must still be a FIFO after the run, so the tool must write into the path rather
    // than replace it with a new file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still a FIFO";
}

TEST(BazaTool, aFileNameNotValidInTheLocaleNamesItsFile)
{
    QTemporaryDir dir;
    // The file name ends in the byte 0xFF, which is never valid in UTF-8, so the name cannot be
    // turned into text in a UTF-8 locale.
    const QByteArray name = QFile::encodeName(dir.path()) + "/baza \xff.pz";
    QFile source(demo("pz"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray content = source.readAll();
    // POSIX open() takes the name's bytes as they are, with no recoding.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The write's result must equal the size, so a short write fails the test.
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);

    // QProcess would recode the name, so the tool is started with the bytes as they are.
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null and its standard error to the pipe's write
    // end. The child also drops the read end it inherits.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    char summary[] = "--summary";
    char exe[] = BAZA_EXE;
    char *argv[] = { exe, summary, const_cast<char *>(name.constData()), nullptr };
    pid_t pid = 0;
    // The child gets the test's own environment (environ), not the fixed locale that baza() sets.
    ASSERT_EQ(posix_spawn(&pid, exe, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    QByteArray messages;
    char buf[4096];
    // Reads until end of file or an error. All of standard error is drained before waitpid(), so a
    // child with much to say cannot block on a full pipe.
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
        messages.append(buf, n);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::unlink(name.constData());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << messages.constData();
    // A summary line with a count other than 0 shows the file was found and read under its raw
    // name.
    EXPECT_TRUE(messages.contains("Wierszy: ")) << messages.constData();
    EXPECT_FALSE(messages.contains("Wierszy: 0\n")) << messages.constData();
}

// ---- --group: the material summary in every format -------------------------------------

namespace {

// A locale number as the tool writes it ("1 234,50", "-2,000"), or as Calc writes it
// raw ("1234.5").
double number(QString text)
{
    text.remove(QLatin1Char(' '))
        .remove(QChar(0xA0))
        .remove(QChar(0x202F))
        .replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble();
}

QList<QStringList> split(const QString &text, QChar separator)
{
    // Splits lines at LF or CR LF and drops empty lines. Each line is cut at every separator with
    // no quoting rules, so a separator inside a quoted cell would split that cell.
    QList<QStringList> rows;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        rows << line.split(separator);
    return rows;
}

QList<QStringList> fromSylk(const QString &text)
{
    // Reads only C records with a quoted K value; other records and unquoted values are skipped. X
    // is the column and Y the row, both counted from 1, and rows and cells grow as needed. For
    // example, "C;X3;Y2;K\"a;;b\"" sets row 2, cell 3 to "a;b", with the doubled ";" unescaped.
    QList<QStringList> rows;
    static const QRegularExpression cell(QStringLiteral("^C;X(\\d+);Y(\\d+);K\"(.*)\"$"));
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const QRegularExpressionMatch m = cell.match(line);
        if (!m.hasMatch())
            continue;
        const int x = m.captured(1).toInt();
        const int y = m.captured(2).toInt();
        while (rows.size() < y)
            rows << QStringList();
        while (rows[y - 1].size() < x)
            rows[y - 1] << QString();
        rows[y - 1][x - 1] = m.captured(3).replace(QStringLiteral(";;"), QStringLiteral(";"));
    }
    return rows;
}

QList<QStringList> fromHtml(const QString &text)
{
    // Rows are <TR> tags with any attributes; cells are <TD> tags with none. "&nbsp;" becomes an
    // empty cell and "&amp;" an ampersand; other entities are kept. Without DotMatchesEverything,
    // "." stops at a line break, so a row split over several lines is not found.
    QList<QStringList> rows;
    static const QRegularExpression row(QStringLiteral("<TR[^>]*>(.*?)</TR>"));
    static const QRegularExpression cell(QStringLiteral("<TD>(.*?)</TD>"));
    for (auto r = row.globalMatch(text); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();) {
            QString t = c.next().captured(1);
            cells << (t == QLatin1String("&nbsp;") ? QString()
                                                   : t.replace(QStringLiteral("&amp;"), QStringLiteral("&")));
        }
        rows << cells;
    }
    return rows;
}

// Running sums for one material, which the grouped output is checked against.
struct Material
{
    double quantity = 0;
    double value = 0;
    int count = 0;
};

// The summary worked out from the position view the tool prints.
QMap<QString, Material> materialsOfPositions(const QStringList &extra)
{
    // Derives the expected material summary from the position table of the demo exports, run with
    // the extra options. Materials are keyed "Indeks|Nazwa|Jm", the same key the group rows are
    // checked under.
    const ToolRun positions = baza(extra + kDemo);
    const QList<QStringList> rows = split(positions.out, QLatin1Char('\t'));
    const QStringList titles = rows.value(0);
    const auto col = [&](const char *title) { return titles.indexOf(QString::fromUtf8(title)); };
    QMap<QString, Material> out;
    // Starts after the title line and stops before the sum line.
    for (qsizetype r = 1; r + 1 < rows.size(); ++r) {
        const QStringList &row = rows[r];
        Material &m = out[row[col("Indeks")] + u'|' + row[col("Nazwa")] + u'|' + row[col("Jm")]];
        m.quantity += number(row[col("Ilość")]);
        // The net value is the "Wartość" cell less the "-Wartość" cell. Either may be empty, which
        // number() reads as 0: "1 200,00" and "" give 1200, while "" and "350,00" give -350.
        m.value += number(row[col("Wartość")]) - number(row[col("-Wartość")]);
        ++m.count;
    }
    return out;
}

} // namespace

TEST(BazaTool, groupWritesOneRowPerMaterialInEveryFormat)
{
    const QStringList site { QStringLiteral("--site"), QStringLiteral("Most na Wiśle") };
    const QMap<QString, Material> expected = materialsOfPositions(site);
    // At least three materials, so a summary that merged rows would fail the row count.
    ASSERT_GE(expected.size(), 3);
    const ToolRun positions = baza(QStringList { QStringLiteral("--summary") } + site + kDemo);
    // The position total, taken as the text after "RAZEM: " on standard error, is what the group
    // total row must equal.
    const QString razem = positions.err.section(QStringLiteral("RAZEM: "), 1).trimmed();
    ASSERT_FALSE(razem.isEmpty()) << qPrintable(positions.err);
    QTemporaryDir dir;

    struct Format
    {
        const char *name;
        // Turns a run into rows of cells: from standard output for the text formats, from the
        // written file for XLSX.
        std::function<QList<QStringList>(const QString &out, const QString &file)> table;
    };
    const Format formats[] = {
        { "txt", [](const QString &out, const QString &) { return split(out, QLatin1Char('\t')); } },
        { "csv",
            [](const QString &out, const QString &) {
                // The decoder took the byte-order mark away; the bytes are checked below.
                QList<QStringList> rows
                    = split(out.startsWith(QChar(0xFEFF)) ? out.mid(1) : out, QLatin1Char(';'));
                // Numbers with a decimal comma are quoted.
                for (QStringList &row : rows) {
                    for (QString &cell : row) {
                        // Strips one pair of surrounding quotes from a cell, so "\"-2114,000\""
                        // reads as "-2114,000".
                        if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                            cell = cell.mid(1, cell.size() - 2);
                    }
                }
                return rows;
            } },
        { "slk", [](const QString &out, const QString &) { return fromSylk(out); } },
        { "html", [](const QString &out, const QString &) { return fromHtml(out); } },
        { "xlsx",
            [&dir](const QString &, const QString &file) {
                // Calc reads the workbook and writes its cells' values, tab-separated.
                QList<QStringList> rows = split(calcSheetText(file, dir.path()), QLatin1Char('\t'));
                for (QStringList &row : rows) {
                    for (QString &cell : row) {
                        if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                            cell = cell.mid(1, cell.size() - 2);
                    }
                }
                return rows;
            } },
    };
    for (const Format &format : formats) {
        SCOPED_TRACE(format.name);
        const QString file = dir.filePath(QStringLiteral("zestawienie.") + QLatin1String(format.name));
        // Only XLSX is written to a file here; the other formats are read from standard output.
        const bool toFile = qstrcmp(format.name, "xlsx") == 0;
        const ToolRun r = baza(
            QStringList { QStringLiteral("--group"), QStringLiteral("--format"), QLatin1String(format.name) }
            + (toFile ? QStringList { QStringLiteral("-o"), file } : QStringList()) + site + kDemo);
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        const QList<QStringList> rows = format.table(r.out, file);
        // One title row, one row per material, and one total row.
        ASSERT_EQ(rows.size(), expected.size() + 2) << qPrintable(r.out.left(300));
        // Only the first six titles are checked; the CSV row checked in the next test has further
        // columns after "Pozycji".
        EXPECT_EQ(rows[0].mid(0, 6),
            (QStringList { QStringLiteral("Indeks"), QStringLiteral("Nazwa"), QStringLiteral("Jm"),
                QStringLiteral("Ilość"), QStringLiteral("Wartość"), QStringLiteral("Pozycji") }));
        QSet<QString> seen;
        for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
            const QStringList &row = rows[i];
            const QString key = row.value(0) + u'|' + row.value(1) + u'|' + row.value(2);
            ASSERT_TRUE(expected.contains(key)) << qPrintable(key);
            EXPECT_FALSE(seen.contains(key)) << "one row per material";
            seen << key;
            // Quantities have three decimals and values two, so each may differ from the sum of
            // the rounded position cells only by rounding. Counts must match exactly.
            EXPECT_NEAR(number(row.value(3)), expected[key].quantity, 0.0006) << qPrintable(row.join(u'|'));
            EXPECT_NEAR(number(row.value(4)), expected[key].value, 0.006) << qPrintable(key);
            EXPECT_EQ(number(row.value(5)), expected[key].count);
        }
        const QStringList &totals = rows.constLast();
        // The total row carries "RAZEM:" in its name cell and the position total in its value
        // cell.
        EXPECT_EQ(totals.value(1), QStringLiteral("RAZEM:"));
        EXPECT_NEAR(number(totals.value(4)), number(razem), 0.006);
    }
}

TEST(BazaTool, groupNumbersAreWrittenLikeThePositionCells)
{
    const ToolRun txt = baza(QStringList { QStringLiteral("--group") } + kDemo);
    ASSERT_EQ(txt.code, 0) << qPrintable(txt.err);
    // In the text table a quantity has three decimals and no grouping, while a value is grouped by
    // thousands: "-2114,000" against "-2 351,54".
    EXPECT_TRUE(txt.out.contains(QStringLiteral("\nCEG-P\tCegła pełna\tszt\t-2114,000\t-2 351,54\t7\t")))
        << qPrintable(txt.out);
    // The total row has an empty index, "RAZEM:", an empty unit and quantity, the total value and
    // the count of 37 positions.
    EXPECT_TRUE(txt.out.contains(QStringLiteral("\n\tRAZEM:\t\t\t97 688,58\t37\t")));
    const ToolRun dot = baza(QStringList { QStringLiteral("--group") } + kDemo, "C");
    // Under the C locale the decimal mark turns to a dot and the grouping space stays.
    EXPECT_TRUE(dot.out.contains(QStringLiteral("\tszt\t-2114.000\t-2 351.54\t7\t")));

    // CSV: a byte-order mark, no digit grouping, the locale's decimal comma (quoted, as a
    // reader may split at commas too), ";" and CR LF.
    QProcess raw;
    // Read raw, so the byte-order mark is checked as its three UTF-8 bytes before any decoding.
    raw.start(QStringLiteral(BAZA_EXE),
        QStringList { QStringLiteral("--group"), QStringLiteral("--format"), QStringLiteral("csv") } + kDemo);
    ASSERT_TRUE(raw.waitForFinished(60000));
    EXPECT_TRUE(raw.readAllStandardOutput().startsWith("\xEF\xBB\xBFIndeks;Nazwa;Jm;Ilo"));
    const ToolRun csv = baza(
        QStringList { QStringLiteral("--group"), QStringLiteral("--format"), QStringLiteral("csv") } + kDemo);
    // In CSV, numbers with a decimal comma are quoted and have no grouping. The row goes on past
    // the count with three more quoted numbers.
    EXPECT_TRUE(csv.out.contains(QStringLiteral(
        "\r\nCEG-P;Cegła pełna;szt;\"-2114,000\";\"-2351,54\";7;\"200,000\";\"1851,000\";\"-4165,000\"\r\n")))
        << qPrintable(csv.out);

    // --summary stays: caption, row count and total.
    const ToolRun summary
        = baza(QStringList { QStringLiteral("--group"), QStringLiteral("--summary") } + kDemo);
    // --summary with --group writes the same caption, count and total as without --group, and no
    // table.
    EXPECT_TRUE(summary.out.isEmpty());
    EXPECT_EQ(summary.err,
        QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 25.4.2003)\nWierszy: 37\nRAZEM: 97 688,58\n"));
}

TEST(BazaTool, xlsxGoesToAFileOrToStandardOutput)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("baza.xlsx"));
    const ToolRun r
        = baza(QStringList { QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("-o"), file }
            + kDemo);
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray workbook = f.readAll();
    // A workbook starts with the four bytes of a ZIP member, as an XLSX file is a ZIP archive.
    EXPECT_TRUE(workbook.startsWith("PK\x03\x04"));

    QProcess p;
    p.start(
        QStringLiteral(BAZA_EXE), QStringList { QStringLiteral("--format"), QStringLiteral("xlsx") } + kDemo);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const QByteArray piped = p.readAllStandardOutput();
    EXPECT_TRUE(piped.startsWith("PK\x03\x04")) << "a workbook on standard output";
    // The sizes are compared within 64 bytes rather than exactly, so the two workbooks of the same
    // data need not be byte-equal.
    EXPECT_NEAR(double(piped.size()), double(workbook.size()), 64.0);
}

// The positions as a workbook, read back by Calc, hold the values of the text export:
// texts the same, numbers as numbers equal to the shown ones within their last decimal,
// dates as dates of the same day.
TEST(BazaTool, xlsxHoldsTheValuesOfTheTextExport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pozycje.xlsx"));
    ASSERT_EQ(
        baza(QStringList { QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("-o"), file }
            + kDemo)
            .code,
        0);
    // Calc's reading of the first sheet is compared cell by cell with the tab table of the same
    // exports.
    const QList<QStringList> calc = split(calcSheetText(file, dir.path()), QLatin1Char('\t'));
    const QList<QStringList> text = split(baza(kDemo).out, QLatin1Char('\t'));
    ASSERT_EQ(calc.size(), text.size());
    // Calc writes dates as MM/DD/YYYY, sometimes in quotes. They are rebuilt as the table's
    // D.M.YYYY without leading zeros, so "04/25/2003" becomes "25.4.2003".
    static const QRegularExpression usDate(QStringLiteral("^\"?(\\d\\d)/(\\d\\d)/(\\d{4})\"?$"));
    int numbers = 0;
    for (qsizetype r = 0; r < text.size(); ++r) {
        for (qsizetype c = 0; c < text[r].size(); ++c) {
            const QString shown = text[r][c];
            QString read = calc[r].value(c);
            if (const QRegularExpressionMatch date = usDate.match(read); date.hasMatch()) {
                read = QStringLiteral("%1.%2.%3")
                           .arg(date.captured(2).toInt())
                           .arg(date.captured(1).toInt())
                           .arg(date.captured(3));
                EXPECT_EQ(read, shown) << r << ',' << c;
            } else if (read.startsWith(u'"')) {
                ++numbers;
                EXPECT_NEAR(number(read.mid(1, read.size() - 2)), number(shown), 0.0051)
                    << r << ',' << c << ' ' << qPrintable(shown);
            } else {
                EXPECT_EQ(read, shown) << r << ',' << c;
            }
        }
    }
    // Counting the numeric cells shows that the quantities and values went into the workbook as
    // numbers, not as text.
    EXPECT_GT(numbers, 100) << "the quantities, prices and values are numbers";
}

// ---- --group with dimensions: subtotals and totals in every format ----------------------

TEST(BazaOptions, groupTakesDimensionsWhenTheyFollowAndAnOrder)
{
    // After --group, a word is taken as dimensions only when it is a list of dimension names;
    // "a.pz" stays a file. "=" joins the list to the option, and a single dimension leaves the
    // second place empty.
    const struct
    {
        QStringList args;
        std::optional<SummaryGrouping> grouping;
        QStringList files;
    } cases[] = {
        { { QStringLiteral("--group"), QStringLiteral("a.pz") }, std::nullopt, { QStringLiteral("a.pz") } },
        { { QStringLiteral("--group"), QStringLiteral("site,material"), QStringLiteral("a.pz") },
            SummaryGrouping { SummaryDimension::Site, SummaryDimension::Material },
            { QStringLiteral("a.pz") } },
        { { QStringLiteral("a.pz"), QStringLiteral("--group=ext-month") },
            SummaryGrouping { SummaryDimension::ExtMonth, std::nullopt }, { QStringLiteral("a.pz") } },
        { { QStringLiteral("--group"), QStringLiteral("kind"), QStringLiteral("b.rw") },
            SummaryGrouping { SummaryDimension::Kind, std::nullopt }, { QStringLiteral("b.rw") } },
    };
    for (const auto &c : cases) {
        const BazaParseResult r = parseBazaArguments(c.args);
        ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_TRUE(r.options.group);
        EXPECT_EQ(r.options.grouping, c.grouping) << qPrintable(c.args.join(u' '));
        EXPECT_EQ(r.options.files, c.files);
    }
    // "quantity-desc" splits into the order ByQuantity and the descending flag.
    const BazaParseResult ordered = parseBazaArguments(
        { QStringLiteral("--group-order"), QStringLiteral("quantity-desc"), QStringLiteral("a.pz") });
    EXPECT_EQ(ordered.options.groupOrder, SummaryRowOrder::ByQuantity);
    EXPECT_TRUE(ordered.options.groupDescending);
    // These are refused: the same dimension twice, a name not in the list, and three dimensions
    // where at most two are taken.
    for (const char *bad : { "--group=site,site", "--group=budowa", "--group=site,kind,month" })
        EXPECT_FALSE(parseBazaArguments({ QString::fromLatin1(bad), QStringLiteral("a.pz") }).error.isEmpty())
            << bad;
    EXPECT_FALSE(
        parseBazaArguments({ QStringLiteral("--group-order"), QStringLiteral("size"), QStringLiteral("a") })
            .error.isEmpty());
}

namespace {

// Positions of several sites, materials, kinds, partners and dates, tab-separated.
QString writeGeneratedExport(const QTemporaryDir &dir, int count)
{
    // Builds a made-up export of count positions in CP1250: a caption line, then tab-separated
    // fields on CR LF lines. The fixed seed (5) for std::mt19937 makes the file the same on every
    // run, so failures repeat.
    const char *sites[] = { "Most", "Droga", "Szkoła" };
    const char *kinds[] = { "PZ", "RW", "RW", "ZW", "NW" };
    const char *names[] = { "Cement", "Cegła pełna", "Piasek", "Żwir płukany" };
    const char *units[] = { "t", "szt", "kg", "t" };
    const char *suppliers[] = { "Skład", "Hurtownia Łódź", "Baza" };
    const char *takers[] = { "Jan", "Ewa", "Olek" };
    std::mt19937 rng(5);
    QString text = QStringLiteral("Zestawienie\r\n");
    for (int lp = 1; lp <= count; ++lp) {
        const int material = int(rng() % 4);
        // Dates spread over 400 days from 1 June 2002, so the month groups cross a year end.
        const QDate date = QDate(2002, 6, 1).addDays(int(rng() % 400));
        // Quantity and price are hundredths from 0 to 99.99; their product, the value, is printed
        // with two decimals.
        const double quantity = double(rng() % 10000) / 100.0;
        const double price = double(rng() % 10000) / 100.0;
        // "%3" appears twice. QString::arg fills every place of the lowest number, so the same
        // random number is both the document number and the one after "FV/".
        text += QStringLiteral(
            "%1\tcel\t%2\t%3\t1\t%4\t\t\tIX-%5\t%6\t%7\t%8\t%9\t%10\t%11\tFV/%3\t%12\t%13\t%14\r\n")
                    .arg(lp)
                    .arg(QString::fromUtf8(kinds[rng() % 5]))
                    .arg(rng() % 30)
                    .arg(date.toString(u"yyyy-MM-dd"))
                    .arg(material)
                    .arg(QString::fromUtf8(names[material]), QString::fromUtf8(units[material]))
                    .arg(price, 0, 'f', 2)
                    .arg(quantity, 0, 'f', 2)
                    .arg(price * quantity, 0, 'f', 2)
                    .arg(QString::fromUtf8(suppliers[rng() % 3]))
                    .arg(date.addDays(-int(rng() % 20)).toString(u"yyyy-MM-dd"))
                    .arg(QString::fromUtf8(takers[rng() % 3]), QString::fromUtf8(sites[rng() % 3]));
    }
    const QString path = dir.filePath(QStringLiteral("generated.pz"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The text is encoded with the program's cp1250 helper before it is written.
    f.write(cp1250::fromUnicode(text));
    return path;
}

} // namespace

TEST(BazaTool, groupByDimensionsSubtotalsAreTheirGroupsAndTheTotalIsThePositionViewsInEveryFormat)
{
    QTemporaryDir dir;
    // 600 positions give each group several rows.
    const QStringList files { writeGeneratedExport(dir, 600) };
    // Each grouping is paired with filters, so the totals are checked against filtered position
    // views: a site, a negated word, a date range, and a supplier given in lower case.
    const struct
    {
        const char *grouping;
        QStringList filters;
    } cases[] = {
        { "site,material", {} },
        { "month,kind", { QStringLiteral("--site"), QStringLiteral("Droga") } },
        { "supplier,taker",
            { QStringLiteral("--word"), QStringLiteral("ce"), QStringLiteral("--not-word") } },
        { "material,site",
            { QStringLiteral("--from"), QStringLiteral("2003-01-01"), QStringLiteral("--to"),
                QStringLiteral("2003-03-31") } },
        { "document,ext-month", { QStringLiteral("--supplier"), QStringLiteral("łódź") } },
    };
    const struct
    {
        const char *name;
        std::function<QList<QStringList>(const QString &out, const QString &file)> table;
    } formats[] = {
        { "txt", [](const QString &out, const QString &) { return split(out, QLatin1Char('\t')); } },
        { "csv",
            [](const QString &out, const QString &) {
                QList<QStringList> rows
                    = split(out.startsWith(QChar(0xFEFF)) ? out.mid(1) : out, QLatin1Char(';'));
                for (QStringList &row : rows) {
                    for (QString &cell : row) {
                        if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                            cell = cell.mid(1, cell.size() - 2);
                    }
                }
                return rows;
            } },
        { "slk", [](const QString &out, const QString &) { return fromSylk(out); } },
        { "html", [](const QString &out, const QString &) { return fromHtml(out); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.grouping);
        // The position summary gives the total and the row count that the grouped output must
        // reproduce.
        const ToolRun positions = baza(QStringList { QStringLiteral("--summary") } + c.filters + files);
        ASSERT_EQ(positions.code, 0) << qPrintable(positions.err);
        const double razem = number(positions.err.section(QStringLiteral("RAZEM: "), 1).trimmed());
        // Reads the number after "Wierszy: " up to the end of that line.
        const int shown = positions.err.section(QStringLiteral("Wierszy: "), 1).section(u'\n', 0, 0).toInt();
        ASSERT_GT(shown, 20) << qPrintable(positions.err);
        for (const auto &format : formats) {
            SCOPED_TRACE(format.name);
            const ToolRun r = baza(QStringList { QStringLiteral("--group"), QLatin1String(c.grouping),
                                       QStringLiteral("--format"), QLatin1String(format.name) }
                + c.filters + files);
            ASSERT_EQ(r.code, 0) << qPrintable(r.err);
            const QList<QStringList> rows = format.table(r.out, QString());
            // At least a title, one group row, its subtotal and the total.
            ASSERT_GE(rows.size(), 4);
            const QStringList &titles = rows[0];
            const qsizetype value = titles.indexOf(QStringLiteral("Wartość"));
            const qsizetype count = titles.indexOf(QStringLiteral("Pozycji"));
            // Value and count are found by their titles, since the dimension columns before them
            // change with the grouping.
            ASSERT_GT(value, 1);
            double groupValue = 0;
            int groupCount = 0;
            double subtotalValue = 0;
            int subtotals = 0;
            // Walks the rows between the titles and the grand total, summing value and count until
            // a "Razem:" row. That row must equal the sums, which then restart at zero.
            for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
                const QStringList &row = rows[i];
                if (row.contains(QStringLiteral("Razem:"))) {
                    EXPECT_NEAR(number(row.value(value)), groupValue, 0.006) << qPrintable(row.join(u'|'));
                    EXPECT_EQ(int(number(row.value(count))), groupCount) << qPrintable(row.join(u'|'));
                    subtotalValue += number(row.value(value));
                    ++subtotals;
                    groupValue = 0;
                    groupCount = 0;
                    continue;
                }
                // A group's rows and its subtotal share the first cell. A row whose successor
                // starts with another value would be a group left without its subtotal.
                EXPECT_EQ(row.value(0), rows[i + 1].value(0)) << "a group's rows end in its subtotal";
                groupValue += number(row.value(value));
                groupCount += int(number(row.value(count)));
            }
            EXPECT_GE(subtotals, 2);
            EXPECT_EQ(groupCount, 0) << "the last group has its subtotal";
            const QStringList &totals = rows.constLast();
            EXPECT_EQ(totals.contains(QStringLiteral("RAZEM:")), true) << qPrintable(totals.join(u'|'));
            EXPECT_NEAR(number(totals.value(value)), razem, 0.006);
            // The subtotals are rounded values, so their sum may stray from the grand total by
            // rounding, hence the wider tolerance of 0.05.
            EXPECT_NEAR(subtotalValue, razem, 0.05);
            EXPECT_EQ(int(number(totals.value(count))), shown);
        }
    }
}

TEST(BazaTool, groupByDimensionsWritesWorkbooksWithBoldSubtotalsAndReports)
{
    QTemporaryDir dir;
    // 200 generated positions, grouped by site and kind.
    const QStringList files { writeGeneratedExport(dir, 200) };
    const QString book = dir.filePath(QStringLiteral("zestawienie.xlsx"));
    const ToolRun xlsx
        = baza(QStringList { QStringLiteral("--group"), QStringLiteral("site,kind"),
                   QStringLiteral("--format"), QStringLiteral("xlsx"), QStringLiteral("-o"), book }
            + files);
    ASSERT_EQ(xlsx.code, 0) << qPrintable(xlsx.err);
    const QList<QStringList> calc = split(calcSheetText(book, dir.path()), QLatin1Char('\t'));
    const QList<QStringList> text
        = split(baza(QStringList { QStringLiteral("--group"), QStringLiteral("site,kind") } + files).out,
            QLatin1Char('\t'));
    // The workbook, as read by Calc, must have the text table's rows. Quoted cells are numbers
    // compared within rounding.
    ASSERT_EQ(calc.size(), text.size());
    for (qsizetype r = 0; r < text.size(); ++r) {
        for (qsizetype c = 0; c < text[r].size(); ++c) {
            QString read = calc[r].value(c);
            if (read.startsWith(u'"'))
                EXPECT_NEAR(number(read.mid(1, read.size() - 2)), number(text[r][c]), 0.0051)
                    << r << ',' << c;
            else
                EXPECT_EQ(read, text[r][c]) << r << ',' << c;
        }
    }
    // Subtotal rows are bold: the sheet's rows with "Razem:" use a bold format as the
    // totals row does.
    QProcess unzip;
    unzip.start(
        QStringLiteral("unzip"), { QStringLiteral("-p"), book, QStringLiteral("xl/worksheets/sheet1.xml") });
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    QProcess styles;
    styles.start(QStringLiteral("unzip"), { QStringLiteral("-p"), book, QStringLiteral("xl/styles.xml") });
    ASSERT_TRUE(styles.waitForFinished(30000));
    const QString stylesXml = QString::fromUtf8(styles.readAllStandardOutput());
    // Formats with a bold font, by their number in cellXfs.
    const QString fonts
        = stylesXml.section(QStringLiteral("<fonts"), 1).section(QStringLiteral("</fonts>"), 0, 0);
    QList<bool> fontBold;
    // Marks each font of styles.xml as bold or not, in order, by cutting the text at each
    // "<font>", so index i answers for fontId i. Only fonts written as a bare "<font>" tag are
    // counted.
    for (const QString &font : fonts.split(QStringLiteral("<font>")).mid(1))
        fontBold << font.contains(QStringLiteral("<b/>"));
    const QString xfs
        = stylesXml.section(QStringLiteral("<cellXfs"), 1).section(QStringLiteral("</cellXfs>"), 0, 0);
    QList<bool> xfBold;
    // Each cellXfs entry's fontId gives its bold flag, and a cell's s attribute indexes this list.
    static const QRegularExpression xf(QStringLiteral("<xf [^>]*fontId=\"(\\d+)\""));
    for (auto m = xf.globalMatch(xfs); m.hasNext();)
        xfBold << fontBold.value(m.next().captured(1).toInt());
    static const QRegularExpression rowRe(QStringLiteral("<row r=\"(\\d+)\"[^>]*>(.*?)</row>"));
    static const QRegularExpression styleRe(QStringLiteral(" s=\"(\\d+)\""));
    int boldRows = 0;
    for (auto m = rowRe.globalMatch(sheet); m.hasNext();) {
        const QRegularExpressionMatch row = m.next();
        const int r = row.captured(1).toInt() - 1;
        // In the text table a subtotal row shows "Razem:" in its second cell and the total row
        // shows "RAZEM:" in its first. These are the rows that must be bold.
        const bool subtotal = text.value(r).value(1) == QStringLiteral("Razem:")
            || text.value(r).value(0) == QStringLiteral("RAZEM:");
        // A row is bold when every styled cell in it uses a bold format; a row with no styled
        // cells counts as bold.
        bool allBold = true;
        for (auto s = styleRe.globalMatch(row.captured(2)); s.hasNext();) {
            const bool bold = xfBold.value(s.next().captured(1).toInt());
            allBold = allBold && bold;
        }
        // The title row is skipped, whatever its style.
        if (r > 0) {
            EXPECT_EQ(allBold, subtotal) << "row " << r + 1;
            boldRows += allBold;
        }
    }
    EXPECT_GE(boldRows, 3);

    // The PDF report of the same grouping must show both the subtotal and the total labels.
    const QString pdf = dir.filePath(QStringLiteral("zestawienie.pdf"));
    const ToolRun report
        = baza(QStringList { QStringLiteral("--group"), QStringLiteral("site,kind"),
                   QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("-o"), pdf }
            + files);
    ASSERT_EQ(report.code, 0) << qPrintable(report.err);
    QProcess text2;
    text2.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_TRUE(text2.waitForFinished(30000));
    const QString page = QString::fromUtf8(text2.readAllStandardOutput());
    EXPECT_TRUE(page.contains(QStringLiteral("Razem:"))) << qPrintable(page.left(500));
    EXPECT_TRUE(page.contains(QStringLiteral("RAZEM:")));
}

// ---- --where: column value filters ---------------------------------------------------------

TEST(BazaOptions, whereTakesAColumnAndValuesOrARange)
{
    // "|" separates values and ".." makes a range with either end optional. Ranges take a decimal
    // comma or dot, and "2,000" without ".." stays one text value. Dates must be ISO, column names
    // ignore case ("DOK"), and "(puste)" is kept as a value.
    const struct
    {
        const char *text;
        bool ok;
        int column;
        QStringList values;
        std::optional<double> from;
        std::optional<double> to;
    } cases[] = {
        { "budowa=Most na Wiśle", true, ColBudowa, { QStringLiteral("Most na Wiśle") }, {}, {} },
        { "DOK=RW|ZW", true, ColDokument, { QStringLiteral("RW"), QStringLiteral("ZW") }, {}, {} },
        { "dostawca=(puste)", true, ColDostawca, { QStringLiteral("(puste)") }, {}, {} },
        { "ilosc=2,5..10", true, ColIlosc, {}, 2.5, 10 },
        { "ilosc=..1.5", true, ColIlosc, {}, std::nullopt, 1.5 },
        { "data-dok=2003-03-01..", true, ColDataDokumentu, {}, DateFromQDate(QDate(2003, 3, 1)),
            std::nullopt },
        { "ilosc=2,000", true, ColIlosc, { QStringLiteral("2,000") }, {}, {} },
        { "nazwa..=x", false, 0, {}, {}, {} },
        { "kolor=biały", false, 0, {}, {}, {} },
        { "=x", false, 0, {}, {}, {} },
        { "data-dok=1.3.2003..", false, 0, {}, {}, {} },
        { "ilosc=a..b", false, 0, {}, {}, {} },
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<WhereFilter> w = parseWhere(QString::fromUtf8(c.text), error);
        ASSERT_EQ(w.has_value(), c.ok) << c.text;
        if (!c.ok) {
            // An error names --where or the range ("zakres").
            EXPECT_TRUE(error.contains(QStringLiteral("--where")) || error.contains(QStringLiteral("zakres")))
                << qPrintable(error);
            continue;
        }
        EXPECT_EQ(w->column, c.column) << c.text;
        EXPECT_EQ(w->values, c.values) << c.text;
        EXPECT_EQ(w->from, c.from) << c.text;
        EXPECT_EQ(w->to, c.to) << c.text;
    }
    // A well-formed --where with the unknown column "x" fails the whole parse.
    EXPECT_FALSE(
        parseBazaArguments({ QStringLiteral("--where"), QStringLiteral("x=1"), QStringLiteral("a.pz") })
            .error.isEmpty());
}

TEST(BazaTool, whereKeepsTheRowsWhoseCellsShowTheValuesAndCombinesWithTheOtherFilters)
{
    const ToolRun all = baza(kDemo);
    const QList<QStringList> rows = split(all.out, QLatin1Char('\t'));
    const QStringList titles = rows.value(0);
    const qsizetype dok = titles.indexOf(QStringLiteral("Dok."));
    const qsizetype jm = titles.indexOf(QStringLiteral("Jm"));
    const qsizetype ilosc = titles.indexOf(QStringLiteral("Ilość"));
    ASSERT_GE(dok, 0);
    // Computes the expected IDs from the unfiltered table with a predicate over its cells. They
    // are compared, in order, with the IDs the filtered run shows.
    const auto expected = [&](const std::function<bool(const QStringList &)> &keep) {
        QStringList ids;
        for (qsizetype r = 1; r + 1 < rows.size(); ++r) {
            if (keep(rows[r]))
                ids << rows[r][0];
        }
        return ids;
    };
    const auto shownIds = [](const ToolRun &run) {
        QStringList ids;
        const QList<QStringList> out = split(run.out, QLatin1Char('\t'));
        for (qsizetype r = 1; r + 1 < out.size(); ++r)
            ids << out[r][0];
        return ids;
    };
    const struct
    {
        QStringList args;
        std::function<bool(const QStringList &)> keep;
    } cases[] = {
        { { QStringLiteral("--where"), QStringLiteral("dok=RW|ZW") },
            [&](const QStringList &r) {
                // "|" between values keeps a row showing either value.
                return r[dok] == QStringLiteral("RW") || r[dok] == QStringLiteral("ZW");
            } },
        { { QStringLiteral("--where"), QStringLiteral("dok=RW"), QStringLiteral("--where"),
              QStringLiteral("jm=t") },
            [&](const QStringList &r) {
                // Two --where options must both hold.
                return r[dok] == QStringLiteral("RW") && r[jm] == QStringLiteral("t");
            } },
        { { QStringLiteral("--where"), QStringLiteral("ilosc=10..50") },
            [&](const QStringList &r) {
                // A range includes both ends, and an empty quantity cell is in no range.
                const double q = number(r[ilosc]);
                return !r[ilosc].isEmpty() && q >= 10 && q <= 50;
            } },
    };
    for (const auto &c : cases) {
        const ToolRun run = baza(c.args + kDemo);
        ASSERT_EQ(run.code, 0) << qPrintable(run.err);
        const QStringList ids = expected(c.keep);
        EXPECT_FALSE(ids.isEmpty());
        EXPECT_EQ(shownIds(run), ids) << qPrintable(c.args.join(u' '));
    }
    // With the panel's filters, and the totals of what is shown.
    const ToolRun both
        = baza(QStringList { QStringLiteral("--where"), QStringLiteral("dok=PZ"), QStringLiteral("--word"),
                   QStringLiteral("cement"), QStringLiteral("--summary") }
            + kDemo);
    ASSERT_EQ(both.code, 0) << qPrintable(both.err);
    // --where and --word combine. The expected rows have Dok. "PZ" and "Cement" in the name, while
    // --word was given in lower case.
    const QStringList pz = expected([&](const QStringList &r) {
        return r[dok] == QStringLiteral("PZ")
            && r[titles.indexOf(QStringLiteral("Nazwa"))].contains(u"Cement");
    });
    EXPECT_TRUE(both.err.contains(QStringLiteral("Wierszy: %1\n").arg(pz.size()))) << qPrintable(both.err);
    const ToolRun bad
        = baza(QStringList { QStringLiteral("--where"), QStringLiteral("kolor=biały") } + kDemo);
    // An unknown column in --where is a usage error.
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--where"))) << qPrintable(bad.err);
}

// ---- the report and the workbook say what the table shows ----------------------------------

namespace {

QString pdfText(const QString &pdf, const QStringList &options = { QStringLiteral("-layout") })
{
    // Runs pdftotext with -layout unless other options are given; the output "-" sends the text to
    // standard output. The wait is not checked, so a failure gives an empty text.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), options + QStringList { pdf, QStringLiteral("-") });
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

QString workbookPart(const QString &book, const QString &name)
{
    // unzip -p prints one member of the workbook archive, such as "xl/workbook.xml", to standard
    // output.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), book, name });
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

namespace {

// A view that sets an item of every kind the tool reads.
SavedView demoView()
{
    // A view with a site, a negated word filter, a column filter on Dok. for RW or ZW, sort by
    // name, and two hidden columns. kDemoViewOptions below gives the same choices except the
    // hidden columns, which no option sets.
    SavedView v;
    v.name = QStringLiteral("Cegła na moście");
    v.site = QStringLiteral("Most na Wiśle");
    v.filters.wordChecked = true;
    v.filters.wordText = QStringLiteral("cegla");
    v.filters.notWord = true;
    v.columnValues = { { ColDokument, { QStringLiteral("RW"), QStringLiteral("ZW") }, false, {}, {} } };
    v.layout.sortOrder = SortOrder::WgNazwy;
    v.layout.columnVisible[ColPrzeznaczenie] = false;
    v.layout.columnVisible[ColPobral] = false;
    return v;
}

// The same as options of the command line.
const QStringList kDemoViewOptions
    = { QStringLiteral("--site"), QStringLiteral("Most na Wiśle"), QStringLiteral("--word"),
          QStringLiteral("cegla"), QStringLiteral("--not-word"), QStringLiteral("--where"),
          QStringLiteral("dok=RW|ZW"), QStringLiteral("--sort"), QStringLiteral("nazwa") };

// The tool with a settings folder of its own.
ToolRun bazaWithSettings(const QStringList &arguments, const QString &configHome)
{
    // The same as baza() with its default locale, but with a settings folder of its own.
    return baza(arguments, "pl_PL.UTF-8", configHome);
}

// The table without the columns the view hides.
QString withoutColumns(const QString &table, const QStringList &titles)
{
    // Removes from every line the cells under the given titles, found in the table's first line.
    // Indexes go from right to left, so a removal does not shift the ones still to come, and "i <
    // cells.size()" guards the empty piece after the last CR LF. For example, the titles "a\tb\tc"
    // without "b" give "a\tc".
    QStringList lines = table.split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        QStringList cells = line.split(QLatin1Char('\t'));
        const QStringList header = table.section(QStringLiteral("\r\n"), 0, 0).split(QLatin1Char('\t'));
        for (qsizetype i = header.size() - 1; i >= 0; --i) {
            if (titles.contains(header[i]) && i < cells.size())
                cells.removeAt(i);
        }
        line = cells.join(QLatin1Char('\t'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(BazaTool, theReportNamesTheSiteFiltersOrderAndLeftOutColumnsOrFitsThemAll)
{
    QTemporaryDir dir;
    const QStringList filters { QStringLiteral("--site"), QStringLiteral("Szkoła w Łomży"),
        QStringLiteral("--word"), QStringLiteral("cegla"), QStringLiteral("--not-supplier"),
        QStringLiteral("--supplier"), QStringLiteral("Castorama"), QStringLiteral("--from"),
        QStringLiteral("2003-01-01"), QStringLiteral("--to"), QStringLiteral("2003-03-31"),
        QStringLiteral("--where"), QStringLiteral("jm=szt|m2"), QStringLiteral("--sort"),
        QStringLiteral("nazwa") };
    // The lines expected under the caption, in this order: site, filters, column filters, sort
    // order.
    const QStringList lines { QStringLiteral("Budowa: Szkoła w Łomży"),
        QStringLiteral(
            "Filtry: bez dostaw./odbior.: Castorama; od daty: 01.01.2003 do daty: 31.03.2003 (data "
            "dokumentu); ze słowem: cegla"),
        QStringLiteral("Filtry kolumn: Jm: m2, szt"), QStringLiteral("Sortowanie: wg Nazwy") };
    // A minute before the run, as a lower bound for the footer's time, which shows minutes only.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);

    const QString cut = dir.filePath(QStringLiteral("raport.pdf"));
    const ToolRun plain = baza(filters
        + QStringList { QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("-o"), cut }
        + kDemo);
    ASSERT_EQ(plain.code, 0) << qPrintable(plain.err);
    // pdftotext without -layout gives one line of the page per line of text.
    const QStringList page = pdfText(cut, {}).split(QLatin1Char('\n'));
    ASSERT_GT(page.size(), 8);
    EXPECT_EQ(page.at(0), QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 25.4.2003)"));
    // The lines are joined before the compare, so a mismatch shows as one text.
    EXPECT_EQ(page.mid(1, lines.size()).join(QLatin1Char(' ')).toStdString(),
        lines.join(QLatin1Char(' ')).toStdString());
    const QString text = pdfText(cut);
    // Without --fit-width, the two value columns do not fit the page and the report names them.
    EXPECT_TRUE(text.contains(
        QStringLiteral("Kolumny pominięte na wydruku (nie mieszczą się na stronie): „Wartość”, „-Wartość”")))
        << qPrintable(text.left(800));
    static const QRegularExpression footer(
        QStringLiteral("Wydrukowano: (\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d) +Strona 1 z 1"));
    const QRegularExpressionMatch printed = footer.match(text);
    ASSERT_TRUE(printed.hasMatch()) << qPrintable(text.right(300));
    const QDateTime at = QDateTime::fromString(printed.captured(1), QStringLiteral("dd.MM.yyyy HH:mm"));
    // The lower bound is cut to the minute, as the footer drops the seconds.
    EXPECT_GE(at, QDateTime(before.date(), QTime(before.time().hour(), before.time().minute())));
    EXPECT_LE(at, QDateTime::currentDateTime());

    const QString fitted = dir.filePath(QStringLiteral("dopasowany.pdf"));
    const ToolRun fit = baza(filters
        + QStringList { QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--fit-width"),
            QStringLiteral("-o"), fitted }
        + kDemo);
    ASSERT_EQ(fit.code, 0) << qPrintable(fit.err);
    const QString all = pdfText(fitted);
    EXPECT_FALSE(all.contains(QStringLiteral("pominięte"))) << qPrintable(all.left(800));
    // With --fit-width, every column title except the site's appears, and no column is named as
    // left out.
    for (int column = 0; column < MaterialColumnCount; ++column) {
        if (column == ColBudowa)
            continue; // one site chosen: the column is hidden
        EXPECT_TRUE(all.contains(columnDef(column).title)) << qPrintable(columnDef(column).title);
    }
}

TEST(BazaTool, theWorkbookHasTheLinesOnASheetOfTheirOwn)
{
    QTemporaryDir dir;
    const QString book = dir.filePath(QStringLiteral("baza.xlsx"));
    const ToolRun run
        = baza(QStringList { QStringLiteral("--group"), QStringLiteral("site,material"),
                   QStringLiteral("--group-order"), QStringLiteral("value-desc"), QStringLiteral("--taker"),
                   QStringLiteral("Kowalski"), QStringLiteral("--format"), QStringLiteral("xlsx"),
                   QStringLiteral("-o"), book }
            + kDemo);
    ASSERT_EQ(run.code, 0) << qPrintable(run.err);
    // The table's sheet is named after the site choice, and a second sheet "Filtry" holds the
    // lines.
    EXPECT_TRUE(workbookPart(book, QStringLiteral("xl/workbook.xml"))
                    .contains(QStringLiteral("<sheet name=\"Wszystkie budowy\" sheetId=\"1\"")));
    EXPECT_TRUE(workbookPart(book, QStringLiteral("xl/workbook.xml"))
                    .contains(QStringLiteral("<sheet name=\"Filtry\" sheetId=\"2\"")));
    // Each line is looked for as a whole shared string closing a <t> element.
    const QString strings = workbookPart(book, QStringLiteral("xl/sharedStrings.xml"));
    for (const QString &line : { QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 25.4.2003)"),
             QStringLiteral("Wszystkie budowy"), QStringLiteral("Filtry: pobrał/zwrócił: Kowalski"),
             QStringLiteral("Zestawienie wg: Budowa, Materiał"),
             QStringLiteral("Porządek grup: wg wartości, malejąco") })
        EXPECT_TRUE(strings.contains(QStringLiteral(">%1</t>").arg(line))) << qPrintable(line);
    // The table's sheet still starts with its titles in row 1.
    EXPECT_TRUE(calcSheetText(book, dir.path()).startsWith(QStringLiteral("Budowa\t")));
}

TEST(BazaOptions, aViewComesFirstAndEveryLaterOptionOverridesIt)
{
    SavedView view = demoView();
    view.layout.groupsShown = true;
    view.layout.grouping = { SummaryDimension::Site, std::nullopt };
    view.columnValues << ColumnValueChoice { ColJm, { QStringLiteral("t") }, false, {}, {} };
    // The view's options come first; a site taken from a view is marked as such.
    const BazaOptions start = bazaOptionsFromView(view);
    EXPECT_EQ(start.site, QStringLiteral("Most na Wiśle"));
    EXPECT_TRUE(start.siteFromView);
    EXPECT_TRUE(start.group);
    EXPECT_EQ(start.grouping, view.layout.grouping);

    // The parser starts from those options, so each later option replaces only what it names.
    const BazaParseResult r = parseBazaArguments(
        { QStringLiteral("--view"), QStringLiteral("x"), QStringLiteral("--sort"), QStringLiteral("cena"),
            QStringLiteral("--where"), QStringLiteral("dok=PZ"), QStringLiteral("--site"),
            QStringLiteral("<wszystkie>"), QStringLiteral("--group"), QStringLiteral("plik") },
        start);
    ASSERT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_EQ(r.options.sortOrder, SortOrder::WgCeny);
    EXPECT_FALSE(r.options.siteFromView);
    EXPECT_EQ(r.options.site, QStringLiteral("<wszystkie>"));
    EXPECT_FALSE(r.options.grouping.has_value()) << "--group alone is the material summary";
    ASSERT_EQ(r.options.where.size(), 2);
    // A --where on a column replaces the view's filter on that column and comes after the filters
    // that are kept.
    EXPECT_EQ(r.options.where[0].column, ColJm) << "the view's other column filter stays";
    EXPECT_EQ(r.options.where[1].values, QStringList { QStringLiteral("PZ") });
    EXPECT_TRUE(r.options.filters.notWord) << "what no option names stays the view's";
    EXPECT_EQ(r.options.viewName, QStringLiteral("x"));

    // A view name made only of spaces is refused.
    EXPECT_FALSE(
        parseBazaArguments({ QStringLiteral("--view"), QStringLiteral("  "), QStringLiteral("plik") })
            .error.isEmpty());
}

TEST(BazaTool, aSavedViewGivesWhatItsOptionsGiveAndLaterOptionsOverrideIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("widoki.json"));
    SavedView other;
    other.name = QStringLiteral("Inny");
    // Writes a views file with two views, the wanted one second.
    ExportSavedViews(file, { other, demoView() });

    // The same choices as options. The view also hides two columns, which are removed from this
    // table before the compare.
    const ToolRun explicitOptions = baza(kDemoViewOptions + kDemo);
    ASSERT_EQ(explicitOptions.code, 0) << qPrintable(explicitOptions.err);
    // The name in other letters names the same view.
    const ToolRun byView = baza(QStringList { QStringLiteral("--view"), QStringLiteral("CEGŁA NA MOŚCIE"),
                                    QStringLiteral("--views-file"), file }
        + kDemo);
    ASSERT_EQ(byView.code, 0) << qPrintable(byView.err);
    // No warning on standard error.
    EXPECT_TRUE(byView.err.isEmpty()) << qPrintable(byView.err);
    EXPECT_FALSE(byView.out.section(QStringLiteral("\r\n"), 0, 0).contains(QStringLiteral("Przezn.")));
    EXPECT_EQ(byView.out,
        withoutColumns(explicitOptions.out, { QStringLiteral("Przezn."), QStringLiteral("Pobrał/Zwrócił") }));
    EXPECT_GT(byView.out.count(QStringLiteral("\r\n")), 2) << "some rows are left";

    const QStringList later = { QStringLiteral("--sort"), QStringLiteral("cena"), QStringLiteral("--where"),
        QStringLiteral("dok=RW") };
    // Later --sort and --where options override the view, just as they override the same options
    // given by hand.
    const ToolRun overridden = baza(QStringList { QStringLiteral("--view"), QStringLiteral("Cegła na moście"),
                                        QStringLiteral("--views-file"), file }
        + later + kDemo);
    const ToolRun explicitOverridden = baza(kDemoViewOptions + later + kDemo);
    ASSERT_EQ(overridden.code, 0) << qPrintable(overridden.err);
    EXPECT_EQ(overridden.out,
        withoutColumns(
            explicitOverridden.out, { QStringLiteral("Przezn."), QStringLiteral("Pobrał/Zwrócił") }));
    // The overrides change the table, so the compare above is not between two unchanged outputs.
    EXPECT_NE(overridden.out, byView.out);
}

TEST(BazaTool, aSavedViewIsTakenFromTheProgramsSettings)
{
    QTemporaryDir config;
    {
        // The settings file goes under the folder later passed as XDG_CONFIG_HOME. The inner block
        // destroys QSettings before the tool runs, so the file is written by then.
        QSettings settings(config.filePath(QStringLiteral("Orvan/Selvin.conf")), QSettings::IniFormat);
        SavedView elsewhere = demoView();
        elsewhere.name = QStringLiteral("Tama");
        elsewhere.site = QStringLiteral("Tama na Sanie");
        WriteSavedViews(settings, { demoView(), elsewhere });
        // A damaged entry is told of and passed over.
        settings.setValue(QStringLiteral("Widoki/Widok3/Nazwa"), QStringLiteral("Zły"));
        settings.setValue(QStringLiteral("Widoki/Widok3/Sortowanie"), QStringLiteral("wg Koloru"));
    }
    const ToolRun explicitOptions = baza(kDemoViewOptions + kDemo);
    const ToolRun byView = bazaWithSettings(
        QStringList { QStringLiteral("--view"), QStringLiteral("Cegła na moście") } + kDemo, config.path());
    ASSERT_EQ(byView.code, 0) << qPrintable(byView.err);
    EXPECT_EQ(byView.out,
        withoutColumns(explicitOptions.out, { QStringLiteral("Przezn."), QStringLiteral("Pobrał/Zwrócił") }));
    // The damaged entry gives one warning line, and the run still succeeds.
    EXPECT_EQ(byView.err,
        QStringLiteral(
            "minibrevik-baza: uwaga: Zapisany widok „Zły” jest uszkodzony (Sortowanie: „wg Koloru”) i "
            "został pominięty.\n"));

    // A site these files lack: told of, and every site shown.
    const ToolRun allSites = bazaWithSettings(
        QStringList { QStringLiteral("--view"), QStringLiteral("Tama"), QStringLiteral("--summary") } + kDemo,
        config.path());
    ASSERT_EQ(allSites.code, 0) << qPrintable(allSites.err);
    EXPECT_TRUE(
        allSites.err.contains(QStringLiteral("minibrevik-baza: uwaga: budowy „Tama na Sanie” z widoku „Tama” "
                                             "nie ma w tej bazie materiałów; pokazane są "
                                             "wszystkie budowy\n")))
        << qPrintable(allSites.err);
    EXPECT_TRUE(allSites.out.isEmpty());
}

TEST(BazaTool, anUnknownViewOrADamagedFileOfViewsIsAnError)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("widoki.json"));
    ExportSavedViews(file, { demoView() });
    const ToolRun unknown = baza(QStringList { QStringLiteral("--view"), QStringLiteral("Nie ma"),
                                     QStringLiteral("--views-file"), file }
        + kDemo);
    // An unknown view name in a views file is a usage error (2), and the message names the file.
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err,
        QStringLiteral("minibrevik-baza: nie ma zapisanego widoku „Nie ma” w pliku „%1” (zobacz --help)\n")
            .arg(file));
    EXPECT_TRUE(unknown.out.isEmpty());

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Cut-off JSON makes the file unreadable, which is exit code 1 rather than a usage error.
    damaged.write("{ \"format\": \"minibrevik-widoki\" ");
    damaged.close();
    const ToolRun unreadable = baza(QStringList { QStringLiteral("--view"), QStringLiteral("Cegła na moście"),
                                        QStringLiteral("--views-file"), file }
        + kDemo);
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_TRUE(unreadable.err.startsWith(QStringLiteral(
        "minibrevik-baza: Plik „%1” nie jest poprawnym plikiem widoków: to nie jest tekst JSON")
                                              .arg(file)))
        << qPrintable(unreadable.err);

    // An empty settings folder holds no saved views, so the view is unknown (2).
    QTemporaryDir emptyConfig;
    const ToolRun noSettings = bazaWithSettings(
        QStringList { QStringLiteral("--view"), QStringLiteral("Cegła na moście") } + kDemo,
        emptyConfig.path());
    EXPECT_EQ(noSettings.code, 2);
    EXPECT_EQ(noSettings.err,
        QStringLiteral("minibrevik-baza: nie ma zapisanego widoku „Cegła na moście” w ustawieniach programu "
                       "(zobacz --help)\n"));
}
