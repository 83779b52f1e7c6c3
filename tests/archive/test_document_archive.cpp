// The document archive without windows: the three commands and their steps on real
// files, with the questions answered and the dialogs filled in by the test.

#include "archive/document_archive.h"
#include "archive/tzip.h"
#include "data/errors.h"
#include "tests/archive/archive_test_support.h"
#include "tests/archive/recording_zip_ui.h"
#include "tests/common/qt_print.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

using namespace Qt::StringLiterals;
using namespace archive_test;

namespace {

// Answers of the user and the desktop, queued by the test; what was asked, in order.
class ScriptedUi final : public DocumentArchiveUi
{
public:
    // Each question takes the next queued answer. A question asked when the queue is empty fails
    // the test, names the question and answers no, so too few queued answers show up as the extra
    // question.
    bool askYesNo(const QString &question) override
    {
        log << u"ask "_s + question;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << question.toStdString();
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void information(const QString &text) override { log << u"info "_s + text; }
    // An empty saveChoice stands for a cancelled save dialog; the logged line holds the folder
    // offered and the proposed name.
    std::optional<QString> chooseArchiveToSave(const QString &folder, const QString &proposed) override
    {
        log << u"save %1 %2"_s.arg(folder, proposed);
        return saveChoice;
    }
    std::optional<QString> chooseArchiveToOpen(const QString &folder) override
    {
        log << u"open "_s + folder;
        return openChoice;
    }
    // The returned names are the document programs that did not close; an empty list means all of
    // them closed.
    QStringList closeDocumentPrograms() override
    {
        log << u"close programs"_s;
        return stillOpen;
    }

    std::deque<bool> answers;
    std::optional<QString> saveChoice;
    std::optional<QString> openChoice;
    QStringList stillOpen;
    QStringList log;
};

// The long question belongs to restoring an ordinary archive and promises a safety copy. The short
// one below is asked when the chosen file is the safety copy itself.
const QString kQuestionArchive
    = u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z archiwizacji ?\r\n\r\n"
      "Dotychczasowe dokumenty zostaną zachowane\r\nw pliku 'kopia_bezpieczeństwa'."_s;
const QString kQuestionSafety
    = u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z kopii bezpieczeństwa ?"_s;

class DocumentArchiveTest : public ::testing::Test
{
protected:
    // The fixed clock (4 Feb 2003, 14:05:33) yields every dated name and comment the tests expect.
    // The file "pz" stands for a program that no command may touch.
    DocumentArchiveTest()
        : appDir(dir.path() + u"/app/"_s)
        , archive(zip, appDir, ui, [] { return QDateTime(QDate(2003, 2, 4), QTime(14, 5, 33)); })
    {
        QDir().mkpath(appDir);
        writeFile(appDir + u"pz"_s, "#!/bin/sh\n# the PZ program\n");
    }

    // The fifteen documents, each with a text that names it and `tag`.
    void writeDocuments(const QByteArray &tag, int count = 15)
    {
        // Writes the first `count` documents in DocumentFiles order, each holding "name tag", so
        // documents() reads them back as "name: name tag".
        for (int i = 0; i < count; ++i) {
            const QString name = DocumentArchive::DocumentFiles().at(i);
            writeFile(appDir + name, name.toUtf8() + ' ' + tag + '\n');
        }
    }

    // "name: content" of every document file present.
    QStringList documents() const
    {
        // Absent files are left out, so a deleted set reads as an empty list.
        QStringList lines;
        for (const QString &name : DocumentArchive::DocumentFiles()) {
            if (QFileInfo::exists(appDir + name))
                lines << name + u": "_s + QString::fromUtf8(readFile(appDir + name)).trimmed();
        }
        return lines;
    }

    // Builds the lines documents() gives after writeDocuments with the same tag and count.
    QStringList documentsTagged(const QByteArray &tag, int count = 15) const
    {
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            const QString name = DocumentArchive::DocumentFiles().at(i);
            lines << name + u": "_s + name + u' ' + QString::fromLatin1(tag);
        }
        return lines;
    }

