#include "archive/document_archive.h"

#include "archive/durable_file.h"
#include "archive/file_error.h"
#include "archive/tzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

const QString kProgramName = u"mini Brevik"_s;
const QString kProgramVersion = QStringLiteral(MB_PROGRAM_VERSION);
const QString kSafetyCopyName = u"kopia_bezpieczeństwa.rga"_s;
// How many names of skipped entries the closing box lists.
constexpr int kListedEntries = 20;

struct FileDigest
{
    qint64 size = 0;
    quint32 crc = 0;
};

FileDigest digestOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw ArchiveFileError(u"Nie można odczytać pliku"_s, path, errno);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    FileDigest digest;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<unsigned char> buffer(256 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ArchiveFileError(u"Nie można odczytać pliku"_s, path, errno);
        if (got == 0)
            break;
        crc = crc32(crc, buffer.data(), uInt(got));
        digest.size += got;
    }
    digest.crc = quint32(crc);
    return digest;
}

QString joinTitles(const QStringList &titles)
{
    if (titles.size() < 2)
        return titles.join(QString());
    return titles.mid(0, titles.size() - 1).join(u", "_s) + u" i "_s + titles.last();
}

QString bareName(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(cut + 1);
}

// The cancel button ends an operation without a change; the command ends with it.
void stopIfCancelled(const TZip &zip, const QString &text)
{
    if (zip.Cancelled)
        throw UserError(text);
}

} // namespace

const QStringList &DocumentArchive::DocumentFiles()
{
    static const QStringList files { u"dane_pz.tbl"_s, u"dane_rw.tbl"_s, u"dane_zw.tbl"_s,
        u"dlakogo_pz.tbl"_s, u"dlakogo_rw.tbl"_s, u"dlakogo_zw.tbl"_s, u"materialy_pz.tbl"_s,
        u"materialy_rw.tbl"_s, u"materialy_zw.tbl"_s, u"pz.tbl"_s, u"rw.tbl"_s, u"zw.tbl"_s, u"skad_pz.tbl"_s,
        u"skad_rw.tbl"_s, u"skad_zw.tbl"_s };
    return files;
}

DocumentArchive::DocumentArchive(TZip &zip, const QString &appDir, DocumentArchiveUi &ui, Clock clock)
    : m_zip(zip)
    , m_appDir(appDir)
    , m_ui(ui)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{ }

QString DocumentArchive::archiveFolder() const
{
    return m_appDir + u"Archiwum"_s;
}

QString DocumentArchive::proposedArchiveName() const
{
    const QDate today = m_clock().date();
    return archiveFolder() + u'/'
        + u"archiwum%1-%2-%3.rga"_s.arg(today.year(), 4, 10, QChar(u'0'))
              .arg(today.month(), 2, 10, QChar(u'0'))
              .arg(today.day(), 2, 10, QChar(u'0'));
}

QString DocumentArchive::safetyCopyPath() const
{
    return archiveFolder() + u'/' + kSafetyCopyName;
}

QString DocumentArchive::commentText(const QString &format) const
{
    const QDateTime now = m_clock();
    // The short date is "d.m.yyyy" throughout the program; the long time is the
    // locale's, without the time zone that Qt's long format adds.
    QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't').replace(u"  "_s, u" "_s);
    const QString stamp = now.date().toString(u"d.M.yyyy"_s) + u' '
        + QLocale::system().toString(now.time(), timeFormat.trimmed());
    const QString values[] = { kProgramName, kProgramVersion, stamp };
    QString text;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next < 3) {
            text += values[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

void DocumentArchive::makeArchiveFolder() const
{
    if (QFileInfo(archiveFolder()).isDir())
        return;
    if (!QDir().mkpath(archiveFolder())) {
        const int error = QFileInfo::exists(archiveFolder()) ? ENOTDIR : errno;
        throw ArchiveFileError(u"Nie można utworzyć folderu"_s, archiveFolder(), error);
    }
}

bool DocumentArchive::isSafetyCopy(const QString &path) const
{
    struct stat chosen
    {
    };
    struct stat safety
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &chosen) == 0
        && ::stat(QFile::encodeName(safetyCopyPath()).constData(), &safety) == 0)
        return chosen.st_dev == safety.st_dev && chosen.st_ino == safety.st_ino;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(safetyCopyPath()).absoluteFilePath());
}

