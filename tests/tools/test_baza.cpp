#include "common/qt_print.h"
#include "tools/baza/baza_options.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct ToolRun
{
    int code = -1;
    QString out;
    QString err;
};

// Runs the built tool with a fixed locale.
ToolRun baza(const QStringList &arguments, const QByteArray &locale = "pl_PL.UTF-8")
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(BAZA_EXE), arguments);
    p.waitForFinished(60000);
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

QString demo(const char *kind)
{
    return QStringLiteral(DEMO_EXPORTS "/baza_materialow.") + QLatin1String(kind);
}

const QStringList kDemo = { demo("pz"), demo("rw"), demo("zw") };

} // namespace

TEST(BazaOptions, parsesFiltersSortAndOutput)
{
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
    EXPECT_EQ(o.sortOrder, SortOrder::WgDatyFaktury);
    EXPECT_EQ(o.separator, QLatin1Char('\t'));
    EXPECT_FALSE(o.withTitles);
}

TEST(BazaOptions, usageErrors)
{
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
    EXPECT_TRUE(parseBazaArguments({ QStringLiteral("--help") }).error.isEmpty());
}

TEST(BazaTool, printsTheDemoBaseWithLocaleNumbersAndSummary)
{
    const ToolRun table = baza(kDemo);
    ASSERT_EQ(table.code, 0) << qPrintable(table.err);
    const QStringList lines = table.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 37 + 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("ID\tBudowa\tPrzezn.\tIndeks\tDok.")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("\t\t\tSUMA:")));
    EXPECT_TRUE(table.err.isEmpty()) << qPrintable(table.err);

    const ToolRun pl = baza(QStringList { QStringLiteral("--summary") } + kDemo);
    ASSERT_EQ(pl.code, 0) << qPrintable(pl.err);
    EXPECT_TRUE(pl.out.isEmpty()) << "the summary stands in for the table";
    EXPECT_EQ(pl.err,
        QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 25.4.2003)\nWierszy: 37\nRAZEM: 97 688,58\n"));

    const ToolRun c = baza(QStringList { QStringLiteral("--summary") } + kDemo, "C");
    EXPECT_TRUE(c.err.endsWith(QStringLiteral("RAZEM: 97 688.58\n"))) << qPrintable(c.err);

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("baza.txt"));
    const ToolRun both = baza(QStringList { QStringLiteral("--summary"), QStringLiteral("-o"), out } + kDemo);
    EXPECT_EQ(both.err, pl.err);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), table.out) << "with -o the table goes to the file as well";
}

TEST(BazaTool, siteFilterAndSortChangeTheRows)
{
    const QStringList arguments = QStringList { QStringLiteral("--site"), QStringLiteral("Most na Wiśle"),
        QStringLiteral("--sort"), QStringLiteral("nazwa"), QStringLiteral("--word"), QStringLiteral("cegla"),
        QStringLiteral("--not-word") }
        + kDemo;
    const ToolRun r = baza(arguments);
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QStringList lines = r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.first().contains(QStringLiteral("Budowa"))) << "one site chosen: no site column";
    EXPECT_FALSE(r.out.contains(QStringLiteral("Cegła")));
    QStringList names;
    for (int i = 1; i < lines.size() - 1; ++i)
        names << lines[i].split(QLatin1Char('\t')).at(9);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(names, sorted);
    const ToolRun summary = baza(QStringList { QStringLiteral("--summary") } + arguments);
    EXPECT_TRUE(summary.err.contains(QStringLiteral("Wierszy: %1\n").arg(lines.size() - 2)))
        << qPrintable(summary.err);
}

TEST(BazaTool, formatsAndOutputFile)
{
    QTemporaryDir dir;
    const QString slk = dir.filePath(QStringLiteral("baza.slk"));
    const ToolRun r = baza(QStringList {
        QStringLiteral("--format"), QStringLiteral("slk"), QStringLiteral("-o"), slk, demo("zw") });
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_TRUE(r.out.isEmpty());
    QFile f(slk);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("ID;MiniBrevik\r\nB;X18;Y7\r\nF;W1 1 4\r\nC;X1;Y1;K\"ID\"\r\n"))
        << bytes.left(80).constData();
    EXPECT_TRUE(bytes.endsWith("\r\nE\r\n"));

    const ToolRun html = baza(
        { QStringLiteral("--format"), QStringLiteral("html"), QStringLiteral("--no-titles"), demo("zw") });
    EXPECT_FALSE(html.out.contains(QStringLiteral("#CCCCCC")));
    EXPECT_TRUE(html.out.contains(QStringLiteral("<TR><TD>1.</TD>")));

    const ToolRun semi = baza({ QStringLiteral("--separator"), QStringLiteral(";"), demo("zw") });
    EXPECT_TRUE(semi.out.startsWith(QStringLiteral("ID;Budowa;Przezn.;Indeks;")))
        << qPrintable(semi.out.left(40));
}