    // Names of the entries in an archive, by Info-ZIP.
    static QStringList zipNames(const QString &path)
    {
        // Info-ZIP's -Z1 lists one entry name per line; this makes a reader independent of the
        // component under test.
        const ProcessResult r = runProgram(u"unzip"_s, { u"-Z1"_s, path });
        return r.out.split(u'\n', Qt::SkipEmptyParts);
    }

    QString safety() const { return appDir + u"Archiwum/kopia_bezpieczeństwa.rga"_s; }

    // Catches only UserError. A step that ends without one returns "<no error>", so a comparison
    // fails visibly instead of passing on an empty string. Any other exception leaves the test.
    QString errorOf(const std::function<void()> &step)
    {
        try {
            step();
        } catch (const UserError &e) {
            return e.message();
        }
        return u"<no error>"_s;
    }

    // Declaration order is construction order. appDir is built from dir, and archive takes zip and
    // ui, so these members must stay declared in this order.
    QTemporaryDir dir;
    QString appDir;
    TZip zip;
    ScriptedUi ui;
    DocumentArchive archive;
};

TEST_F(DocumentArchiveTest, shouldNameThingsByTheDateAndTime)
{
    // The date appears as yyyy-MM-dd in the file name and as d.M.yyyy with the time in the
    // comment.
    EXPECT_EQ(archive.proposedArchiveName(), appDir + u"Archiwum/archiwum2003-02-04.rga"_s);
    EXPECT_EQ(archive.safetyCopyPath(), appDir + u"Archiwum/kopia_bezpieczeństwa.rga"_s);
    EXPECT_TRUE(archive.commentText(QString::fromUtf16(DocumentArchive::kUserArchiveComment))
                    .startsWith(u"Archiwum programu mini Brevik wersja 1.2 utworzone 4.2.2003 14:05:33"_s));
    EXPECT_TRUE(
        archive.commentText(QString::fromUtf16(DocumentArchive::kSafetyCopyComment))
            .startsWith(u"Kopia bezpieczeństwa programu mini Brevik wersja 1.2 utworzona 4.2.2003 14:05"_s));
}

TEST_F(DocumentArchiveTest, shouldArchiveTheExistingDocumentsIntoTheChosenFile)
{
    // Only ten documents exist, and the archive must list exactly those ten in DocumentFiles
    // order.
    writeDocuments("v1", 10);
    ui.saveChoice = appDir + u"Archiwum/moje.rga"_s;

    EXPECT_TRUE(archive.menuArchiwizujClick());

    // The save dialog is offered the Archiwum folder and the dated name; the document programs are
    // closed only after the file is chosen.
    EXPECT_EQ(ui.log,
        QStringList({ u"save %1Archiwum %1Archiwum/archiwum2003-02-04.rga"_s.arg(appDir), u"close programs"_s,
            u"info Dokumenty zostały zarchiwizowane."_s }));
    EXPECT_EQ(zipNames(appDir + u"Archiwum/moje.rga"_s), DocumentArchive::DocumentFiles().mid(0, 10));
    const ProcessResult python = readWithPython(appDir + u"Archiwum/moje.rga"_s);
    EXPECT_TRUE(python.out.startsWith(u"Archiwum programu mini Brevik wersja 1.2 utworzone 4.2.2003"_s))
        << python.out.toStdString();
    EXPECT_EQ(documents(), documentsTagged("v1", 10)) << "archiving changes no document";
}

TEST_F(DocumentArchiveTest, shouldDoNothingWhenTheSaveDialogIsCancelled)
{
    writeDocuments("v1");
    EXPECT_FALSE(archive.menuArchiwizujClick());
    EXPECT_EQ(ui.log.size(), 1);
    // The Archiwum folder exists even though nothing was written, because it is made before the
    // dialog opens.
    EXPECT_TRUE(QFileInfo(appDir + u"Archiwum"_s).isDir()) << "the folder is made before the dialog";
}

TEST_F(DocumentArchiveTest, shouldRestoreAfterWritingTheSafetyCopy)
{
    writeDocuments("archived");
    archive.createArchive(appDir + u"Archiwum/a.rga"_s);
    // Leaves a current set of twelve documents. The restore must bring back all fifteen archived
    // ones, while the safety copy holds only the twelve current ones.
    writeDocuments("current", 12); // three documents of the archive are gone now
    for (int i = 12; i < 15; ++i)
        QFile::remove(appDir + DocumentArchive::DocumentFiles().at(i));
    ui.openChoice = appDir + u"Archiwum/a.rga"_s;
    ui.answers = { true };
    ui.log.clear();

    archive.menuOdtworzZArchiwumClick();

    EXPECT_EQ(ui.log,
        QStringList({ u"open %1Archiwum"_s.arg(appDir), u"ask "_s + kQuestionArchive, u"close programs"_s,
            u"info Dokumenty zostały odtworzone."_s }));
    EXPECT_EQ(documents(), documentsTagged("archived"));
    EXPECT_EQ(zipNames(safety()), DocumentArchive::DocumentFiles().mid(0, 12));
    // unzip -p prints the entry's contents, which shows the copy holds the current text and not
    // the archived one.
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"pz.tbl"_s }).out, u"pz.tbl current\n"_s);
}

