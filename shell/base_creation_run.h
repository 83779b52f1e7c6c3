#pragma once

#include "shell/document_link.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QWidget;
class TElementy;

// Opens the material base window on the export files and returns when it has closed.
using ShowMaterialBaseFunction = std::function<void(
    TElementy &elements, const QStringList &exportFiles, int left, int top, int width, QWidget *mainWindow)>;

// "Utwórz bazę" from the first close request to the closed material base window: the
// export programs are started, waited for (with the question "Przerwać eksport ?" every
// minute), and the base is opened on the export files that exist.
//
// It works through the document link and its desktop only. The main window, when the
// link has one, gives the place of the base window; everything else the run asks of it
// goes through the waiting handler, so the run is tested without any window.
class BaseCreationRun final
{
public:
    // The export wait: steps of a second, a question every 60 steps, at most 3600 steps.
    static constexpr int kExportStepMs = 1000;
    static constexpr int kExportQuestionEvery = 60;
    static constexpr int kExportMaxSteps = 3600;
    // How long a started export program may take to come up (show its window or write
    // its file) before the wait for the exports begins.
    static constexpr int kExportStartTimeoutMs = 5000;

    // Called with true once the exports are started and with false when the run is over,
    // also after an error: the main window makes itself unable to start another command
    // and stops its watch timer meanwhile.
    using WaitingHandler = std::function<void(bool waiting)>;

    BaseCreationRun(
        DocumentLink &link, ShowMaterialBaseFunction showMaterialBase, WaitingHandler onWaiting = {});
    BaseCreationRun(const BaseCreationRun &) = delete;
    BaseCreationRun &operator=(const BaseCreationRun &) = delete;

    // The whole command: closes the embedded program, exports, waits, opens the base.
    void run();
    // Collects the export files and opens the material base window on them; returns
    // when it has closed.
    void openMaterialBase();

    // Ends the run as the shell's exit does: the export programs are asked to close at
    // once and no base is opened. Meant for an event handled during one of the run's
    // waits (the main window being closed); the run then returns as soon as the
    // programs are gone.
    void end();
    bool isEnded() const { return m_ended; }

private:
    void setWaiting(bool waiting);
    void noteExportFiles();
    bool exportRewritten(DocumentKind kind) const;
    void waitForExportsToStart(const std::array<bool, 3> &started);
    QStringList staleExportKinds() const;
    QString exportPath(DocumentKind kind) const;

    DocumentLink &m_link;
    ShowMaterialBaseFunction m_showMaterialBase;
    WaitingHandler m_onWaiting;
    bool m_ended = false;
    // Each export file's modification time when the exports started; none where the
    // file did not exist. Used to tell the user which exports were not refreshed.
    std::array<std::optional<QDateTime>, 3> m_exportStamps;
};
