// What the material base window offers when it exports and prints the table.

#include "base_window/exported_file_opener.h"
#include "base_window/filter_panel_widget.h"
#include "common/modal_probe.h"
#include "grid/sort_grid.h"
#include "output/grid_report.h"
#include "tests/base_window/window_fixture.h"
#include "tests/widgets/message_box_answerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Every expected file name in this file is this whole caption with an extension appended, so
// nothing after its last dot may be dropped from the name.
const QString kCaption = QStringLiteral("Baza materiałów PZ, RW, ZW (od ? do 2.4.2003)");

// The save dialog offers the whole caption: its closing date is no extension.
TEST_F(WindowTest, exportOffersTheWholeCaptionAsTheFileName)
{
    TFormWyborBudowy &w = open(kTwoSites);
    QString offered;
    // The probe runs while the save dialog is modal; if no line edit of that name exists, offered
    // stays empty and the final expectation fails rather than the lookup crashing.
    const ModalProbe<QFileDialog> probe([&](QFileDialog &dialog) {
        if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            offered = name->text();
    });
    // askExportFile is called directly with the suggested name and returns the chosen path, which
    // is empty here because the dialog was closed without a choice.
    const QString chosen = w.askExportFile(w.suggestedFileName(QStringLiteral(".slk")));
    ASSERT_TRUE(probe.seen());
    EXPECT_TRUE(chosen.isEmpty()) << "cancelled";
    EXPECT_EQ(offered, kCaption + QStringLiteral(".slk"));
}

TEST_F(WindowTest, suggestedNamesReplaceWhatFileNamesCannotHold)
{
    TFormWyborBudowy &w = open(kTwoSites);
    EXPECT_EQ(w.suggestedFileName(QStringLiteral(".pdf")), kCaption + QStringLiteral(".pdf"));
    // The suggested name follows the window title: the colon, the slash and the backslash each
    // become a hyphen, so "Budowa: A/B\C" gives "Budowa- A-B-C" with the space after the colon
    // kept.
    w.setWindowTitle(QStringLiteral("Budowa: A/B\\C"));
    EXPECT_EQ(w.suggestedFileName(QStringLiteral(".slk")), QStringLiteral("Budowa- A-B-C.slk"));
}

// The preview says which columns the page leaves out and how to make room; the PDF it
// offers is named after the whole caption.
TEST_F(WindowTest, printPreviewNamesTheColumnsLeftOut)
{
    struct Case
    {
        const char *name;
        QList<int> hidden; // logical columns hidden before printing
        bool note;
    };
    // With every column shown, "Wartość" and "-Wartość" do not fit the page, so a note is
    // expected; hiding these six logical columns frees enough width that nothing is dropped.
    const Case cases[] = {
        { "all columns", {}, true },
        { "room made in the column dialog", { 2, 3, 7, 10, 12, 13 }, false },
    };
    TFormWyborBudowy &w = open(kTwoSites);
    // Both cases share one window and the columns hidden in the second are never shown again, so
    // the all-columns case must come first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int column : c.hidden)
            w.grid().SetColVisible(column, false);
        bool noteShown = false;
        QString noteText;
        QString docName;
        QString pdfName;
        // Everything is read inside the probe because the label and the printer exist only while
        // the preview is open.
        const ModalProbe<QPrintPreviewDialog> probe([&](QPrintPreviewDialog &preview) {
            if (const auto *note = preview.findChild<QLabel *>(QStringLiteral("reportNote"))) {
                noteShown = note->isVisible();
                noteText = note->text();
            }
            docName = preview.printer()->docName();
            // The output file name is kept only for PDF output; for a real printer it stays empty
            // and the name check below is skipped.
            if (preview.printer()->outputFormat() == QPrinter::PdfFormat)
                pdfName = preview.printer()->outputFileName();
        });
        QTest::mouseClick(w.btnDrukuj, Qt::LeftButton);
        ASSERT_TRUE(probe.seen());
        EXPECT_EQ(noteShown, c.note);
        if (c.note) {
            EXPECT_TRUE(noteText.startsWith(QStringLiteral("Kolumny ")));
            EXPECT_TRUE(
                noteText.contains(QStringLiteral("„Wartość”, „-Wartość” nie mieszczą się na stronie")))
                << qPrintable(noteText);
            EXPECT_TRUE(noteText.contains(QStringLiteral("„Widoczne kolumny...”")));
        }
        // The document name carries the caption and ".pdf" whatever the printer's output format.
        EXPECT_EQ(docName, kCaption + QStringLiteral(".pdf"));
        if (!pdfName.isEmpty()) {
            // endsWith, because the PDF path may carry a directory in front of the name.
            EXPECT_TRUE(pdfName.endsWith(kCaption + QStringLiteral(".pdf"))) << qPrintable(pdfName);
        }
    }
}