TEST_F(DocumentArchiveTest, shouldAskTheShortQuestionAndWriteNoSafetyCopyForTheSafetyCopyItself)
{
    writeDocuments("safe");
    // newDocuments writes the safety copy of the "safe" set and removes the documents; three later
    // documents then differ from it.
    archive.newDocuments();
    writeDocuments("later", 3);
    const QByteArray copy = readFile(safety());
    // Another spelling of the same file.
    ui.openChoice = appDir + u"Archiwum/../Archiwum/./kopia_bezpieczeństwa.rga"_s;
    ui.answers = { true };
    ui.log.clear();

    archive.menuOdtworzZArchiwumClick();

    EXPECT_EQ(ui.log.at(1), u"ask "_s + kQuestionSafety);
    EXPECT_EQ(readFile(safety()), copy) << "no new safety copy";
    EXPECT_EQ(documents(), documentsTagged("safe"));
}

TEST_F(DocumentArchiveTest, shouldTreatAnotherLetterCaseAsAnotherFile)
{
    // On Linux this is another file; taking it for the safety copy would skip the copy.
    writeDocuments("old");
    archive.newDocuments();
    writeDocuments("current");
    // On a case-sensitive file system this is a separate file. It gets the full question, and the
    // current set goes into a new safety copy.
    const QString other = appDir + u"Archiwum/KOPIA_BEZPIECZEŃSTWA.RGA"_s;
    QFile::copy(safety(), other);
    ui.openChoice = other;
    ui.answers = { true };
    ui.log.clear();

    archive.menuOdtworzZArchiwumClick();

    EXPECT_EQ(ui.log.at(1), u"ask "_s + kQuestionArchive);
    EXPECT_EQ(documents(), documentsTagged("old"));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"rw.tbl"_s }).out, u"rw.tbl current\n"_s)
        << "the current documents were kept in the safety copy";
}

TEST_F(DocumentArchiveTest, shouldLeaveTheDocumentsWhenTheFileIsNoArchive)
{
    writeDocuments("current");
    // A text file with the .rga ending, which the ZIP reader rejects.
    writeFile(appDir + u"Archiwum/list.rga"_s, "Drogi Panie,\nto nie jest archiwum.\n");
    ui.openChoice = appDir + u"Archiwum/list.rga"_s;
    ui.answers = { true };

    const QString error = errorOf([this] { archive.menuOdtworzZArchiwumClick(); });

    EXPECT_EQ(error, u"\"%1Archiwum/list.rga\"\nis not a valid Zip file."_s.arg(appDir));
    EXPECT_EQ(documents(), documentsTagged("current"));
    // The safety copy is written before the chosen file is read, so it remains after the read
    // fails.
    EXPECT_EQ(zipNames(safety()).size(), 15) << "the safety copy written before stays";
}