void DocumentArchive::closeDocumentPrograms()
{
    const QStringList open = m_ui.closeDocumentPrograms();
    if (open.isEmpty())
        return;
    if (open.size() == 1)
        throw UserError(u"Program dokumentów %1 nie zamknął się. Zamknij go i spróbuj jeszcze raz.\n"
                        "Dokumenty nie zostały zmienione."_s.arg(open.first()));
    throw UserError(u"Programy dokumentów %1 nie zamknęły się. Zamknij je i spróbuj jeszcze raz.\n"
                    "Dokumenty nie zostały zmienione."_s.arg(joinTitles(open)));
}

void DocumentArchive::WriteDocumentsArchive(const QString &path, const QString &commentFormat)
{
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    try {
        m_zip.OpenArchive(path);
        m_zip.SetComment(commentText(commentFormat));
        m_zip.AddOptions = 2;
        m_zip.FileSpecs.clear();
        for (const QString &name : DocumentFiles())
            m_zip.FileSpecs.append(documentPath(name));
        m_zip.Add();
        stopIfCancelled(m_zip,
            u"Zapisywanie archiwum „%1” przerwano. Archiwum i dokumenty nie zostały zmienione."_s.arg(path));
    } catch (...) {
        // An archive that this call began, still empty, is not left behind.
        if (!existed)
            ::unlink(QFile::encodeName(path).constData());
        throw;
    }
}

void DocumentArchive::verifyDocumentsArchive(const QString &path)
{
    std::map<QString, FileDigest> existing;
    for (const QString &name : DocumentFiles()) {
        if (QFileInfo(documentPath(name)).isFile())
            existing[name] = digestOf(documentPath(name));
    }
    m_zip.OpenArchive(path);
    std::map<QString, TZip::TestedEntry> stored;
    for (TZip::TestedEntry &entry : m_zip.TestEntries(DocumentFiles()))
        stored[entry.name] = entry;
    for (const auto &[name, digest] : existing) {
        const auto found = stored.find(name);
        QString problem;
        if (found == stored.end())
            problem = u"brak w nim pliku „%1”"_s.arg(name);
        else if (found->second.size != digest.size || found->second.crc != digest.crc)
            problem = u"plik „%1” różni się od dokumentu na dysku"_s.arg(name);
        if (!problem.isEmpty())
            throw UserError(
                u"Sprawdzenie archiwum „%1” nie powiodło się: %2.\nŻaden dokument nie został usunięty."_s.arg(
                    path, problem));
    }
}

void DocumentArchive::deleteDocuments()
{
    for (const QString &name : DocumentFiles()) {
        const QString path = documentPath(name);
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            throw ArchiveFileError(u"Nie można usunąć pliku"_s, path, errno);
    }
    syncFolder(QDir(m_appDir).absolutePath());
}

void DocumentArchive::createArchive(const QString &path)
{
    makeArchiveFolder();
    closeDocumentPrograms();
    WriteDocumentsArchive(path, QString::fromUtf16(kUserArchiveComment));
}

QStringList DocumentArchive::restoreArchive(const QString &path)
{
    const QFileInfo chosen(path);
    if (!chosen.isFile())
        throw ArchiveFileError(u"Nie można odczytać pliku"_s, path, chosen.exists() ? EISDIR : ENOENT);
    closeDocumentPrograms();
    if (!isSafetyCopy(path)) {
        makeArchiveFolder();
        WriteDocumentsArchive(safetyCopyPath(), QString::fromUtf16(kSafetyCopyComment));
        verifyDocumentsArchive(safetyCopyPath());
    }
    // A file that is not a readable archive stops here, before anything is deleted.
    m_zip.OpenArchive(path);

    QStringList others;
    bool anyDocument = false;
    for (const TFileInfo &entry : m_zip.Directory) {
        if (DocumentFiles().contains(bareName(entry.FileName)))
            anyDocument = true;
        else if (!entry.FileName.endsWith(u'/'))
            others.append(entry.FileName);
    }
    if (!anyDocument)
        throw UserError(
            u"Archiwum „%1” nie zawiera żadnego pliku dokumentów.\nDokumenty nie zostały zmienione."_s.arg(
                path));

    m_zip.ExtrBaseDir = QDir(m_appDir).absolutePath();
    m_zip.ExtrOptions = 3;
    m_zip.FileSpecs = DocumentFiles();
    // The set is deleted once every document of the archive has been read and checked,
    // so that a damaged archive changes nothing; files the archive lacks stay deleted.
    m_zip.OnBeforeReplacing = [this](TZip &) { deleteDocuments(); };
    const auto forget = qScopeGuard([this] { m_zip.OnBeforeReplacing = nullptr; });
    m_zip.Extract();
    stopIfCancelled(m_zip, u"Odtwarzanie przerwano. Dokumenty nie zostały zmienione."_s);
    return others;
}