// One title gives the singular forms "Kolumna … mieści … zostanie", two or more the plural
// "Kolumny … mieszczą … zostaną", with each title quoted and joined by ", ". Only the singular
// text is checked in full.
TEST(DroppedColumnsNote, shouldSpeakOfOneColumnOrOfMany)
{
    EXPECT_EQ(TFormWyborBudowy::droppedColumnsNote({ QStringLiteral("-Wartość") }),
        QStringLiteral("Kolumna „-Wartość” nie mieści się na stronie i nie zostanie wydrukowana. Aby zrobić "
                       "dla nich miejsce, ukryj inne kolumny poleceniem „Widoczne kolumny...” z menu tabeli "
                       "(prawy przycisk myszy na tabeli) albo zaznacz „Dopasuj do szerokości strony”."));
    EXPECT_TRUE(TFormWyborBudowy::droppedColumnsNote({ QStringLiteral("Cena"), QStringLiteral("Wartość") })
                    .startsWith(QStringLiteral("Kolumny „Cena”, „Wartość” nie mieszczą się na stronie i nie "
                                               "zostaną wydrukowane.")));
}

// A stand-in for the desktop's opener: records what it was given and exits as told.
class DesktopOpener final
{
public:
    // Writes a shell script named xdg-open that prints each argument on its own line into the log
    // and exits with exitCode. It then puts the temporary directory first in PATH, so the window's
    // launch finds this script before any system program.
    explicit DesktopOpener(int exitCode)
    {
        m_log = m_dir.filePath(QStringLiteral("opened.txt"));
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                         .arg(m_log)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        // Without the owner's execute bit the shell could not run the script and the opener would
        // fail for every case.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        // The colon is the POSIX PATH separator, so this setup assumes a POSIX system.
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_path);
    }
    // Restores PATH before the members go; the temporary directory, script and log included, is
    // removed afterwards with m_dir.
    ~DesktopOpener() { qputenv("PATH", m_path); }
    DesktopOpener(const DesktopOpener &) = delete;
    DesktopOpener &operator=(const DesktopOpener &) = delete;

    // Empty when the script never ran, because the log file is created only by the script.
    QString arguments() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_log;
    QByteArray m_path;
};

// Waits up to ten seconds until the application object has no QProcess children left, that is
// until the launched opener has finished and been deleted. Returns false on timeout.
bool openerFinished()
{
    return QTest::qWaitFor(
        [] { return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty(); }, 10000);
}