TEST_F(DocumentArchiveTest, shouldStopBeforeAnyChangeWhileADocumentProgramStaysOpen)
{
    writeDocuments("current");
    writeDocuments("archived");
    archive.createArchive(appDir + u"Archiwum/a.rga"_s);
    writeDocuments("current");
    ui.stillOpen = { u"RW"_s };
    // restoreArchive asks nothing here, so both answers go to menuNoweDokumentyClick below. One
    // open program gives the singular message; two are joined with "i" in the plural one.
    ui.answers = { true, false };

    EXPECT_EQ(errorOf([this] { archive.restoreArchive(appDir + u"Archiwum/a.rga"_s); }),
        u"Program dokumentów RW nie zamknął się. Zamknij go i spróbuj jeszcze raz.\n"
        "Dokumenty nie zostały zmienione."_s);
    ui.stillOpen = { u"PZ"_s, u"ZW"_s };
    EXPECT_TRUE(errorOf([this] {
        archive.menuNoweDokumentyClick();
    }).startsWith(u"Programy dokumentów PZ i ZW nie zamknęły się."_s));

    EXPECT_EQ(documents(), documentsTagged("current"));
    // No safety copy exists, so the open-program check comes before any file is written.
    EXPECT_FALSE(QFileInfo::exists(safety()));
}

TEST_F(DocumentArchiveTest, shouldWriteTheSafetyCopyAndDeleteTheSetForNewDocuments)
{
    writeDocuments("current");
    // Yes to new documents, no to a separately named archive. The set then goes only into the
    // safety copy, which the information box announces.
    ui.answers = { true, false };

    archive.menuNoweDokumentyClick();

    EXPECT_EQ(ui.log,
        QStringList({ u"ask Czy na pewno utworzyć nowe dokumenty ?"_s,
            u"ask Czy dokonać archiwizacji istniejących dokumentów do osobnego pliku\r\no podanej przez "
            u"Ciebie "
            "nazwie ?"_s,
            u"info Istniejące dokumenty zostaną automatycznie zapisane do pliku:\r\n\r\n kopia_bezpieczeństwa.rga"_s,
            u"close programs"_s, u"info Nowe dokumenty zostały utworzone."_s }));
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(zipNames(safety()), DocumentArchive::DocumentFiles());
    // Only the fifteen document files are deleted; the program file beside them stays.
    EXPECT_EQ(readFile(appDir + u"pz"_s), QByteArray("#!/bin/sh\n# the PZ program\n"));
}

TEST_F(DocumentArchiveTest, shouldDeleteNothingWhenTheNamedArchiveWasNotWritten)
{
    writeDocuments("current");
    ui.answers = { true, true };

    // Both answers are yes, but no saveChoice is set, so the save dialog counts as cancelled and
    // the log ends with it.
    archive.menuNoweDokumentyClick(); // the save dialog is cancelled

    EXPECT_EQ(ui.log.last(), u"save %1Archiwum %1Archiwum/archiwum2003-02-04.rga"_s.arg(appDir));
    EXPECT_EQ(documents(), documentsTagged("current"));
}

TEST_F(DocumentArchiveTest, shouldDeleteTheSetOnceTheNamedArchiveHoldsIt)
{
    writeDocuments("current");
    ui.answers = { true, true };
    ui.saveChoice = appDir + u"Archiwum/przed.rga"_s;

    archive.menuNoweDokumentyClick();

    // mid(2) skips the two questions. Archiving closes the programs and reports on its own, then
    // new documents are made. No safety copy is written because the named archive already holds
    // the set.
    EXPECT_EQ(ui.log.mid(2),
        QStringList({ u"save %1Archiwum %1Archiwum/archiwum2003-02-04.rga"_s.arg(appDir), u"close programs"_s,
            u"info Dokumenty zostały zarchiwizowane."_s, u"close programs"_s,
            u"info Nowe dokumenty zostały utworzone."_s }));
    EXPECT_EQ(documents(), QStringList());
    EXPECT_EQ(zipNames(appDir + u"Archiwum/przed.rga"_s), DocumentArchive::DocumentFiles());
    EXPECT_FALSE(QFileInfo::exists(safety()));
}

TEST_F(DocumentArchiveTest, shouldDeleteNothingWhenTheCopyDoesNotMatchTheDocuments)
{
    writeDocuments("current");
    // A document changes while the copy is written, as a program that kept running would.
    zip.OnContentsChanged = [this](TZip &z) {
        if (z.Directory.size() == 15)
            writeFile(appDir + u"zw.tbl"_s, "zw.tbl changed meanwhile\n");
    };

    const QString error = errorOf([this] { archive.newDocuments(); });

    EXPECT_EQ(error,
        u"Sprawdzenie archiwum „%1” nie powiodło się: plik „zw.tbl” różni się od dokumentu na dysku.\n"
        "Żaden dokument nie został usunięty."_s.arg(safety()));
    EXPECT_EQ(documents().size(), 15);
}