void DocumentArchive::newDocuments(const std::optional<QString> &namedArchive)
{
    makeArchiveFolder();
    closeDocumentPrograms();
    if (!namedArchive)
        WriteDocumentsArchive(safetyCopyPath(), QString::fromUtf16(kSafetyCopyComment));
    verifyDocumentsArchive(namedArchive.value_or(safetyCopyPath()));
    deleteDocuments();
}

bool DocumentArchive::menuArchiwizujClick()
{
    return archiveWithDialog().has_value();
}

std::optional<QString> DocumentArchive::archiveWithDialog()
{
    makeArchiveFolder();
    const std::optional<QString> path = m_ui.chooseArchiveToSave(archiveFolder(), proposedArchiveName());
    if (!path)
        return std::nullopt;
    createArchive(*path);
    m_ui.information(u"Dokumenty zostały zarchiwizowane."_s);
    return path;
}

void DocumentArchive::menuOdtworzZArchiwumClick()
{
    makeArchiveFolder();
    const std::optional<QString> chosen = m_ui.chooseArchiveToOpen(archiveFolder());
    if (chosen)
        offerRestore(*chosen);
}

void DocumentArchive::offerRestore(const QString &path)
{
    // A file that cannot be restored is named before the question about replacing.
    const QFileInfo file(path);
    if (!file.isFile())
        throw ArchiveFileError(u"Nie można odczytać pliku"_s, path, file.exists() ? EISDIR : ENOENT);
    const QString question = isSafetyCopy(path)
        ? u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z kopii bezpieczeństwa ?"_s
        : u"Czy na pewno chcesz zastąpić aktualne dokumenty danymi z archiwizacji ?\r\n\r\n"
          "Dotychczasowe dokumenty zostaną zachowane\r\nw pliku 'kopia_bezpieczeństwa'."_s;
    if (!m_ui.askYesNo(question))
        return;
    const QStringList others = restoreArchive(path);
    QString text = u"Dokumenty zostały odtworzone."_s;
    if (!others.isEmpty()) {
        text += u"\r\n\r\nPliki archiwum, które nie są plikami dokumentów, nie zostały odtworzone:"_s;
        for (qsizetype i = 0; i < std::min<qsizetype>(others.size(), kListedEntries); ++i)
            text += u"\r\n "_s + others[i];
        if (others.size() > kListedEntries)
            text += u"\r\n i %1 innych."_s.arg(others.size() - kListedEntries);
    }
    m_ui.information(text);
}

void DocumentArchive::menuNoweDokumentyClick()
{
    if (!m_ui.askYesNo(u"Czy na pewno utworzyć nowe dokumenty ?"_s))
        return;
    const bool named = m_ui.askYesNo(
        u"Czy dokonać archiwizacji istniejących dokumentów do osobnego pliku\r\no podanej przez Ciebie nazwie ?"_s);
    std::optional<QString> namedArchive;
    if (named) {
        namedArchive = archiveWithDialog();
        // Without the named archive there is no copy: nothing is deleted.
        if (!namedArchive)
            return;
    } else {
        m_ui.information(
            u"Istniejące dokumenty zostaną automatycznie zapisane do pliku:\r\n\r\n kopia_bezpieczeństwa.rga"_s);
    }
    newDocuments(namedArchive);
    m_ui.information(u"Nowe dokumenty zostały utworzone."_s);
}
