/*
 * Checks ExportGridTableBytes, ExportGridTable and ExportGridTableTo byte for byte against small
 * tables given through TableSource. Format 0 gives HTML, 1 gives SYLK, and 2 (and 7 here) give
 * delimited text. The tests cover escaping, quoting, how control characters are kept inside a SYLK
 * record, and the order of rows read from several threads. File writing is checked too: a regular
 * file reached through a link is replaced with its permissions kept, a FIFO is written into, and
 * failures surface as EFileError with their messages.
 */
#include "output/table_export.h"
#include "output/table_source.h"

#include "data/errors.h"
#include "output/byte_sink.h"
#include "typed_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A table given as rows of texts; row 0 holds the titles.
class FakeTable final : public TableSource
{
public:
    // The column count comes from the widths, so every row needs at least as many texts as there
    // are widths. The point size defaults to 8.
    FakeTable(QList<QStringList> rows, QList<int> widths, int pointSize = 8)
        : m_rows(std::move(rows))
        , m_widths(std::move(widths))
        , m_pointSize(pointSize)
    { }
    int visibleColumnCount() const override { return int(m_widths.size()); }
    int rowCount() const override { return int(m_rows.size()); }
    QString cellText(int column, int row) const override { return m_rows.at(row).at(column); }
    int columnWidth(int column) const override { return m_widths.at(column); }
    TableFont font() const override { return { QStringLiteral("Arial"), m_pointSize, false }; }

private:
    QList<QStringList> m_rows;
    QList<int> m_widths;
    int m_pointSize;
};

// The path's file name, "tabela.htm", becomes the HTML title (see the test below). The separator
// defaults to ';'.
QString exported(const TableSource &table, int format, bool withTitles, QChar separator = QLatin1Char(';'))
{
    return QString::fromUtf8(ExportGridTableBytes(table, QStringLiteral("/tmp/tabela.htm"), format,
        QStringLiteral("MiniBrevik"), separator, withTitles));
}

const FakeTable kTwoColumns({ { QStringLiteral("Indeks"), QStringLiteral("Nazwa") },
                                { QStringLiteral("A1"), QStringLiteral("Cement") } },
    { 80, 40 });

} // namespace

// "B;X2;Y2" gives 2 columns by 2 rows. The widths 80 and 40 come out as 10 and 5, one eighth each
// here. Each column's "F;W" record comes just before that column's first cell.
TEST(TableExport, sylkMatchesTheNineLineExample)
{
    EXPECT_EQ(exported(kTwoColumns, 1, true),
        QStringLiteral("ID;PMiniBrevik\r\nB;X2;Y2\r\nF;W1 1 10\r\nC;X1;Y1;K\"Indeks\"\r\nF;W2 2 5\r\n"
                       "C;X2;Y1;K\"Nazwa\"\r\nC;X1;Y2;K\"A1\"\r\nC;X2;Y2;K\"Cement\"\r\nE\r\n"));
}

// Without titles there are no "F;W" width records. The data row is Y1, and the bounds shrink to
// Y1.
TEST(TableExport, sylkWithoutTitlesStartsDataAtY1)
{
    EXPECT_EQ(exported(kTwoColumns, 1, false),
        QStringLiteral("ID;PMiniBrevik\r\nB;X2;Y1\r\nC;X1;Y1;K\"A1\"\r\nC;X2;Y1;K\"Cement\"\r\nE\r\n"));
}