TEST(BazaTool, exitCodesAndMessages)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("zly.pz")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("1\tx\tPZ\t1\t1\t2003-01-01\t\t\tI\tN\tkg\t12,50\t1\t1\n");
    bad.close();

    const ToolRun badNumber = baza({ bad.fileName() });
    EXPECT_EQ(badNumber.code, 1);
    EXPECT_TRUE(badNumber.out.isEmpty()) << "no table is written";
    EXPECT_TRUE(badNumber.err.contains(QStringLiteral("zly.pz"))
        && badNumber.err.contains(QStringLiteral("wiersz 1"))
        && badNumber.err.contains(QStringLiteral("12,50")))
        << qPrintable(badNumber.err);
    EXPECT_EQ(badNumber.err.count(QLatin1Char('\n')), 1);

    const ToolRun missing = baza({ dir.filePath(QStringLiteral("brak.rw")) });
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("brak.rw")));

    for (const QStringList &args :
        { QStringList {}, QStringList { QStringLiteral("--sort"), QStringLiteral("x"), demo("pz") },
            QStringList { QStringLiteral("--site"), QStringLiteral("Nieznana"), demo("pz") } }) {
        const ToolRun usage = baza(args);
        EXPECT_EQ(usage.code, 2) << qPrintable(args.join(QLatin1Char(' ')));
        EXPECT_TRUE(usage.err.contains(QStringLiteral("--help"))) << qPrintable(usage.err);
        EXPECT_EQ(usage.err.count(QLatin1Char('\n')), 1);
    }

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
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("842 x 595")))
        << "eighteen columns do not fit a portrait page";

    EXPECT_EQ(baza({ QStringLiteral("--format"), QStringLiteral("pdf"), demo("pz") }).code, 2)
        << "pdf needs -o";
}

TEST(BazaTool, refusesToWriteOverAnInputFile)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("s.pz"));
    ASSERT_TRUE(QFile::copy(demo("pz"), copy));
    const QString link = dir.filePath(QStringLiteral("link.pz"));
    ASSERT_TRUE(QFile::link(copy, link));
    QFile original(copy);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    for (const QString &output : { copy, link }) {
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
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(BAZA_EXE), kDemo);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("standardowego wyjścia"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("brak miejsca na dysku"))) << qPrintable(err);

    // A reader that closed the pipe early is reported the same way.
    QProcess early;
    early.start(QStringLiteral(BAZA_EXE), QStringList(kDemo) << kDemo << kDemo);
    ASSERT_TRUE(early.waitForStarted());
    early.closeReadChannel(QProcess::StandardOutput);
    ASSERT_TRUE(early.waitForFinished(60000));
    if (early.exitCode() != 0) { // the whole table may fit the pipe before it is closed
        EXPECT_TRUE(QString::fromUtf8(early.readAllStandardError())
                        .contains(QStringLiteral("standardowego wyjścia")));
    }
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
    p.start(QStringLiteral(BAZA_EXE), { QStringLiteral("--summary"), QStringLiteral("/dev/stdin") });
    ASSERT_TRUE(p.waitForStarted());
    p.write(pz.readAll());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(err);
    EXPECT_FALSE(err.contains(QStringLiteral("Wierszy: 0"))) << qPrintable(err);
    EXPECT_EQ(err, baza({ QStringLiteral("--summary"), demo("pz") }).err) << "as the same data in a file";

    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("potok"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    const ToolRun r = baza({ QStringLiteral("-o"), fifo, demo("zw") });
    reader.join();
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(QString::fromUtf8(received), baza({ demo("zw") }).out);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still a FIFO";
}

TEST(BazaTool, aFileNameNotValidInTheLocaleNamesItsFile)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/baza \xff.pz";
    QFile source(demo("pz"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray content = source.readAll();
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
    ::close(fd);

    // QProcess would recode the name, so the tool is started with the bytes as they are.
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    char summary[] = "--summary";
    char exe[] = BAZA_EXE;
    char *argv[] = { exe, summary, const_cast<char *>(name.constData()), nullptr };
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    QByteArray messages;
    char buf[4096];
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
        messages.append(buf, n);
    ::close(err[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::unlink(name.constData());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << messages.constData();
    EXPECT_TRUE(messages.contains("Wierszy: ")) << messages.constData();
    EXPECT_FALSE(messages.contains("Wierszy: 0\n")) << messages.constData();
}
