// Archiving and restoring the fifteen document files, 20 MB each, through the ZIP
// component, beside Info-ZIP's zip -6 and unzip on the same files.
//
// The documents are text like the document programs write (tab-separated records), made
// once and kept in the temporary folder. Our archive is flushed to the disk before it
// counts as written and each restored file too; Info-ZIP flushes nothing.

#include "archive/document_archive.h"
#include "archive/tzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Decimal megabytes: every document file is cut to exactly 20,000,000 bytes, and setBytes counts
// that size per file.
constexpr qint64 kFileSize = 20 * 1000 * 1000;

QString benchFolder()
{
    // The folder under the temporary path is kept between runs. Documents and archives found there
    // are reused.
    return QDir::tempPath() + QStringLiteral("/minibrevik-bench-archive-v1/");
}

QString appDir()
{
    return benchFolder() + QStringLiteral("app/");
}

// Records of a document positions file: number, position, index, quantity, price.
void makeDocuments()
{
    QDir().mkpath(appDir());
    // A fixed seed gives the same records on every run that has to make the files.
    QRandomGenerator random(2003);
    for (const QString &name : DocumentArchive::DocumentFiles()) {
        QFile file(appDir() + name);
        // A file already of the exact size is left as it is, so the files are made only once.
        if (file.exists() && file.size() == kFileSize)
            continue;
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        QByteArray data;
        // The spare 200 bytes give room for the last record, which goes past kFileSize before
        // truncate cuts it back mid-line.
        data.reserve(kFileSize + 200);
        while (data.size() < kFileSize) {
            data += "PZ/" + QByteArray::number(random.bounded(1, 99999)) + "/2003\t"
                + QByteArray::number(random.bounded(1, 40)) + "\tMAT-"
                + QByteArray::number(random.bounded(1, 5000)) + "\t"
                + QByteArray::number(random.bounded(1, 100000) / 100.0, 'f', 3) + "\t"
                + QByteArray::number(random.bounded(1, 1000000) / 100.0, 'f', 2)
                + "\tcegła pełna klasa 15\r\n";
        }
        data.truncate(kFileSize);
        file.write(data);
    }
}

// Answers every question with yes, shows nothing, chooses no archive and returns an empty list, so
// the archive calls run without a user.
class NoScreen final : public DocumentArchiveUi
{
public:
    bool askYesNo(const QString &) override { return true; }
    void information(const QString &) override { }
    std::optional<QString> chooseArchiveToSave(const QString &, const QString &) override { return {}; }
    std::optional<QString> chooseArchiveToOpen(const QString &) override { return {}; }
    QStringList closeDocumentPrograms() override { return {}; }
};

void run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 600000 ms, ten minutes. A timeout or a nonzero exit code stops the whole run
    // through qFatal.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
}

QStringList documentPaths()
{
    QStringList paths;
    for (const QString &name : DocumentArchive::DocumentFiles())
        paths << appDir() + name;
    return paths;
}

void setBytes(benchmark::State &state)
{
    // Iterations × 20 MB × the number of document files. For 3 iterations and 15 files that is
    // 900,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * kFileSize * DocumentArchive::DocumentFiles().size());
}

void BM_ArchiveDocuments(benchmark::State &state)
{
    makeDocuments();
    const QString archive = benchFolder() + QStringLiteral("ours.rga");
    for (auto _ : state) {
        // Removing the earlier archive is left out of the timing. Constructing TZip and
        // DocumentArchive inside the loop is timed.
        state.PauseTiming();
        QFile::remove(archive);
        state.ResumeTiming();
        TZip zip;
        NoScreen screen;
        DocumentArchive documents(zip, appDir(), screen);
        documents.WriteDocumentsArchive(archive, QString::fromUtf16(DocumentArchive::kUserArchiveComment));
    }
    setBytes(state);
    // Reads the size of the archive written in the last iteration.
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
}

void BM_VerifyArchive(benchmark::State &state)
{
    makeDocuments();
    const QString archive = benchFolder() + QStringLiteral("ours.rga");
    TZip zip;
    NoScreen screen;
    DocumentArchive documents(zip, appDir(), screen);
    // An archive left by an earlier run is verified as it stands. Otherwise one is written here,
    // before timing starts.
    if (!QFileInfo::exists(archive))
        documents.WriteDocumentsArchive(archive, QString::fromUtf16(DocumentArchive::kUserArchiveComment));
    for (auto _ : state)
        documents.verifyDocumentsArchive(archive);
    setBytes(state);
}

void BM_RestoreDocuments(benchmark::State &state)
{
    makeDocuments();
    const QString archive = benchFolder() + QStringLiteral("ours.rga");
    const QString out = benchFolder() + QStringLiteral("restored");
    TZip zip;
    NoScreen screen;
    DocumentArchive documents(zip, appDir(), screen);
    if (!QFileInfo::exists(archive))
        documents.WriteDocumentsArchive(archive, QString::fromUtf16(DocumentArchive::kUserArchiveComment));
    for (auto _ : state) {
        state.PauseTiming();
        // The target folder is emptied and made again untimed, so each extraction writes into an
        // empty folder.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        state.ResumeTiming();
        zip.OpenArchive(archive);
        zip.ExtrBaseDir = out;
        zip.ExtrOptions = 3;
        // Extract's result is compared with the number of document files. A shortfall marks the
        // benchmark as failed without stopping the others.
        if (zip.Extract() != DocumentArchive::DocumentFiles().size())
            state.SkipWithError("not every file was restored");
    }
    setBytes(state);
}

void BM_InfoZipArchive(benchmark::State &state)
{
    makeDocuments();
    const QString archive = benchFolder() + QStringLiteral("infozip.zip");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(archive);
        state.ResumeTiming();
        // -j stores the files without their folders, -q silences output, -6 sets the compression
        // level.
        run(QStringLiteral("zip"),
            QStringList { QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), archive }
                + documentPaths());
    }
    setBytes(state);
    state.counters["archive_MB"] = double(QFileInfo(archive).size()) / 1e6;
}

void BM_InfoZipExtract(benchmark::State &state)
{
    makeDocuments();
    const QString archive = benchFolder() + QStringLiteral("infozip.zip");
    const QString out = benchFolder() + QStringLiteral("unzipped");
    if (!QFileInfo::exists(archive))
        run(QStringLiteral("zip"),
            QStringList { QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), archive }
                + documentPaths());
    for (auto _ : state) {
        state.PauseTiming();
        QDir(out).removeRecursively();
        state.ResumeTiming();
        // -o overwrites without asking, and -d names the folder that unzip extracts into.
        run(QStringLiteral("unzip"),
            { QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"), out });
    }
    setBytes(state);
}

// Real time is measured because the Info-ZIP runs happen in child processes, whose work the
// benchmark thread's CPU time would not include.
BENCHMARK(BM_ArchiveDocuments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InfoZipArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RestoreDocuments)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InfoZipExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VerifyArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    // The Qt application object is created before any benchmark runs and lasts for the whole run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