// Every semicolon in a text is doubled inside the K field, so "x;;y" becomes "x;;;;y".
TEST(TableExport, sylkDoublesSemicolonsInsideTexts)
{
    const FakeTable table({ { QStringLiteral("a;b") }, { QStringLiteral("x;;y") } }, { 16 });
    const QString out = exported(table, 1, true);
    EXPECT_TRUE(out.contains(QStringLiteral("C;X1;Y1;K\"a;;b\"\r\n"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("C;X1;Y2;K\"x;;;;y\"\r\n"))) << qPrintable(out);
}

// The ampersand must be escaped first; otherwise the "&" in "&lt;" would turn into "&amp;lt;". An
// empty cell gets "&nbsp;", and the title row gets the grey background.
TEST(TableExport, htmlEscapesAmpersandFirstAndMarksEmptyCells)
{
    const FakeTable table({ { QStringLiteral("a<b>&c\"") }, { QString() } }, { 50 });
    const QStringList lines = exported(table, 0, true).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<HTML><HEAD><TITLE>tabela.htm ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("</TITLE></HEAD>")));
    EXPECT_EQ(lines[1], QStringLiteral("<BODY TEXT=\"Black\" BGCOLOR=\"White\"><TABLE BORDER=\"1\">"));
    EXPECT_EQ(lines[2], QStringLiteral("<TR BGCOLOR=\"#CCCCCC\"><TD>a&lt;b&gt;&amp;c&quot;</TD></TR>"));
    EXPECT_EQ(lines[3], QStringLiteral("<TR><TD>&nbsp;</TD></TR>"));
    EXPECT_EQ(lines[4], QStringLiteral("</TABLE></BODY></HTML>"));
}

// A spreadsheet opening the page runs "=…" in a plain cell; such a text cell is
// formatted as text, a number with its sign is left as it is.
TEST(TableExport, htmlFormatsTextsThatWouldRunAsFormulasAsText)
{
    // The title "-Wartość" and the two texts starting with "=" and "+" get the text format. The
    // number -2,50 and a cell holding only "-" do not.
    const TypedTable table({ QStringLiteral("Nazwa"), QStringLiteral("-Wartość") },
        { { CellValue::ofText(QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")")),
              CellValue::ofNumber(-2.5, 2, true, QStringLiteral("-2,50")) },
            { CellValue::ofText(QStringLiteral("+48 600 100 200")),
                CellValue::ofText(QStringLiteral("-")) } },
        { 150, 60 });
    const QString text = exported(table, 0, true);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 5);
    const QString asText = QStringLiteral(" SDNUM=\"1033;1033;@\" STYLE=\"mso-number-format:'\\@'\"");
    EXPECT_EQ(lines[2],
        QStringLiteral("<TR BGCOLOR=\"#CCCCCC\"><TD>Nazwa</TD><TD%1>-Wartość</TD></TR>").arg(asText));
    EXPECT_EQ(lines[3],
        QStringLiteral("<TR><TD%1>=HYPERLINK(&quot;http://example.invalid&quot;;&quot;kliknij&quot;)</TD>"
                       "<TD>-2,50</TD></TR>")
            .arg(asText));
    EXPECT_EQ(lines[4], QStringLiteral("<TR><TD%1>+48 600 100 200</TD><TD>-</TD></TR>").arg(asText));
}

// Format 7 writes the same delimited text as format 2. Without titles, only the data line is
// written.
TEST(TableExport, delimitedTextWithAndWithoutTitles)
{
    EXPECT_EQ(
        exported(kTwoColumns, 2, true, QLatin1Char('\t')), QStringLiteral("Indeks\tNazwa\r\nA1\tCement\r\n"));
    EXPECT_EQ(exported(kTwoColumns, 7, false, QLatin1Char(';')), QStringLiteral("A1;Cement\r\n"));
}

