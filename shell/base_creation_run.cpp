#include "shell/base_creation_run.h"

#include "data/elementy.h"
#include "platform/sleep_pumped.h"
#include "widgets/pol_dialogs.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr size_t indexOf(DocumentKind kind)
{
    return size_t(kind);
}

QString joinKinds(const QStringList &kinds)
{
    if (kinds.size() < 2)
        return kinds.join(QString());
    return kinds.mid(0, kinds.size() - 1).join(u", "_s) + u" i "_s + kinds.last();
}

} // namespace

BaseCreationRun::BaseCreationRun(
    DocumentLink &link, ShowMaterialBaseFunction showMaterialBase, WaitingHandler onWaiting)
    : m_link(link)
    , m_showMaterialBase(std::move(showMaterialBase))
    , m_onWaiting(std::move(onWaiting))
{ }

void BaseCreationRun::run()
{
    m_link.CloseDocumentPrograms();
    if (m_ended)
        return;
    noteExportFiles();
    std::array<bool, 3> started {};
    for (const DocumentKind kind : kDocumentKinds)
        started[indexOf(kind)] = m_link.StartExport(kind);

    setWaiting(true);
    const auto restore = qScopeGuard([this] { setWaiting(false); });

    waitForExportsToStart(started);
    Desktop &desktop = m_link.desktop();
    // Looked at before the first wait: exports already over open the base at once.
    for (int step = 1; !m_ended && m_link.DocumentWindow() != 0;) {
        SleepPumped(desktop, kExportStepMs, [this] { return m_ended; });
        if (m_ended)
            break;
        if (step % kExportQuestionEvery == 0
            && PolMessageBox(u"Przerwać eksport ?"_s, MessageKind::Confirmation, MessageButtonSet::YesNo, 0)
                == ModalResult::Yes)
            return; // the export programs are left running
        if (++step > kExportMaxSteps)
            break;
    }
    if (m_ended) {
        // The programs were asked to close when the run was ended; they get the time
        // the exit gives them.
        m_link.CloseDocumentPrograms();
        return;
    }
    openMaterialBase();
}

void BaseCreationRun::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // Told now, not after the current wait step, so that their windows go while the
    // shell is closing. An export asked to close gives up and keeps its old file.
    m_link.PostCloseToDocumentPrograms();
}

void BaseCreationRun::setWaiting(bool waiting)
{
    if (m_onWaiting)
        m_onWaiting(waiting);
}

void BaseCreationRun::waitForExportsToStart(const std::array<bool, 3> &started)
{
    // Starting a program returns before it is up, so right after the start no export
    // window exists yet and the wait for the exports would end before it began. A
    // program counts as up once its window has been seen or its export file has been
    // written (a quick export may come and go between two looks); one that shows
    // neither is waited for no longer than the timeout. The wait goes on when the run
    // is ended meanwhile: a program that comes up later is then told to close as well.
    std::array<bool, 3> up {};
    const auto allUp = [&] {
        bool all = true;
        for (const DocumentKind kind : kDocumentKinds) {
            const size_t i = indexOf(kind);
            up[i] = up[i] || !started[i] || m_link.IsDocumentOpen(kind) || exportRewritten(kind);
            all = all && up[i];
        }
        return all;
    };
    Desktop &desktop = m_link.desktop();
    const qint64 deadline = desktop.now() + kExportStartTimeoutMs;
    while (!allUp() && desktop.now() < deadline)
        SleepPumped(desktop, 0);
}

QString BaseCreationRun::exportPath(DocumentKind kind) const
{
    return m_link.appDir() + exportFileName(kind);
}

void BaseCreationRun::noteExportFiles()
{
    for (const DocumentKind kind : kDocumentKinds) {
        const QFileInfo file(exportPath(kind));
        m_exportStamps[indexOf(kind)]
            = file.isFile() ? std::optional<QDateTime>(file.lastModified()) : std::nullopt;
    }
}

bool BaseCreationRun::exportRewritten(DocumentKind kind) const
{
    const std::optional<QDateTime> &before = m_exportStamps[indexOf(kind)];
    const QFileInfo file(exportPath(kind));
    return file.isFile() && (!before || file.lastModified() != *before);
}

QStringList BaseCreationRun::staleExportKinds() const
{
    QStringList stale;
    for (const DocumentKind kind : kDocumentKinds) {
        if (m_exportStamps[indexOf(kind)] && QFileInfo(exportPath(kind)).isFile() && !exportRewritten(kind))
            stale.append(documentTitle(kind));
    }
    return stale;
}

void BaseCreationRun::openMaterialBase()
{
    m_link.CloseDocumentPrograms();
    if (m_ended)
        return;

    QStringList exportFiles;
    for (const DocumentKind kind : kDocumentKinds) {
        const QString path = exportPath(kind);
        if (QFileInfo(path).isFile())
            exportFiles.append(path);
    }
    // Files that an export did not rewrite still count, but the user should know that
    // they hold an earlier state of the documents.
    const QStringList stale = staleExportKinds();
    m_exportStamps = {};
    if (!stale.isEmpty()) {
        PolInfoBox(
            u"Nie odświeżono eksportu dokumentów %1.\nBaza materiałów pokaże je według poprzedniego eksportu."_s
                .arg(joinKinds(stale)));
    }

    TElementy elements;
    QWidget *mainWindow = m_link.mainWindow();
    // The base takes the main window's place; without one, the top of the work area.
    const QRect outer = mainWindow ? mainWindow->frameGeometry() : m_link.desktop().workArea();
    m_showMaterialBase(elements, exportFiles, outer.left(), outer.top(), outer.width(), mainWindow);
}
