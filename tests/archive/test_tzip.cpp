// The ZIP component: reading the end record and directory itself, the comment, adding
// and extracting through libzip, and archives made by Info-ZIP (with data in front and
// folders in the names) and by hand (hostile ones).

#include "archive/file_error.h"
#include "archive/tzip.h"
#include "archive/zip_exception.h"
#include "tests/archive/archive_test_support.h"
#include "tests/archive/recording_zip_ui.h"
#include "tests/common/qt_print.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace archive_test;

namespace {

class TZipTest : public ::testing::Test
{
protected:
    // Every path the tests use lies inside the temporary folder, so each test starts with an empty
    // folder and leaves nothing behind when the fixture is destroyed.
    QString path(const QString &name) const { return dir.path() + u'/' + name; }

    // The entries as "name size" lines.
    static QStringList entries(const TZip &zip)
    {
        QStringList lines;
        // The lines follow the component's own directory order, so expectations built from them
        // also check that order, not just which names are present.
        for (const TFileInfo &e : zip.Directory)
            lines << u"%1 %2"_s.arg(e.FileName).arg(e.UncompressedSize);
        return lines;
    }

    // Files in a folder, hidden ones included (left-over temporary files).
    static QStringList filesIn(const QString &folder)
    {
        // Hidden files are listed too, so a left-over dot-named temporary file would show up.
        // Folders such as in/ and out/ are not listed because only QDir::Files is asked for. The
        // list is sorted by name.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // An archive made by the component from files of the given names and contents.
    void addFiles(TZip &zip, const QString &archive, const std::vector<std::pair<QString, QByteArray>> &files)
    {
        zip.OpenArchive(archive);
        for (const auto &[name, content] : files) {
            writeFile(path(u"in/"_s + name), content);
            zip.FileSpecs << path(u"in/"_s + name);
        }
        zip.Add();
    }

    QTemporaryDir dir;
    // A recording user interface: it counts windows, boxes, log lines and event pumping, and it
    // can cancel when a given label appears. Tests pass it to the component only when they inspect
    // these.
    RecordingZipUi ui;
};

TEST_F(TZipTest, shouldCreateTheEmptyArchiveOfTwentyTwoBytesForAMissingFile)
{
    TZip zip;
    int changes = 0;
    // The handler counts how many times the component reports a change. Creating a missing archive
    // must count as exactly one.
    zip.OnContentsChanged = [&changes](TZip &) { ++changes; };

    zip.OpenArchive(path(u"new.rga"_s));

    // An empty archive is only the 22-byte end record: the 4-byte signature the ZIP standard gives
    // that record, then 18 zero bytes for its counts, sizes, offset and comment length.
    const QByteArray expected = QByteArray::fromHex("504b0506") + QByteArray(18, '\0');
    EXPECT_EQ(readFile(path(u"new.rga"_s)), expected);
    EXPECT_TRUE(zip.Directory.empty());
    // The end record is the whole file, so its position is the file's first byte.
    EXPECT_EQ(zip.EndOfDirectory.EndOfDirectoryPos, 0);
    EXPECT_EQ(changes, 1);
    const ProcessResult python = readWithPython(path(u"new.rga"_s));
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    // The reader prints the comment on the first line and then one line per entry. An empty
    // comment with no entries leaves a single newline.
    EXPECT_EQ(python.out, u"\n"_s) << "an empty archive without comment";
}

TEST_F(TZipTest, shouldRaiseTheComponentsTextWhenTheFolderCannotBeReached)
{
    TZip zip;
    const QString missing = path(u"no/such/folder/a.rga"_s);
    try {
        zip.OpenArchive(missing);
        FAIL() << "no error";
    } catch (const ZipException &e) {
        EXPECT_EQ(e.text(), u"Unable to access the selected drive!"_s);
        // text() is the component's fixed wording. message() is a longer text, and only the phrase
        // it must contain is checked.
        EXPECT_TRUE(e.message().contains(u"nie istnieje"_s)) << e.message().toStdString();
    }
}

TEST_F(TZipTest, shouldAddFilesUnderBareNamesReadableByInfoZipAndPython)
{
    TZip zip;
    zip.setUserInterface(&ui);
    QStringList begun;
    qint64 progressSum = 0;
    QString endBatch;
    int changes = 0;
    zip.OnZEDBeginFileEvent = [&](TZip &, const QString &name, qint64 size, int count, qint64 total) {
        begun << u"%1 %2 %3 %4"_s.arg(name).arg(size).arg(count).arg(total);
    };
    zip.OnZEDProgressEvent = [&](TZip &, const QString &, qint64 done, qint64) { progressSum += done; };
    zip.OnZEDEndBatchEvent = [&](TZip &, int skipped, int count, qint64 total) {
        endBatch = u"%1 %2 %3"_s.arg(skipped).arg(count).arg(total);
    };
    const QByteArray big = QByteArray(300000, 'x') + "end";
    writeFile(path(u"in/dane_pz.tbl"_s), big);
    writeFile(path(u"in/pz.tbl"_s), "PZ 1\n");
    zip.OpenArchive(path(u"a.rga"_s));
    zip.SetComment(u"Archiwum programu mini Brevik wersja 1.2 utworzone 4.2.2003 14:05:33"_s);
    // The handler is set after SetComment, so only the Add below is counted.
    zip.OnContentsChanged = [&changes](TZip &) { ++changes; };
    // The third file is never written. It is dropped without being counted as skipped, which is
    // why Add returns 2 and the end batch reports 0 skipped.
    zip.FileSpecs = { path(u"in/dane_pz.tbl"_s), path(u"in/pz.tbl"_s), path(u"in/missing.tbl"_s) };

    EXPECT_EQ(zip.Add(), 2);

    EXPECT_TRUE(zip.FileSpecs.isEmpty()) << "consumed";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(entries(zip), QStringList({ u"dane_pz.tbl 300003"_s, u"pz.tbl 5"_s }));
    // Each begin event carries the file count and byte total of the whole batch. 300003 + 5 gives
    // 300008, and the missing file is in neither number.
    EXPECT_EQ(begun, QStringList({ u"dane_pz.tbl 300003 2 300008"_s, u"pz.tbl 5 2 300008"_s }));
    // The progress amounts add up to the batch total, so the increments neither overlap nor leave
    // a gap.
    EXPECT_EQ(progressSum, 300008);
    EXPECT_EQ(endBatch, u"0 2 300008"_s);
    EXPECT_EQ(ui.windowsCreated, 1);
    EXPECT_EQ(ui.log.first(), u"maximum 300008"_s);
    EXPECT_EQ(ui.lastPosition, 300008);
    // pumped counts how often the component let the interface process events while it added.
    EXPECT_GT(ui.pumped, 0) << "the user interface ran during the add";
    EXPECT_TRUE(ui.boxes.isEmpty());

    const ProcessResult unzip = runProgram(u"unzip"_s, { u"-t"_s, path(u"a.rga"_s) });
    EXPECT_EQ(unzip.exitCode, 0) << unzip.out.toStdString();
    const ProcessResult python = readWithPython(path(u"a.rga"_s));
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    EXPECT_EQ(python.out,
        u"Archiwum programu mini Brevik wersja 1.2 utworzone 4.2.2003 14:05:33\n"
        "dane_pz.tbl 300003 %1\npz.tbl 5 %2\n"_s.arg(crcOf(big), 8, 16, QChar(u'0'))
            .arg(crcOf("PZ 1\n"), 8, 16, QChar(u'0')));
    // Only the archive remains, so whatever file the add wrote through was renamed or removed.
    EXPECT_EQ(filesIn(dir.path()), QStringList({ u"a.rga"_s })) << "no temporary file is left";
}

TEST_F(TZipTest, shouldKeepEntriesOfOtherNamesAndReplaceEntriesOfTheSameName)
{
    TZip zip;
    addFiles(zip, path(u"a.rga"_s), { { u"one.tbl"_s, "first" }, { u"two.tbl"_s, "second" } });
    // two.tbl keeps its place between one.tbl and three.tbl, so a replaced entry is updated where
    // it stands and new names are appended.
    addFiles(zip, path(u"a.rga"_s), { { u"two.tbl"_s, "second, longer" }, { u"three.tbl"_s, "3" } });

    EXPECT_EQ(entries(zip), QStringList({ u"one.tbl 5"_s, u"two.tbl 14"_s, u"three.tbl 1"_s }));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-p"_s, path(u"a.rga"_s), u"two.tbl"_s }).out, u"second, longer"_s);
}

TEST_F(TZipTest, shouldKeepThePathBelowTheRootFolderWithoutTheBareNameOption)
{
    TZip zip;
    writeFile(path(u"root/sub/x.tbl"_s), "x");
    writeFile(path(u"elsewhere/y.tbl"_s), "y");
    zip.OpenArchive(path(u"a.rga"_s));
    // With AddOptions at 0 the relative spec is taken below RootDir and keeps its folder, sub/.
    // The file outside the root still gets only its bare name.
    zip.AddOptions = 0;
    zip.RootDir = path(u"root"_s);
    zip.FileSpecs = { u"sub/x.tbl"_s, path(u"elsewhere/y.tbl"_s) };

    EXPECT_EQ(zip.Add(), 2);

    EXPECT_EQ(entries(zip), QStringList({ u"sub/x.tbl 1"_s, u"y.tbl 1"_s }));
    EXPECT_EQ(zip.RootDir, QString()) << "cleared after every add";
}

TEST_F(TZipTest, shouldLeaveTheArchiveAloneWhenTheCommentIsUnchanged)
{
    TZip zip;
    addFiles(zip, path(u"a.rga"_s), { { u"one.tbl"_s, "first" } });
    zip.SetComment(u"Kopia bezpieczeństwa"_s);
    // The inode is compared because a rewrite through a new file that replaces the old one gives
    // the archive a new inode, even within the same second.
    struct stat before
    {
    };
    ::stat(QFile::encodeName(path(u"a.rga"_s)).constData(), &before);
    int changes = 0;
    zip.OnContentsChanged = [&changes](TZip &) { ++changes; };

    zip.SetComment(u"Kopia bezpieczeństwa"_s);

    struct stat after
    {
    };
    ::stat(QFile::encodeName(path(u"a.rga"_s)).constData(), &after);
    EXPECT_EQ(changes, 0);
    // A second SetComment with the same text must not touch the archive or fire OnContentsChanged.
    EXPECT_EQ(before.st_ino, after.st_ino) << "not rewritten";

    // A different text is written to the archive. A second reader then sees the new comment and
    // the old entry.
    zip.SetComment(u"Inny"_s);
    EXPECT_EQ(changes, 1);
    TZip again;
    again.OpenArchive(path(u"a.rga"_s));
    EXPECT_EQ(again.EndOfDirectory.ZipComment, u"Inny"_s);
    EXPECT_EQ(entries(again), QStringList({ u"one.tbl 5"_s }));
}

TEST_F(TZipTest, shouldTellWhyNothingWasAddedInTheComponentsBoxes)
{
    TZip zip;
    zip.setUserInterface(&ui);
    zip.FileSpecs = { path(u"x"_s) };
    // Adding before any archive is open gives the first box. After OpenArchive, the Add gives the
    // second box.
    EXPECT_EQ(zip.Add(), 0);
    zip.OpenArchive(path(u"a.rga"_s));
    EXPECT_EQ(zip.Add(), 0);
    EXPECT_EQ(ui.boxes,
        QStringList(
            { u"A Zip file must be openned or created before\nAdding, Deleting or Extracting files."_s,
                u"No files have been selected."_s }));
    // Extracting from an archive with no entries returns 0 and shows no box; the box count stays
    // at 2.
    EXPECT_EQ(zip.Extract(), 0) << "no entries: nothing, silently";
    EXPECT_EQ(ui.boxes.size(), 2);
}

// Archives of Info-ZIP: a plain one with folders in the names, and self-extractors made
// by putting other data in front, with offsets from the archive's start (as `cat` leaves
// them) and from the file's start (as `zip -A` adjusts them).
struct InfoZipCase
{
    // Used as the name of the test instance.
    const char *name;
    // Puts a shell-script stub in front of the archive with a plain copy, so the stored offsets
    // still count from the archive's own start.
    bool stub;
    // Runs zip -A afterwards, so the offsets count from the start of the file, stub included.
    bool adjust;
};

class InfoZipArchives : public TZipTest, public ::testing::WithParamInterface<InfoZipCase>
{
};

TEST_P(InfoZipArchives, shouldBeReadExtractedAndAddedTo)
{
    const InfoZipCase param = GetParam();
    writeFile(path(u"src/sub/dane_pz.tbl"_s), QByteArray(50000, 'p'));
    writeFile(path(u"src/sub/deeper/pz.tbl"_s), "PZ\n");
    ASSERT_EQ(
        runProgram(u"zip"_s, { u"-q"_s, u"-r"_s, u"-6"_s, path(u"plain.zip"_s), u"sub"_s }, path(u"src"_s))
            .exitCode,
        0);
    QString archive = path(u"plain.zip"_s);
    QByteArray stub;
    if (param.stub) {
        // The 100 bytes of 0x7f make the data in front longer than the script lines alone.
        stub = QByteArray("#!/bin/sh\necho self-extractor\n") + QByteArray(100, '\x7f');
        writeFile(path(u"sfx.rga"_s), stub + readFile(archive));
        archive = path(u"sfx.rga"_s);
        if (param.adjust) {
            ASSERT_EQ(runProgram(u"zip"_s, { u"-q"_s, u"-A"_s, archive }).exitCode, 0);
        }
    }

    TZip zip;
    zip.OpenArchive(archive);
    // Info-ZIP stores each folder as its own entry, with a trailing slash and size 0.
    EXPECT_EQ(entries(zip),
        QStringList(
            { u"sub/ 0"_s, u"sub/dane_pz.tbl 50000"_s, u"sub/deeper/ 0"_s, u"sub/deeper/pz.tbl 3"_s }));
    // The start is nonzero only for a copied-on stub whose offsets were not adjusted, and then it
    // equals the stub's length. After zip -A, the stored offsets already count from the file's
    // start.
    EXPECT_EQ(zip.archiveStart(), param.stub && !param.adjust ? stub.size() : 0);

    QDir().mkpath(path(u"out"_s));
    zip.ExtrBaseDir = path(u"out"_s);
    zip.ExtrOptions = 3;
    // Only the two files are written. The two folder entries are not counted.
    EXPECT_EQ(zip.Extract(), 2);
    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList({ u"dane_pz.tbl"_s, u"pz.tbl"_s })) << "bare names only";
    EXPECT_EQ(readFile(path(u"out/dane_pz.tbl"_s)), QByteArray(50000, 'p'));
    EXPECT_EQ(readFile(path(u"out/pz.tbl"_s)), QByteArray("PZ\n"));

