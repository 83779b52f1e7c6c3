#include "output/table_export.h"
#include "output/table_source.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A table given as rows of texts; row 0 holds the titles.
class FakeTable final : public TableSource
{
public:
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

QString exported(const TableSource &table, int format, bool withTitles, QChar separator = QLatin1Char(';'))
{
    return QString::fromUtf8(ExportGridTableBytes(table, QStringLiteral("/tmp/tabela.htm"), format,
        QStringLiteral("MiniBrevik"), separator, withTitles));
}

const FakeTable kTwoColumns({ { QStringLiteral("Indeks"), QStringLiteral("Nazwa") },
                                { QStringLiteral("A1"), QStringLiteral("Cement") } },
    { 80, 40 });

} // namespace

TEST(TableExport, sylkMatchesTheNineLineExample)
{
    EXPECT_EQ(exported(kTwoColumns, 1, true),
        QStringLiteral("ID;MiniBrevik\r\nB;X2;Y2\r\nF;W1 1 10\r\nC;X1;Y1;K\"Indeks\"\r\nF;W2 2 5\r\n"
                       "C;X2;Y1;K\"Nazwa\"\r\nC;X1;Y2;K\"A1\"\r\nC;X2;Y2;K\"Cement\"\r\nE\r\n"));
}

TEST(TableExport, sylkWithoutTitlesStartsDataAtY1)
{
    EXPECT_EQ(exported(kTwoColumns, 1, false),
        QStringLiteral("ID;MiniBrevik\r\nB;X2;Y1\r\nC;X1;Y1;K\"A1\"\r\nC;X2;Y1;K\"Cement\"\r\nE\r\n"));
}

TEST(TableExport, sylkDoublesSemicolonsInsideTexts)
{
    const FakeTable table({ { QStringLiteral("a;b") }, { QStringLiteral("x;;y") } }, { 16 });
    const QString out = exported(table, 1, true);
    EXPECT_TRUE(out.contains(QStringLiteral("C;X1;Y1;K\"a;;b\"\r\n"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("C;X1;Y2;K\"x;;;;y\"\r\n"))) << qPrintable(out);
}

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

TEST(TableExport, delimitedTextWithAndWithoutTitles)
{
    EXPECT_EQ(
        exported(kTwoColumns, 2, true, QLatin1Char('\t')), QStringLiteral("Indeks\tNazwa\r\nA1\tCement\r\n"));
    EXPECT_EQ(exported(kTwoColumns, 7, false, QLatin1Char(';')), QStringLiteral("A1;Cement\r\n"));
}

TEST(TableExport, delimitedTextQuotesCellsHoldingTheSeparator)
{
    const FakeTable table({ { QStringLiteral("Cena"), QStringLiteral("Nazwa") },
                              { QStringLiteral("12,50"), QStringLiteral("Klej \"Atlas\"; 5 kg") },
                              { QStringLiteral("7"), QStringLiteral("ze\tznakiem") } },
        { 40, 80 });
    struct Case
    {
        char separator;
        const char *expected;
    };
    const Case cases[] = {
        { ',', "Cena,Nazwa\r\n\"12,50\",Klej \"Atlas\"; 5 kg\r\n7,ze\tznakiem\r\n" },
        { ';', "Cena;Nazwa\r\n12,50;\"Klej \"\"Atlas\"\"; 5 kg\"\r\n7;ze\tznakiem\r\n" },
        { '\t', "Cena\tNazwa\r\n12,50\tKlej \"Atlas\"; 5 kg\r\n7\t\"ze\tznakiem\"\r\n" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(exported(table, 2, true, QLatin1Char(c.separator)), QString::fromUtf8(c.expected))
            << "separator " << int(c.separator);
}

TEST(TableExport, writesTheFileAndReportsAnUnwritablePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.slk"));
    ExportGridTable(kTwoColumns, path, 1, QStringLiteral("MiniBrevik"), QLatin1Char(';'), true);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("ID;MiniBrevik\r\nB;X2;Y2\r\n"));

    EXPECT_THROW(ExportGridTable(kTwoColumns, dir.filePath(QStringLiteral("brak/t.slk")), 1,
                     QStringLiteral("MiniBrevik"), QLatin1Char(';'), true),
        std::exception);
}
