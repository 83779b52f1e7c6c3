#pragma once

#include "platform/desktop.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A desktop for tests: windows and programs that the test scripts, and a virtual clock.
// sleep() advances the clock at once and runs whatever the scripts planned for that
// time, so waits of minutes run in milliseconds and their timing is exact.
//
// Posted messages are queued like real ones: the target handles them at the next
// sleep() or processEvents(), not inside postMessage().
class SimulatedDesktop final : public Desktop
{
public:
    static constexpr qint64 kNever = -1;

    // What one run of a started program does. The program's script decides it from the
    // arguments at the moment the program starts.
    struct ProgramRun
    {
        QString title; // the window it opens; empty: it never opens one
        qint64 openAfterMs = 0; // from the start until its window is there; kNever: never
        QRect rect { 0, 0, 800, 600 };
        qint64 closeAfterMs = 0; // from WM_DOC_CLOSE until the window is gone; kNever: ignores it
        qint64 finishAfterMs = kNever; // the window closes by itself this long after it opened
        bool obeysPlace = true; // WM_DOC_PLACE moves and sizes the window
        std::function<void()> onFinish; // runs just before the window closes by itself
    };
    using ProgramScript = std::function<ProgramRun(const QStringList &arguments)>;

    // Timings of a document program as the shell knows them (`embedded` and `export`).
    struct DocumentProgramTimings
    {
        qint64 openAfterMs = 0; // its window appears this late, in both modes; kNever: never
        qint64 closeAfterMs = 0; // reaction to WM_DOC_CLOSE; kNever: never closes
        qint64 exportMs = 0; // export: how long its window stays open; kNever: forever
        std::function<void()> onExported; // writes the export file, if the test wants one
    };
    static ProgramScript documentProgram(const QString &title, DocumentProgramTimings timings);
    static ProgramScript documentProgram(const QString &title); // quick to open and to close

    struct WindowInfo
    {
        WindowHandle handle = 0;
        QString title;
        QRect rect;
    };
    struct PostedMessage
    {
        qint64 time = 0;
        WindowHandle window = 0;
        QString title;
        quint32 message = 0;
        quint32 wParam = 0;
        quint32 lParam = 0;
    };
    struct StartedProgram
    {
        qint64 time = 0;
        QString program;
        QStringList arguments;
        ShowMode showMode = ShowMode::Normal;
        bool started = false; // false: no program was registered under that path
    };
    struct Placement
    {
        qint64 time = 0;
        WindowHandle window = 0;
        WindowHandle insertAfter = 0;
        QRect rect;
    };

    explicit SimulatedDesktop(
        const QRect &workArea = QRect(0, 0, 1280, 994), const QSize &virtualDesktopSize = QSize(1280, 1024));
    ~SimulatedDesktop() override;

    // Scripting.
    void addProgram(const QString &program, ProgramScript script);
    WindowHandle openWindow(const QString &title, const QRect &rect = QRect(0, 0, 800, 600));
    void closeWindow(WindowHandle window);
    // Runs `action` when the virtual clock reaches `time`.
    void at(qint64 time, std::function<void()> action);
    void setWorkArea(const QRect &rect) { m_workArea = rect; }
    void setVirtualDesktopSize(const QSize &size) { m_virtualSize = size; }
    void setOpenDocumentResult(bool result) { m_openDocumentResult = result; }
    // Called by every processEvents(), after the due script steps: the test's stand-in
    // for the application's own event handling (a timer tick, a dialog's answer).
    void setOnProcessEvents(std::function<void()> hook) { m_onProcessEvents = std::move(hook); }

    // What happened.
    std::optional<WindowInfo> window(WindowHandle handle) const;
    std::vector<WindowInfo> windows() const; // bottom to top
    const std::vector<PostedMessage> &postedMessages() const { return m_posted; }
    const std::vector<StartedProgram> &startedPrograms() const { return m_started; }
    const std::vector<Placement> &placements() const { return m_placements; }
    const QStringList &openedDocuments() const { return m_openedDocuments; }
    int sleepCount() const { return m_sleepCount; }
    qint64 sleptMs() const { return m_sleptMs; }
    int processEventsCount() const { return m_processEventsCount; }

    // Desktop
    WindowHandle findWindow(const QString &title) override;
    bool postMessage(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam) override;
    bool setWindowPos(WindowHandle window, WindowHandle insertAfter, const QRect &rect) override;
    QRect windowRect(WindowHandle window) override;
    QRect workArea() override { return m_workArea; }
    QSize virtualDesktopSize() override { return m_virtualSize; }
    bool startProgram(const QString &program, const QStringList &arguments, ShowMode showMode) override;
    bool openDocument(const QString &path) override;
    qint64 now() override { return m_now; }
    void sleep(int milliseconds) override;
    void processEvents() override;

private:
    struct Run;
    struct Window
    {
        WindowHandle handle = 0;
        QString title;
        QRect rect;
        std::shared_ptr<Run> run; // null for windows the test opened itself
    };

    void runDueUntil(qint64 time);
    void deliver(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam);
    void openRunWindow(const std::shared_ptr<Run> &run);
    std::vector<Window>::iterator findHandle(WindowHandle handle);

    QRect m_workArea;
    QSize m_virtualSize;
    qint64 m_now = 0;
    WindowHandle m_nextHandle = 0x1001;
    std::vector<Window> m_windows; // stacking order, bottom first
    std::map<QString, ProgramScript> m_programs;
    std::multimap<qint64, std::function<void()>> m_due; // equal times run in insertion order
    std::function<void()> m_onProcessEvents;
    bool m_openDocumentResult = true;

    std::vector<PostedMessage> m_posted;
    std::vector<StartedProgram> m_started;
    std::vector<Placement> m_placements;
    QStringList m_openedDocuments;
    int m_sleepCount = 0;
    qint64 m_sleptMs = 0;
    int m_processEventsCount = 0;
};