    // Adding keeps what lies in front and the old entries.
    writeFile(path(u"in/zw.tbl"_s), "ZW\n");
    zip.FileSpecs = { path(u"in/zw.tbl"_s) };
    EXPECT_EQ(zip.Add(), 1);
    // The data in front survives the rewrite byte for byte.
    EXPECT_TRUE(readFile(archive).startsWith(stub));
    TZip again;
    again.OpenArchive(archive);
    // Five entries: the four read from Info-ZIP plus zw.tbl.
    EXPECT_EQ(entries(again).size(), 5);
    QDir(path(u"out"_s)).removeRecursively();
    QDir().mkpath(path(u"out"_s));
    again.ExtrBaseDir = path(u"out"_s);
    EXPECT_EQ(again.Extract(), 3);
    EXPECT_EQ(readFile(path(u"out/zw.tbl"_s)), QByteArray("ZW\n"));
    // unzip is run only where the stored offsets count from the file's start: the plain archive
    // and the one adjusted by zip -A.
    if (!param.stub || param.adjust) {
        const ProcessResult unzip = runProgram(u"unzip"_s, { u"-t"_s, archive });
        EXPECT_EQ(unzip.exitCode, 0) << unzip.out.toStdString() << unzip.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(All, InfoZipArchives,
    ::testing::Values(InfoZipCase { "plain", false, false }, InfoZipCase { "stub", true, false },
        InfoZipCase { "stubAdjusted", true, true }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(TZipTest, shouldReplaceAnExistingFileOnlyWhenItIsOlder)
{
    TZip zip;
    addFiles(zip, path(u"a.rga"_s), { { u"old.tbl"_s, "archived" }, { u"new.tbl"_s, "archived" } });
    // The archived file's time is the time of its source in in/, since the archive was just made
    // from it.
    const QDateTime archived = QFileInfo(path(u"in/old.tbl"_s)).lastModified();
    QDir().mkpath(path(u"out"_s));
    writeFile(path(u"out/old.tbl"_s), "current");
    writeFile(path(u"out/new.tbl"_s), "current");
    QFile(path(u"out/old.tbl"_s)).open(QIODevice::ReadWrite);
    {
        QFile older(path(u"out/old.tbl"_s));
        ASSERT_TRUE(older.open(QIODevice::ReadWrite));
        // One day older than the archived copy, so it must be replaced. The copy below is one day
        // newer, so it must be kept.
        ASSERT_TRUE(older.setFileTime(archived.addDays(-1), QFileDevice::FileModificationTime));
        QFile newer(path(u"out/new.tbl"_s));
        ASSERT_TRUE(newer.open(QIODevice::ReadWrite));
        ASSERT_TRUE(newer.setFileTime(archived.addDays(1), QFileDevice::FileModificationTime));
    }
    QString endBatch;
    zip.OnZEDEndBatchEvent
        = [&](TZip &, int skipped, int count, qint64) { endBatch = u"%1 %2"_s.arg(skipped).arg(count); };
    zip.ExtrBaseDir = path(u"out"_s);
    zip.ExtrOptions = 3;

    // Only old.tbl is written. The end batch counts new.tbl as skipped: 1 skipped out of 2.
    EXPECT_EQ(zip.Extract(), 1);

    EXPECT_EQ(readFile(path(u"out/old.tbl"_s)), QByteArray("archived"));
    EXPECT_EQ(readFile(path(u"out/new.tbl"_s)), QByteArray("current"));
    EXPECT_EQ(endBatch, u"1 2"_s);
    // Both times are halved before comparing, because a ZIP entry keeps times to two seconds. For
    // example, 101 and 100 both become 50.
    EXPECT_EQ(QFileInfo(path(u"out/old.tbl"_s)).lastModified().toSecsSinceEpoch() / 2,
        archived.toSecsSinceEpoch() / 2)
        << "the archived time, to the two seconds that a ZIP entry keeps";
}

TEST_F(TZipTest, shouldExtractOnlyTheNamedEntriesAndConsumeTheList)
{
    TZip zip;
    addFiles(zip, path(u"a.rga"_s), { { u"one.tbl"_s, "1" }, { u"two.tbl"_s, "2" } });
    QDir().mkpath(path(u"out"_s));
    zip.ExtrBaseDir = path(u"out"_s);
    // Entries are chosen by name. The list is emptied by the call, just as Add empties it.
    zip.FileSpecs = { u"two.tbl"_s };

    EXPECT_EQ(zip.Extract(), 1);

    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList({ u"two.tbl"_s }));
    EXPECT_TRUE(zip.FileSpecs.isEmpty());
}

TEST_F(TZipTest, shouldNotExtractIntoAMissingFolder)
{
    TZip zip;
    zip.setUserInterface(&ui);
    addFiles(zip, path(u"a.rga"_s), { { u"one.tbl"_s, "1" } });
    // The folder is never created. The component refuses it with one box and writes nothing.
    zip.ExtrBaseDir = path(u"nowhere"_s);
    EXPECT_EQ(zip.Extract(), 0);
    EXPECT_EQ(ui.boxes,
        QStringList({ u"Unable to extract files to:\n\"%1\"\nThis folder does not exist."_s.arg(
            path(u"nowhere"_s)) }));
}

// Hostile entries: whatever their names say, nothing lands outside the target folder,
// no link is made, and a name seen twice is written once.
TEST_F(TZipTest, shouldWriteHostileEntriesOnlyUnderTheirBareNamesInsideTheFolder)
{
    const std::vector<RawEntry> hostile {
        { "../escaped.tbl", "up" },
        { "/tmp/absolute.tbl", "abs" },
        { "link.tbl", "/etc/passwd", 3, 0120777u << 16 },
        { "sub\\windows.tbl", "win" },
        { "..", "dots" },
        { "dir/", "" },
        { "twice.tbl", "first" },
        { "other/twice.tbl", "second" },
    };
    // The archive is built by hand, so none of these names passes through a ZIP tool that might
    // clean it first.
    writeFile(path(u"hostile.zip"_s), buildArchive(hostile));
    QDir().mkpath(path(u"box/out"_s));
    TZip zip;
    zip.OpenArchive(path(u"hostile.zip"_s));
    zip.ExtrBaseDir = path(u"box/out"_s);
    int skipped = -1;
    zip.OnZEDEndBatchEvent = [&](TZip &, int s, int, qint64) { skipped = s; };

    // Eight entries give four files written and four skipped. The dotted, absolute and backslash
    // names are reduced to their last part.
    EXPECT_EQ(zip.Extract(), 4);

    EXPECT_EQ(filesIn(path(u"box/out"_s)),
        QStringList({ u"absolute.tbl"_s, u"escaped.tbl"_s, u"twice.tbl"_s, u"windows.tbl"_s }));
    // The first of the two twice.tbl entries wins. The later one is skipped, not written over it.
    EXPECT_EQ(readFile(path(u"box/out/twice.tbl"_s)), QByteArray("first"));
    EXPECT_EQ(filesIn(path(u"box"_s)), QStringList()) << "nothing beside the target folder";
    // /tmp is shared, so a file of that name may already be there. Only a file holding this
    // entry's data counts as an escape.
    EXPECT_FALSE(QFileInfo::exists(u"/tmp/absolute.tbl"_s) && readFile(u"/tmp/absolute.tbl"_s) == "abs");
    EXPECT_FALSE(QFileInfo(path(u"box/out/link.tbl"_s)).exists());
    EXPECT_EQ(skipped, 4) << "the link, '..', the folder and the second twice.tbl";
}

// Damaged and hostile archives are refused with the component's own texts.
struct BadArchive
{
    const char *name;
    // A function, so each archive's bytes are built when its test runs.
    std::function<QByteArray()> bytes;
    QString expected; // %1 is the path
};

class BadArchives : public TZipTest, public ::testing::WithParamInterface<BadArchive>
{
};

TEST_P(BadArchives, shouldBeRefusedWithTheComponentsText)
{
    const BadArchive &param = GetParam();
    writeFile(path(u"bad.rga"_s), param.bytes());
    TZip zip;
    try {
        zip.OpenArchive(path(u"bad.rga"_s));
        FAIL() << "no error";
    } catch (const ZipException &e) {
        const QString expected
            = param.expected.contains(u"%1"_s) ? param.expected.arg(path(u"bad.rga"_s)) : param.expected;
        EXPECT_EQ(e.message(), expected);
    }
    // A refused archive leaves no entries behind from a partly read directory.
    EXPECT_TRUE(zip.Directory.empty());
}

// A valid two-entry archive with no comment, so its last 22 bytes are exactly the end record that
// the cases below change.
const QByteArray kGood = buildArchive({ { "dane_pz.tbl", "x" }, { "pz.tbl", "y" } });
const QString kNotValid = u"\"%1\"\nis not a valid Zip file."_s;
const QString kCentral = u"Error reading 'CentralFileHeader'!"_s;

INSTANTIATE_TEST_SUITE_P(All, BadArchives,
    ::testing::Values(
        BadArchive { "notZip", [] { return QByteArray("just some text, no archive here"); }, kNotValid },
        BadArchive { "tooShort", [] { return QByteArray("PK"); }, kNotValid },
        BadArchive { "truncatedDirectory",
            [] {
                // The end record claims more entries than the directory holds.
                QByteArray a = kGood;
                // Offset 10 of the end record is the total entry count in the ZIP standard.
                // Raising it from 2 to 5 makes the reader look for three headers that are not
                // there.
                a[a.size() - 22 + 10] = 5;
                return a;
            },
            kCentral },
        BadArchive { "directoryPastTheStart",
            [] {
                QByteArray a = kGood;
                // The last 22 bytes, the whole end record since kGood has no comment, are swapped
                // for one built by endRecord with these fields.
                a.replace(a.size() - 22, 22, endRecord(0, 0, 2, 0x00FFFFFF & 1000000, 0, 0));
                return a;
            },
            kCentral },
        BadArchive { "diskTooHigh", [] { return endRecord(1001, 0, 0, 0, 0, 0); }, kNotValid },
        BadArchive { "startDiskTooHigh", [] { return endRecord(0, 1001, 0, 0, 0, 0); }, kNotValid },
        BadArchive { "directoryTooLarge", [] { return endRecord(0, 0, 1, 1024001, 0, 0); }, kNotValid },
        BadArchive { "wrongHeaderSignature",
            [] {
                QByteArray a = kGood;
                const int directory = a.indexOf(QByteArray::fromHex("504b0102"));
                // The third byte of the first directory header's signature is changed, so that
                // header no longer matches.
                a[directory + 2] = 9;
                return a;
            },
            kCentral }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(TZipTest, shouldReadAnArchiveWhoseCommentIsLongerThanTheFileAsWithoutComment)
{
    QByteArray a = kGood;
    // The last two bytes are the comment length, little-endian: 0xFF then 0x7F give 0x7FFF, which
    // is 32767 bytes, far more than the file holds.
    a[a.size() - 2] = char(0xFF);
    a[a.size() - 1] = char(0x7F);
    writeFile(path(u"long.rga"_s), a);
    TZip zip;
    zip.OpenArchive(path(u"long.rga"_s));
    // A length that cannot fit is read as no comment, and the entries are still read.
    EXPECT_EQ(zip.EndOfDirectory.ZipComment, QString());
    EXPECT_EQ(entries(zip), QStringList({ u"dane_pz.tbl 1"_s, u"pz.tbl 1"_s }));
}

TEST_F(TZipTest, shouldReadOemNamesOfArchivesMadeOnDos)
{
    // "żółw.tbl" in code page 852, made by a DOS host (0).
    writeFile(path(u"dos.zip"_s), buildArchive({ { QByteArray("\xbe\xa2\x88w.tbl"), "x", 0, 0 } }));
    TZip zip;
    zip.OpenArchive(path(u"dos.zip"_s));
    // The DOS host marks the names as OEM, and they are read through that code page.
    EXPECT_TRUE(zip.OemNames);
    EXPECT_EQ(entries(zip), QStringList({ u"żółw.tbl 1"_s }));
}

TEST_F(TZipTest, shouldLeaveTheArchiveAsItWasWhenCancelled)
{
    TZip zip;
    zip.setUserInterface(&ui);
    addFiles(zip, path(u"a.rga"_s), { { u"one.tbl"_s, "1" } });
    const QByteArray before = readFile(path(u"a.rga"_s));
    writeFile(path(u"in/big.tbl"_s), QByteArray(2000000, 'b'));
    zip.FileSpecs = { path(u"in/big.tbl"_s) };
    // The interface cancels when the label for big.tbl appears, so the add stops partway through
    // that file.
    ui.cancelAtLabel = u"big.tbl"_s;

    EXPECT_EQ(zip.Add(), 0);

    EXPECT_TRUE(zip.Cancelled);
    // A cancelled add leaves the archive byte for byte as it was, and leaves no temporary file
    // beside it.
    EXPECT_EQ(readFile(path(u"a.rga"_s)), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList({ u"a.rga"_s }));

    QDir().mkpath(path(u"out"_s));
    zip.ExtrBaseDir = path(u"out"_s);
    // The same cancel during extraction: Extract returns 0 and leaves out/ empty.
    ui.cancelAtLabel = u"one.tbl"_s;
    EXPECT_EQ(zip.Extract(), 0);
    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList()) << "nothing written, no temporary file left";
}

TEST_F(TZipTest, shouldRefuseADamagedEntryWithoutWritingAnything)
{
    QByteArray a = buildArchive({ { "one.tbl", "first" }, { "two.tbl", "second" } });
    // indexOf finds the text in the archive, so this entry's data is stored as it is. One changed
    // byte makes the data disagree with the stored CRC.
    a[a.indexOf("second")] = 'S'; // the data no longer matches its CRC
    writeFile(path(u"crc.rga"_s), a);
    QDir().mkpath(path(u"out"_s));
    TZip zip;
    zip.OpenArchive(path(u"crc.rga"_s));
    zip.ExtrBaseDir = path(u"out"_s);
    bool replacing = false;
    zip.OnBeforeReplacing = [&replacing](TZip &) { replacing = true; };
    try {
        zip.Extract();
        FAIL() << "no error";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.message().contains(u"two.tbl"_s)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(u"CRC"_s)) << e.message().toStdString();
    }
    // OnBeforeReplacing never fires, and even one.tbl, whose data is intact, is not in out/.
    EXPECT_FALSE(replacing);
    EXPECT_EQ(filesIn(path(u"out"_s)), QStringList());
}

TEST_F(TZipTest, shouldReadAndWriteTheLongestComments)
{
    // 65,535 bytes of comment, as ZIP allows and Python writes.
    ASSERT_EQ(zipWithPython(path(u"long.rga"_s), u"z.comment = b'k' * 65535\nz.writestr('pz.tbl', b'PZ')"_s)
                  .exitCode,
        0);
    TZip zip;
    zip.OpenArchive(path(u"long.rga"_s));
    EXPECT_EQ(zip.EndOfDirectory.ZipComment, QString(65535, u'k'));
    EXPECT_EQ(entries(zip), QStringList({ u"pz.tbl 2"_s }));

    // 40,000 two-byte characters: cut to the whole characters that fit.
    zip.SetComment(QString(40000, u'ą'));

    // Each 'ą' takes two bytes in UTF-8, so 40000 of them need 80000 bytes. Only 65535 fit, and
    // 65535 / 2 gives 32767 whole characters, or 65534 bytes, so no character is split.
    EXPECT_EQ(zip.EndOfDirectory.ZipComment, QString(32767, u'ą'));
    TZip again;
    again.OpenArchive(path(u"long.rga"_s));
    EXPECT_EQ(again.EndOfDirectory.ZipComment, QString(32767, u'ą'));
    EXPECT_EQ(entries(again), QStringList({ u"pz.tbl 2"_s }));
    const ProcessResult python = readWithPython(path(u"long.rga"_s));
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    EXPECT_TRUE(python.out.startsWith(QString(32767, u'ą') + u"\npz.tbl 2 "_s));
}

TEST_F(TZipTest, shouldRemoveEveryEntryOfTheReplacedNamesWhateverItsFolderOrLetterCase)
{
    writeFile(path(u"src/dane/PZ.TBL"_s), "old PZ");
    writeFile(path(u"src/notatki.txt"_s), "keep");
    writeFile(path(u"src/rw.tbl"_s), "old RW");
    ASSERT_EQ(
        runProgram(u"zip"_s, { u"-q"_s, u"-r"_s, path(u"a.rga"_s), u"dane"_s, u"notatki.txt"_s, u"rw.tbl"_s },
            path(u"src"_s))
            .exitCode,
        0);
    writeFile(path(u"in/pz.tbl"_s), "new PZ");
    TZip zip;
    zip.OpenArchive(path(u"a.rga"_s));
    // in/rw.tbl is never written; only src/rw.tbl exists. So only pz.tbl is added, which is why
    // Add returns 1.
    zip.FileSpecs = { path(u"in/pz.tbl"_s), path(u"in/rw.tbl"_s) };
    // Entries with these bare names are removed wherever they sit and in any letter case. That
    // takes out dane/PZ.TBL and rw.tbl, while the folder entry dane/ stays.
    zip.ReplacedNames = { u"pz.tbl"_s, u"rw.tbl"_s };

    EXPECT_EQ(zip.Add(), 1);

    EXPECT_TRUE(zip.archiveRewritten());
    EXPECT_TRUE(zip.ReplacedNames.isEmpty()) << "consumed";
    EXPECT_EQ(entries(zip), QStringList({ u"dane/ 0"_s, u"notatki.txt 4"_s, u"pz.tbl 6"_s }));
    EXPECT_EQ(runProgram(u"unzip"_s, { u"-tqq"_s, path(u"a.rga"_s) }).exitCode, 0);

    // Nothing left to add, entries left to remove: the archive is still rewritten.
    zip.FileSpecs = { path(u"in/rw.tbl"_s) };
    zip.ReplacedNames = { u"pz.tbl"_s };
    // in/rw.tbl is still missing, so nothing is added and Add returns 0. The pz.tbl entry is
    // removed anyway.
    EXPECT_EQ(zip.Add(), 0);
    EXPECT_TRUE(zip.archiveRewritten());
    EXPECT_EQ(entries(zip), QStringList({ u"dane/ 0"_s, u"notatki.txt 4"_s }));
}

TEST_F(TZipTest, shouldRefuseAPipeWithoutOpeningItForGood)
{
    // A named pipe opened for reading blocks until a writer appears, so this test would hang if
    // the component opened it as an ordinary file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"potok.rga"_s)).constData(), 0600), 0);
    TZip zip;
    try {
        zip.OpenArchive(path(u"potok.rga"_s));
        FAIL() << "no error";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(),
            u"Nie można odczytać pliku „%1”: to nie jest zwykły plik (potok, urządzenie lub gniazdo)."_s.arg(
                path(u"potok.rga"_s)));
    }
}

} // namespace