// When the desktop has no program for the file, the user learns where it was saved.
TEST_F(WindowTest, exportTellsWhereTheFileIsWhenNothingOpensIt)
{
    struct Case
    {
        const char *name;
        int exitCode;
        bool told;
    };
    // Exit code 0 means a program took the file; the nonzero code in the second case is what the
    // window must treat as nothing opening it.
    const Case cases[] = { { "a program took it", 0, false }, { "no program for the file", 3, true } };
    TFormWyborBudowy &w = open(kTwoSites);
    const QString target = m_dir.filePath(QStringLiteral("tabela.slk"));
    // Replacing the file question means no dialog appears and each click exports to the same
    // target.
    w.askExportFile = [&](const QString &) { return target; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DesktopOpener opener(c.exitCode);
        // An answer is queued only when a message is expected; in the first case any message box
        // would show up in seen() and fail the count check.
        MessageBoxAnswerer answerer;
        if (c.told)
            answerer.click(ModalResult::OK);
        QTest::mouseClick(w.ToolbarButton971, Qt::LeftButton);
        ASSERT_TRUE(openerFinished());
        // Deletes objects queued with deleteLater now, so nothing from this case outlives the
        // opener that is about to restore PATH.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c.told) {
            // The message follows the opener's exit, so the test waits for it instead of checking
            // at once.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.seen().isEmpty(); }, 5000));
        }
        // printf '%s\n' "$@" writes one line per argument, so exactly one line ending in a newline
        // shows the path reached the opener as a single argument.
        EXPECT_EQ(opener.arguments(), target + QLatin1Char('\n')) << "the file, as one argument";
        // ASSERT, not EXPECT, so the .at(0) calls below never run on an empty list.
        ASSERT_EQ(answerer.seen().size(), c.told ? 1 : 0);
        if (c.told) {
            EXPECT_TRUE(
                answerer.seen().at(0).text.startsWith(QStringLiteral("Tabela została zapisana w pliku:")));
            EXPECT_TRUE(answerer.seen().at(0).text.contains(target));
        }
    }
}

} // namespace

namespace {

// The texts of a workbook sheet's column A, shared or inline.
QStringList sheetColumnA(const QString &book, int sheet)
{
    // unzip -p writes one member of the workbook to standard output; a missing member or a missing
    // unzip yields an empty string and so empty lists.
    const auto part = [&](const QString &name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), { QStringLiteral("-p"), book, name });
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    QStringList shared;
    // The n-th match is taken as the n-th shared string, matching the index a cell of type "s"
    // stores.
    static const QRegularExpression item(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = item.globalMatch(part(QStringLiteral("xl/sharedStrings.xml"))); it.hasNext();)
        shared << it.next().captured(1);
    // Only column A cells of shared-string type are read; shared.value returns an empty string for
    // an index out of range instead of failing.
    static const QRegularExpression cell(QStringLiteral("<c r=\"A\\d+\"[^>]*t=\"s\"[^>]*><v>(\\d+)</v>"));
    QStringList texts;
    for (auto it = cell.globalMatch(part(QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
         it.hasNext();)
        texts << shared.value(it.next().captured(1).toInt());
    return texts;
}

} // namespace

// The report and the workbook carry what the window shows in words: the site, the panel's
// filters, the column value filters, the summary and the order.
TEST_F(WindowTest, printAndWorkbookSayWhatTheTableShows)
{
    TFormWyborBudowy &w = open(kTwoSites);
    std::optional<ReportPreviewOptions> printed;
    // Replacing the preview keeps it from opening modally and captures the options the print
    // button builds.
    w.previewReport = [&](const TableSource &, const QString &, const ReportPreviewOptions &options) {
        printed = options;
    };
    const auto print = [&] {
        printed.reset();
        QTest::mouseClick(w.btnDrukuj, Qt::LeftButton);
        // "(nic)" makes a click that asked for no preview fail with a visible value rather than an
        // empty list.
        return printed ? printed->report.descriptionLines : QStringList { QStringLiteral("(nic)") };
    };
    EXPECT_EQ(print(),
        (QStringList { QStringLiteral("Wszystkie budowy"), QStringLiteral("Bez filtrów"),
            QStringLiteral("Sortowanie: wg Lp") }));

    w.ListaKodow->setCurrentRow(int(w.model().siteItems().indexOf(QStringLiteral("Most"))));
    QTest::mouseClick(w.btnFiltr, Qt::LeftButton);
    QTest::keyClicks(w.PanelFiltr->editFiltrDlaSlowa, QStringLiteral("cegla"));
    // Ticking this box turns the word filter into an exclusion, hence "nie ze słowem: cegla".
    QTest::mouseClick(w.PanelFiltr->checkFiltrNieDlaSlowa, Qt::LeftButton);
    w.chooseSortOrder(SortOrder::WgNazwy);
    const QStringList mostLines { QStringLiteral("Budowa: Most"),
        QStringLiteral("Filtry: nie ze słowem: cegla"), QStringLiteral("Sortowanie: wg Nazwy") };
    EXPECT_EQ(print(), mostLines);

    w.showSummary(true);
    // The summary line goes between the filters and the sort order.
    EXPECT_EQ(print(),
        (QStringList {
            mostLines.at(0), mostLines.at(1), QStringLiteral("Zestawienie materiałów"), mostLines.at(2) }));
    w.showSummary(false);
    w.setGrouping({ SummaryDimension::Site, SummaryDimension::Material });
    // With grouping set, the sort line gives way to the group description and the group order.
    EXPECT_EQ(print(),
        (QStringList { mostLines.at(0), mostLines.at(1), QStringLiteral("Zestawienie wg: Budowa, Materiał"),
            QStringLiteral("Porządek grup: wg nazwy (klucza)") }));
    // Turning the group summary off sends the export to the positions table, with its description
    // back to the three lines.
    w.showGroupSummary(false);

    // The workbook: the table's sheet first, as it was; the lines on "Filtry".
    const QString book = m_dir.filePath(QStringLiteral("tabela.xlsx"));
    w.askExportFile = [&](const QString &) { return book; };
    // A no-op opener keeps the export from launching a desktop program.
    w.openExportedFile = [](const QString &) {};
    w.Eksporttabeli1Click();
    // Sheet 2 holds the caption followed by the description lines; sheet 1 still starts with the
    // table's "ID" header.
    EXPECT_EQ(sheetColumnA(book, 2), QStringList { kCaption } + mostLines);
    EXPECT_EQ(sheetColumnA(book, 1).value(0), QStringLiteral("ID"));
}

// "Dopasuj do szerokości strony" is remembered in the settings: the next print, in this
// window or the next one, starts with the user's last choice.
TEST_F(WindowTest, theFitToWidthChoiceIsRememberedInTheSettings)
{
    const QString file = m_dir.filePath(QStringLiteral("ustawienia.ini"));
    // Each call opens a new QSettings on the same file; the temporary is destroyed at the end of
    // its statement and its destructor syncs, so later reads see earlier writes.
    const auto settings = [file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); };
    std::optional<ReportPreviewOptions> printed;
    const auto printFrom = [&](TFormWyborBudowy &w) {
        printed.reset();
        w.previewReport = [&](const TableSource &, const QString &, const ReportPreviewOptions &options) {
            printed = options;
        };
        QTest::mouseClick(w.btnDrukuj, Qt::LeftButton);
        // False when the click asked for no preview.
        return printed.has_value();
    };