TEST_F(DocumentArchiveTest, shouldFindAMissingDocumentInTheCheck)
{
    writeDocuments("current", 14);
    // Fourteen documents are on disk but the archive holds only dane_pz.tbl, so the check reports
    // the first document it lacks.
    writeFile(appDir + u"Archiwum/stare.rga"_s, buildArchive({ { "dane_pz.tbl", "dane_pz.tbl current\n" } }));
    EXPECT_TRUE(errorOf([this] {
        archive.verifyDocumentsArchive(appDir + u"Archiwum/stare.rga"_s);
    }).contains(u"brak w nim pliku „dane_rw.tbl”"_s));
}

// Restoring hostile archives: only the fifteen documents are written, each under its
// own name in the application folder; everything else is left and named.
struct HostileRestore
{
    const char *name;
    std::vector<RawEntry> entries;
    QString outcome; // "error: <start of message>" or the closing list of skipped names
    // Runs on the built bytes before they are written, to break the end record.
    std::function<void(QByteArray &)> damage = {}; // applied to the archive's bytes
};

// The end record's fields, counted from the end of an archive without comment.
constexpr int kEntriesField = 22 - 10;
// With a 22-byte end record and no comment, a.size() - 22 + k is byte k of the record. endRecord
// puts the total entry count at byte 10, the directory offset at 16 and the comment length at 20.
constexpr int kOffsetField = 22 - 16;
constexpr int kCommentLengthField = 22 - 20;

class HostileRestores : public DocumentArchiveTest, public ::testing::WithParamInterface<HostileRestore>
{
};

TEST_P(HostileRestores, shouldWriteOnlyDocumentsInsideTheApplicationFolder)
{
    const HostileRestore &param = GetParam();
    writeDocuments("current");
    QByteArray bytes = buildArchive(param.entries);
    if (param.damage)
        param.damage(bytes);
    writeFile(appDir + u"Archiwum/zly.rga"_s, bytes);

    QString outcome;
    try {
        // The outcome is either the skipped names joined with ", " or the error text, matched by
        // prefix below; an empty expected outcome accepts any result.
        outcome = archive.restoreArchive(appDir + u"Archiwum/zly.rga"_s).others.join(u", "_s);
    } catch (const UserError &e) {
        outcome = u"error: "_s + e.message();
        EXPECT_EQ(documents(), documentsTagged("current")) << "an error changes no document";
    }

    EXPECT_TRUE(outcome.startsWith(param.outcome)) << outcome.toStdString();
    // These checks hold for every case, whatever the outcome: the program stays, nothing lands
    // outside the folder or in /tmp, no link is made, and no temporary ".tbl." file remains.
    EXPECT_EQ(readFile(appDir + u"pz"_s), QByteArray("#!/bin/sh\n# the PZ program\n")) << "the program stays";
    EXPECT_FALSE(QFileInfo::exists(dir.path() + u"/escaped"_s));
    EXPECT_NE(readFile(u"/tmp/dane_pz.tbl"_s), QByteArray("dane_pz.tbl archived"));
    EXPECT_FALSE(QFileInfo(appDir + u"dane_rw.tbl"_s).isSymLink());
    EXPECT_EQ(QDir(appDir).entryList(QDir::Files | QDir::Hidden).filter(u".tbl."_s), QStringList())
        << "no temporary file left";
}