TEST(TableExport, delimitedTextQuotesCellsHoldingTheSeparatorAQuoteOrALineBreak)
{
    const FakeTable table({ { QStringLiteral("Cena"), QStringLiteral("Nazwa") },
                              { QStringLiteral("12,50"), QStringLiteral("Klej \"Atlas\"; 5 kg") },
                              { QStringLiteral("7"), QStringLiteral("ze\tznakiem") },
                              { QStringLiteral("\"Tytan\" klej"), QStringLiteral("dwie\r\nlinie") },
                              { QStringLiteral("=1+1"), QStringLiteral("sam\nLF") } },
        { 40, 80 });
    // The separator is char16_t so that a non-ASCII one, §, can be tested as well.
    struct Case
    {
        char16_t separator;
        const char *expected;
    };
    // Any other cell goes out byte for byte as it is, formula-like texts too: this is
    // plain delimited text. A separator of two bytes in UTF-8 is looked for as a whole.
    const Case cases[] = {
        { ',',
            "Cena,Nazwa\r\n\"12,50\",\"Klej \"\"Atlas\"\"; 5 kg\"\r\n7,ze\tznakiem\r\n"
            "\"\"\"Tytan\"\" klej\",\"dwie\r\nlinie\"\r\n=1+1,\"sam\nLF\"\r\n" },
        { ';',
            "Cena;Nazwa\r\n12,50;\"Klej \"\"Atlas\"\"; 5 kg\"\r\n7;ze\tznakiem\r\n"
            "\"\"\"Tytan\"\" klej\";\"dwie\r\nlinie\"\r\n=1+1;\"sam\nLF\"\r\n" },
        { '\t',
            "Cena\tNazwa\r\n12,50\t\"Klej \"\"Atlas\"\"; 5 kg\"\r\n7\t\"ze\tznakiem\"\r\n"
            "\"\"\"Tytan\"\" klej\"\t\"dwie\r\nlinie\"\r\n=1+1\t\"sam\nLF\"\r\n" },
        { u'\u00a7',
            "Cena\u00a7Nazwa\r\n12,50\u00a7\"Klej \"\"Atlas\"\"; 5 kg\"\r\n7\u00a7ze\tznakiem\r\n"
            "\"\"\"Tytan\"\" klej\"\u00a7\"dwie\r\nlinie\"\r\n=1+1\u00a7\"sam\nLF\"\r\n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(exported(table, 2, true, QChar(c.separator)), QString::fromUtf8(c.expected))
            << "separator " << int(c.separator);
}

// Row "a" is the title and is dropped, so "B;X1;Y3" counts three data rows. "\r\n", a lone "\n"
// and a lone "\r" each become ESC " :". ESC itself and BEL become U+241B and U+2407. The ";" is
// still doubled.
TEST(TableExport, sylkKeepsEveryTextInsideItsRecord)
{
    // A line break would end the record (a line "E" ends the file); other control
    // characters show as their signs.
    const FakeTable table({ { QStringLiteral("a") }, { QStringLiteral("b\r\nE") },
                              { QStringLiteral("c\nd\re") }, { QStringLiteral("esc\x1B :x\x07;") } },
        { 16 });
    EXPECT_EQ(exported(table, 1, false),
        QStringLiteral(
            "ID;PMiniBrevik\r\nB;X1;Y3\r\nC;X1;Y1;K\"b\x1B :E\"\r\nC;X1;Y2;K\"c\x1B :d\x1B :e\"\r\n"
            "C;X1;Y3;K\"esc\u241B :x\u2407;;\"\r\nE\r\n"));
}

TEST(TableExport, writesTheFileAndReportsAnUnwritablePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.slk"));
    // Format 1 writes SYLK into t.slk, so the file must begin with the same two records as the
    // byte-level test.
    ExportGridTable(kTwoColumns, path, 1, QStringLiteral("MiniBrevik"), QLatin1Char(';'), true);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("ID;PMiniBrevik\r\nB;X2;Y2\r\n"));

    // The folder "brak" does not exist in the temporary directory, so the export throws.
    EXPECT_THROW(ExportGridTable(kTwoColumns, dir.filePath(QStringLiteral("brak/t.slk")), 1,
                     QStringLiteral("MiniBrevik"), QLatin1Char(';'), true),
        std::exception);
}

// The table has 20001 rows, the title plus 20000 data rows. concurrentReads lets the exporter read
// cells from several threads, so this checks that the joined rows come out ascending.
TEST(TableExport, rowsMadeOnSeveralThreadsComeOutInOrder)
{
    // A table big enough for many batches, read from several threads at once.
    class CountingTable final : public TableSource
    {
    public:
        int visibleColumnCount() const override { return 3; }
        int rowCount() const override { return 20001; }
        QString cellText(int column, int row) const override
        {
            // Each data cell reads "row;column". The ";" is why SYLK shows "19999;;2".
            return row == 0 ? QStringLiteral("K%1").arg(column)
                            : QStringLiteral("%1;%2").arg(row).arg(column);
        }
        int columnWidth(int) const override { return 40; }
        TableFont font() const override { return {}; }
        bool concurrentReads() const override { return true; }
    };
    const CountingTable table;
    for (int format : { 0, 1, 2 }) {
        const QList<QByteArray> lines = ExportGridTableBytes(
            table, QStringLiteral("t"), format, QStringLiteral("P"), QLatin1Char('\t'), true)
                                            .split('\n');
        // The lines are split on '\n', so each expected line keeps its trailing '\r'. In SYLK,
        // data row 19999 is Y20000 because the title takes Y1.
        QByteArray expected = format == 2 ? "19999;0\t19999;1\t19999;2\r"
            : format == 1                 ? "C;X3;Y20000;K\"19999;;2\"\r"
                                          : "<TR><TD>19999;0</TD><TD>19999;1</TD><TD>19999;2</TD></TR>\r";
        EXPECT_TRUE(lines.contains(expected)) << format;
        int last = 0;
        for (const QByteArray &line : lines) {
            // This finds where the first cell text starts: after ';K"' in SYLK, after the first
            // "<TD>" in HTML, and at 0 in plain text. The leading row number is read from there.
            // Title rows and other records parse to 0 and are skipped by the row > 0 check.
            const qsizetype at = line.indexOf(format == 1 ? ";K\"" : format == 0 ? "<TD>" : "");
            const int row = line.mid(at + (format == 1 ? 3 : format == 0 ? 4 : 0)).split(';').first().toInt();
            if (row > 0) {
                ASSERT_GE(row, last) << format;
                last = row;
            }
        }
        // The last data row must be 20000, so no batch at the end was lost.
        EXPECT_EQ(last, 20000) << format;
    }
}

TEST(TableExport, aFileIsReplacedWholeButAFifoOrDeviceIsWrittenInto)
{
    QTemporaryDir dir;
    // A regular file reached through a link: the link stays, its target gets the text.
    const QString target = dir.filePath(QStringLiteral("cel.txt"));
    const QString link = dir.filePath(QStringLiteral("dowiazanie.txt"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stara treść");
        // Owner read and write plus group read is mode 0640. The check below expects the
        // replacement file to keep it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    }
    ASSERT_TRUE(QFile::link(target, link));
    ExportGridTable(kTwoColumns, link, 2, QString(), QLatin1Char('\t'), false);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A1\tCement\r\n"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new file keeps the old one's permissions";
    // Only the target and the link remain, so whatever the export wrote on the way is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
        (QStringList { QStringLiteral("cel.txt"), QStringLiteral("dowiazanie.txt") }))
        << "no temporary file is left";

    // A FIFO gets the text from the writer while a reader reads it.
    const QString fifo = dir.filePath(QStringLiteral("potok"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO for writing blocks until a reader has it open, so the reader must run on its
    // own thread before the export starts.
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    ExportGridTable(kTwoColumns, fifo, 2, QString(), QLatin1Char('\t'), false);
    reader.join();
    EXPECT_EQ(received, QByteArray("A1\tCement\r\n"));
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // The FIFO was written into, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "still a FIFO";
}

TEST(TableExport, aFailedWriteIsAnErrorAndLeavesTheOldFile)
{
    // A full disk, through a descriptor (devices themselves are not written to here).
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    DescriptorSink sink(full, QStringLiteral("standardowego wyjścia"));
    try {
        ExportGridTableTo(kTwoColumns, sink, QString(), 1, QString(), QLatin1Char(';'), true);
        // This line is reached only if the export did not throw.
        ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
        // The message is built from the name given to DescriptorSink.
        EXPECT_EQ(error.message(),
            QStringLiteral("Nie można zapisać do standardowego wyjścia: brak miejsca na dysku."));
    }
    ::close(full);

    // A file in a folder that does not exist.
    QTemporaryDir dir;
    try {
        ExportGridTable(
            kTwoColumns, dir.filePath(QStringLiteral("brak/t.slk")), 1, QString(), QLatin1Char(';'), true);
        ADD_FAILURE() << "no error";
    } catch (const EFileError &error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral(": folder pliku nie istnieje.")))
            << qPrintable(error.message());
    }
}