    TFormWyborBudowy &w = open(kTwoSites);
    w.openSettings = settings;
    ASSERT_TRUE(printFrom(w));
    EXPECT_FALSE(printed->report.fitToWidth);
    // The preview gets a callback for the fit-to-width box; calling it with true stands for the
    // user ticking it.
    ASSERT_TRUE(printed->fitToWidthChanged);
    printed->fitToWidthChanged(true);
    EXPECT_TRUE(
        settings()->value(QStringLiteral("OknoBazyMaterialow/WydrukDopasowanyDoSzerokosci")).toBool());
    ASSERT_TRUE(printFrom(w));
    EXPECT_TRUE(printed->report.fitToWidth);

    TFormWyborBudowy next(m_elements, {});
    next.openSettings = settings;
    EXPECT_TRUE(next.reportFitsToWidth());
    next.setReportFitsToWidth(false);
    // w reads the stored choice each time rather than keeping its own copy, so the false written
    // through next shows here.
    EXPECT_FALSE(w.reportFitsToWidth());

    // A damaged value prints as before; without settings the choice lasts the window's life.
    settings()->setValue(
        QStringLiteral("OknoBazyMaterialow/WydrukDopasowanyDoSzerokosci"), QStringLiteral("tak?"));
    // A stored value that is not a recognised yes/no reads as off, the same as the default.
    EXPECT_FALSE(w.reportFitsToWidth());
    // Without openSettings the choice is held by this window alone and lasts as long as it does.
    TFormWyborBudowy alone(m_elements, {});
    EXPECT_FALSE(alone.reportFitsToWidth());
    alone.setReportFitsToWidth(true);
    EXPECT_TRUE(alone.reportFitsToWidth());
}