// Damage cases: the total count becomes 3 against one header written, so reading a second central
// header fails. Byte a.size() - 1 is the high byte of the comment length, so 0x7F makes it 0x7F00
// = 32512 bytes, longer than the file. Byte a.size() - 4 is byte 18 of the record, the third byte
// of the offset, so 0x40 adds 0x400000 = 4194304 and points past the end. The other cases use
// names that climb out, absolute paths, program names and a Unix symbolic-link mode.
INSTANTIATE_TEST_SUITE_P(All, HostileRestores,
    ::testing::Values(HostileRestore { "truncatedDirectory", { { "pz.tbl", "pz.tbl archived" } },
                          u"error: Error reading 'CentralFileHeader'!"_s,
                          [](QByteArray &a) { a[a.size() - kEntriesField] = 3; } },
        HostileRestore { "commentLongerThanTheFile", { { "pz.tbl", "pz.tbl archived" } }, QString(),
            [](QByteArray &a) { a[a.size() - kCommentLengthField + 1] = 0x7F; } },
        HostileRestore { "directoryOffsetPastTheEnd", { { "pz.tbl", "pz.tbl archived" } },
            u"error: Nie można odczytać archiwum"_s,
            [](QByteArray &a) { a[a.size() - kOffsetField + 2] = 0x40; } },
        HostileRestore { "traversal", { { "../escaped", "x" }, { "../dane_pz.tbl", "dane_pz.tbl archived" } },
            u"../escaped"_s },
        HostileRestore { "absolute", { { "/tmp/dane_pz.tbl", "dane_pz.tbl archived" } }, QString() },
        HostileRestore {
            "programName", { { "pz", "#!/bin/sh\nrm -rf /\n" }, { "pz.tbl", "pz.tbl archived" } }, u"pz"_s },
        HostileRestore {
            "onlyPrograms", { { "pz", "evil" }, { "minibrevik", "evil" } }, u"error: Archiwum „"_s },
        HostileRestore { "symbolicLink",
            { { "dane_rw.tbl", "/etc/passwd", 3, 0120777u << 16 }, { "rw.tbl", "rw.tbl archived" } },
            QString() }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(DocumentArchiveTest, shouldRestoreAnArchiveOfInfoZipWithAStubAndFolders)
{
    writeDocuments("current");
    const QString src = dir.path() + u"/src/"_s;
    for (const QString &name : DocumentArchive::DocumentFiles().mid(0, 5))
        writeFile(src + u"dane/"_s + name, name.toUtf8() + " from zip\n");
    writeFile(src + u"czytaj.txt"_s, "readme");
    ASSERT_EQ(
        runProgram(u"zip"_s, { u"-q"_s, u"-r"_s, dir.path() + u"/p.zip"_s, u"dane"_s, u"czytaj.txt"_s }, src)
            .exitCode,
        0);
    // 4096 bytes are put in front of the archive as a stub, and zip -A then adjusts the stored
    // offsets for them. This leaves an archive that starts with something other than a local
    // header.
    writeFile(appDir + u"Archiwum/sfx.rga"_s, QByteArray(4096, 'M') + readFile(dir.path() + u"/p.zip"_s));
    ASSERT_EQ(runProgram(u"zip"_s, { u"-q"_s, u"-A"_s, appDir + u"Archiwum/sfx.rga"_s }).exitCode, 0);

    const QStringList others = archive.restoreArchive(appDir + u"Archiwum/sfx.rga"_s).others;

    // Entries inside the "dane/" folder come back under their plain names. czytaj.txt is named as
    // another file, and the ten documents the archive lacks are removed.
    EXPECT_EQ(others, QStringList({ u"czytaj.txt"_s }));
    QStringList expected;
    for (const QString &name : DocumentArchive::DocumentFiles().mid(0, 5))
        expected << name + u": "_s + name + u" from zip"_s;
    EXPECT_EQ(documents(), expected) << "the set is the archive's: the others are gone";
    EXPECT_EQ(zipNames(safety()).size(), 15);
}

TEST_F(DocumentArchiveTest, shouldNameTheFileAndTheReasonWhenTheFolderIsReadOnly)
{
    writeDocuments("current");
    // A read-only file system under the archive folder: even root cannot write there.
    const QString folder = appDir + u"Archiwum"_s;
    QDir().mkpath(folder);
    // A read-only tmpfs over Archiwum needs the right to mount, hence the assertion. The scope
    // guard unmounts even when a check below fails.
    ASSERT_EQ(runProgram(u"mount"_s, { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"ro,size=1m"_s, u"tmpfs"_s, folder })
                  .exitCode,
        0);
    const auto unmount = qScopeGuard([folder] { runProgram(u"umount"_s, { folder }); });

    const QString error = errorOf([this] { archive.newDocuments(); });

    EXPECT_TRUE(error.contains(safety())) << error.toStdString();
    EXPECT_TRUE(error.contains(u"tylko do odczytu"_s)) << error.toStdString();
    EXPECT_EQ(documents(), documentsTagged("current"));
}

TEST_F(DocumentArchiveTest, shouldLoseNothingWhenTheDiskIsFull)
{
    // A small file system as the application folder: the documents fit, their copy not.
    ASSERT_EQ(
        runProgram(u"mount"_s, { u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=256k"_s, u"tmpfs"_s, appDir }).exitCode,
        0);
    const auto unmount = qScopeGuard([this] { runProgram(u"umount"_s, { appDir }); });
    QByteArray noise;
    // Each number has at most seven base-36 digits, so each noise file is at most 84000 bytes. Two
    // of them fill much of the 256 KB file system, and their copy cannot fit beside them.
    for (int i = 0; i < 12000; ++i)
        noise += QByteArray::number(quint32(i * 2654435761u), 36);
    for (const QString &name : DocumentArchive::DocumentFiles().mid(0, 2))
        writeFile(appDir + name, noise);
    writeFile(appDir + u"pz.tbl"_s, "pz.tbl current\n");
    const QStringList before = documents();

    const QString error = errorOf([this] { archive.newDocuments(); });

    EXPECT_TRUE(error.contains(u"brak miejsca na dysku"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(safety())) << error.toStdString();
    EXPECT_EQ(documents(), before);
    // Neither a hidden temporary file nor a half-written safety copy may remain after the failure.
    EXPECT_EQ(QDir(appDir + u"Archiwum"_s).entryList({ u".*"_s }, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary file left";
    EXPECT_FALSE(QFileInfo::exists(safety())) << "the archive begun for the copy is not left behind";
}

} // namespace

namespace {

TEST_F(DocumentArchiveTest, shouldLeaveNoNewArchiveAndNoChangeWhenCancelled)
{
    writeDocuments("current");
    RecordingZipUi zipUi;
    // The recording interface presses "Anuluj" when the progress label names this file, so the
    // cancel comes in the middle of the write.
    zipUi.cancelAtLabel = u"dlakogo_pz.tbl"_s;
    zip.setUserInterface(&zipUi);

    const QString error = errorOf([this] { archive.createArchive(appDir + u"Archiwum/nowe.rga"_s); });

    EXPECT_EQ(error,
        u"Zapisywanie archiwum „%1Archiwum/nowe.rga” przerwano. Archiwum i dokumenty nie zostały zmienione."_s
            .arg(appDir));
    // The folder holds no files at all: the new archive and any temporary file were removed.
    EXPECT_EQ(QDir(appDir + u"Archiwum"_s).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(documents(), documentsTagged("current"));
    EXPECT_EQ(zipUi.windowsCreated, 1);
}

} // namespace

namespace {

TEST_F(DocumentArchiveTest, shouldNameTheArchiveThatKeepsTheSetReplacedByTheSafetyCopy)
{
    writeDocuments("safe");
    // The safety copy holds the "safe" set. Four later documents then form a set that restoring
    // the copy would replace.
    archive.newDocuments();
    writeDocuments("later", 4);
    ui.openChoice = safety();
    ui.answers = { true };

    archive.menuOdtworzZArchiwumClick();

    // The replaced set cannot go into the safety copy being restored, so it goes into an archive
    // named from the clock, and the final message names it.
    const QString kept = appDir + u"Archiwum/przed_odtworzeniem_kopii_2003-02-04_14-05-33.rga"_s;
    EXPECT_EQ(ui.log.last(),
        u"info Dokumenty zostały odtworzone.\r\n\r\nDotychczasowe dokumenty zostały zachowane w pliku:\r\n "_s
            + kept);
    EXPECT_EQ(documents(), documentsTagged("safe"));
    EXPECT_EQ(zipNames(kept), DocumentArchive::DocumentFiles().mid(0, 4));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, kept, u"dane_zw.tbl"_s }).out, u"dane_zw.tbl later\n"_s);
}

TEST_F(DocumentArchiveTest, shouldCheckTheWholeSetAgainstTheArchive)
{
    writeDocuments("current", 2);
    const QString stale = appDir + u"Archiwum/stare.rga"_s;
    // Both documents on disk match, but the archive also holds an entry that is not among the
    // documents, which alone makes the check fail.
    writeFile(stale,
        buildArchive({ { "dane_pz.tbl", "dane_pz.tbl current\n" }, { "dane_rw.tbl", "dane_rw.tbl current\n" },
            { "ZW.TBL", "zw.tbl of an older set\n" } }));

    EXPECT_EQ(errorOf([&] { archive.verifyDocumentsArchive(stale); }),
        u"Sprawdzenie archiwum „%1” nie powiodło się: zawiera plik „ZW.TBL”, którego nie ma wśród "
        u"dokumentów.\n"
        "Żaden dokument nie został usunięty."_s.arg(stale));
}

// A cancel that comes once the archive is already in place (the click is handled in the
// last moment of the add) leaves the archive written and says so.
TEST_F(DocumentArchiveTest, shouldKeepAnArchiveWrittenBeforeTheCancelAndSaySo)
{
    writeDocuments("current");
    // Setting Cancelled only once all fifteen entries are in means the archive is already complete
    // when the cancel arrives.
    zip.OnContentsChanged = [](TZip &z) {
        if (z.Directory.size() == 15)
            z.Cancelled = true;
    };
    ui.saveChoice = appDir + u"Archiwum/nowe.rga"_s;

    EXPECT_FALSE(archive.menuArchiwizujClick());

    EXPECT_EQ(ui.log.last(),
        u"info Zapisywanie archiwum „%1Archiwum/nowe.rga” przerwano, gdy archiwum było już zapisane; nie "
        u"zostało "
        "sprawdzone. Dokumenty nie zostały zmienione."_s.arg(appDir));
    // The complete archive stays on disk, though the message says it was not checked.
    EXPECT_EQ(zipNames(appDir + u"Archiwum/nowe.rga"_s), DocumentArchive::DocumentFiles());
    EXPECT_EQ(documents(), documentsTagged("current"));
}

TEST_F(DocumentArchiveTest, shouldSayACancelAfterTheSafetyCopyWasWritten)
{
    writeDocuments("archived");
    archive.createArchive(appDir + u"Archiwum/a.rga"_s);
    writeDocuments("current");
    zip.OnContentsChanged = [this](TZip &z) {
        // Cancels only while the safety copy is written for the restore, after all fifteen
        // entries. The documents stay, and the message points to the copy, which holds the current
        // set.
        if (z.ZipFileName == safety() && z.Directory.size() == 15)
            z.Cancelled = true;
    };
    ui.openChoice = appDir + u"Archiwum/a.rga"_s;
    ui.answers = { true };
    ui.log.clear();

    archive.menuOdtworzZArchiwumClick();

    EXPECT_EQ(ui.log.last(),
        u"info Odtwarzanie przerwano. Dokumenty nie zostały zmienione, a ich kopię zapisano w pliku „%1”."_s
            .arg(safety()));
    EXPECT_EQ(documents(), documentsTagged("current"));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, safety(), u"pz.tbl"_s }).out, u"pz.tbl current\n"_s);
}

// Between writing the copy and deleting the documents no event reaches the program
// unless the modal progress window shows: a click could otherwise start a document
// program or another command on the same files.
TEST_F(DocumentArchiveTest, shouldLetEventsThroughOnlyWhileTheProgressWindowShows)
{
    RecordingZipUi zipUi;
    zip.setUserInterface(&zipUi);
    // Large enough that reading them back takes several of the component's pump intervals.
    QByteArray noise(2 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed makes the data the same on every run. fillRange gets size / 4 words, which
    // covers the whole 2 MiB buffer left uninitialized above.
    QRandomGenerator(20).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    for (const QString &name : DocumentArchive::DocumentFiles())
        writeFile(appDir + name, name.toUtf8() + noise);
    archive.createArchive(appDir + u"Archiwum/a.rga"_s);
    writeDocuments("current");
    archive.restoreArchive(appDir + u"Archiwum/a.rga"_s);
    archive.newDocuments();

    EXPECT_GT(zipUi.pumped, 0);
    // Events were let through during reading, but only while the progress window was showing,
    // across the archive, restore and new-documents runs.
    EXPECT_EQ(zipUi.pumpedWithoutWindow, 0);
    EXPECT_EQ(documents(), QStringList());
}

} // namespace
