// The table export as others meet it: Calc opening the files with no filter or an HTML
// import, and file systems that refuse a file. Apart from the table export's own tests,
// as the programs started here (Calc, mount) are no part of the threads those check.
#include "output/table_export.h"

#include "common/libreoffice.h"
#include "common/qt_print.h"
#include "data/errors.h"
#include "typed_table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A table of texts; row 0 holds the titles, every column 60 pixels wide.
TypedTable textTable(const QList<QStringList> &rows)
{
    QList<QList<CellValue>> cells;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        cells.append(QList<CellValue>());
        for (const QString &text : rows[r])
            cells.last().append(CellValue::ofText(text));
    }
    return TypedTable(rows.value(0), cells, QList<int>(rows.value(0).size(), 60));
}

} // namespace

// A spreadsheet opening the HTML page runs "=…" in a plain cell; Calc reads the cells
// the export formats as text as texts.
TEST(TableExportOutside, calcRunsNoFormulaOfTheHtmlPage)
{
    const TypedTable table = textTable({ { QStringLiteral("Nazwa"), QStringLiteral("-Wartość") },
        { QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")"), QStringLiteral("-") },
        { QStringLiteral("+48 600 100 200"), QStringLiteral("@SUM(A1:A2)") } });
    const QString text = QString::fromUtf8(
        ExportGridTableBytes(table, QStringLiteral("tabela.html"), 0, QString(), QLatin1Char(';'), true));
    QString error;
    const QList<QList<libreoffice::Cell>> cells = libreoffice::cellsOf(
        QStringLiteral("tabela.html"), text.toUtf8(), error, QStringLiteral("calc_HTML_WebQuery"));
    ASSERT_EQ(cells.size(), 3) << qPrintable(error);
    EXPECT_EQ(cells[0].value(1).text, QStringLiteral("-Wartość"));
    EXPECT_EQ(cells[1].value(0).text, QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")"));
    EXPECT_EQ(cells[2].value(0).text, QStringLiteral("+48 600 100 200"));
    EXPECT_EQ(cells[2].value(1).text, QStringLiteral("@SUM(A1:A2)"));
    for (const auto &row : cells) {
        for (const auto &cell : row)
            EXPECT_TRUE(cell.formula.isEmpty()) << qPrintable(cell.formula);
    }
}

// Calc knows the file as SYLK by its ID record alone, with no filter named, and reads
// every text as a text in its own cell.
TEST(TableExportOutside, calcOpensTheSylkByItselfWithEveryTextInItsCell)
{
    const QList<QStringList> rows = { { QStringLiteral("Indeks"), QStringLiteral("Nazwa"),
                                          QStringLiteral("-Wartość") },
        { QStringLiteral("=1+1"), QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"kliknij\")"),
            QStringLiteral("12,50") },
        { QStringLiteral("A;B"), QStringLiteral("dwie\r\nlinie"), QStringLiteral("rura 6\"") },
        { QStringLiteral("b\r\nE"), QStringLiteral("q\";E2+2"), QStringLiteral("Zażółć") },
        { QStringLiteral("ostatni"), QStringLiteral("@SUM(A1:A2)"), QStringLiteral("+48 600 100 200") } };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tabela.slk"));
    ExportGridTable(textTable(rows), path, 1, QStringLiteral("MiniBrevik"), QLatin1Char(';'), true);

    QString error;
    const QList<QList<libreoffice::Cell>> cells = libreoffice::cellsOf(path, error);
    ASSERT_EQ(cells.size(), rows.size()) << qPrintable(error);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(cells[r].size(), 3) << r;
        for (qsizetype c = 0; c < 3; ++c) {
            QString expected = rows[r][c];
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(cells[r][c].text, expected) << r << "," << c;
            EXPECT_EQ(cells[r][c].type, QStringLiteral("string")) << r << "," << c;
            EXPECT_TRUE(cells[r][c].formula.isEmpty()) << r << "," << c;
        }
    }
}

namespace {

int run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString exportError(const QString &path)
{
    try {
        ExportGridTable(textTable({ { QStringLiteral("Indeks") }, { QStringLiteral("A1") } }), path, 1,
            QStringLiteral("MiniBrevik"), QLatin1Char(';'), true);
    } catch (const EFileError &error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(TableExportOutside, anUnwritablePlaceGetsWhatTheSystemSaid)
{
    // A read-only file system: even root cannot write there.
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ASSERT_EQ(run(QStringLiteral("mount"),
                  { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), readOnly }),
        0);
    const auto unmount = qScopeGuard([&] { run(QStringLiteral("umount"), { readOnly }); });

    const struct
    {
        QString path;
        const char *reason;
    } cases[] = {
        { readOnly + QStringLiteral("/tabela.slk"), "system plików jest tylko do odczytu" },
        // /proc makes no files and answers "no such file" for its own folders.
        { QStringLiteral("/proc/tabela.slk"),
            "w tym folderze nie można tworzyć plików (system plików na to nie pozwala)" },
        { QStringLiteral("/proc/self/tabela.slk"),
            "w tym folderze nie można tworzyć plików (system plików na to nie pozwala)" },
        { dir.filePath(QStringLiteral("brak/tabela.slk")), "folder pliku nie istnieje" },
    };
    for (const auto &c : cases) {
        const QString message = exportError(c.path);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Nie można zapisać pliku \"%1\": ").arg(c.path)))
            << qPrintable(message);
        EXPECT_TRUE(message.endsWith(QString::fromUtf8(c.reason) + QLatin1Char('.'))) << qPrintable(message);
    }
}
