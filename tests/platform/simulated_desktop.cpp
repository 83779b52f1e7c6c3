/*
 * Implements a scripted desktop driven by a virtual clock: every delayed effect, from a program's
 * window appearing to a posted message being handled, becomes an entry in m_due, and only sleep()
 * and processEvents() run those entries through runDueUntil(). startProgram() turns a registered
 * script's ProgramRun into a Run that its window and its scheduled steps share, so message
 * delivery and self-finishing read the same plan and closing flag. Windows sit in m_windows bottom
 * first, and one handle counter serves test-opened and program-opened windows alike, so no handle
 * is reused within one desktop.
 */
#include "tests/platform/simulated_desktop.h"

#include "platform/doc_messages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Held by the window it opens and by each step scheduled for it, so the plan stays alive until the
// last of them is gone.
struct SimulatedDesktop::Run
{
    ProgramRun plan;
    // Zero until openRunWindow() runs; the finish step looks this handle up to learn whether the
    // window still exists.
    WindowHandle window = 0;
    // Set by the first honoured WM_DOC_CLOSE, so later requests do not schedule a second close.
    bool closing = false;
};

SimulatedDesktop::SimulatedDesktop(const QRect &workArea, const QSize &virtualDesktopSize)
    : m_workArea(workArea)
    , m_virtualSize(virtualDesktopSize)
{ }

SimulatedDesktop::~SimulatedDesktop() = default;

SimulatedDesktop::ProgramScript SimulatedDesktop::documentProgram(
    const QString &title, DocumentProgramTimings timings)
{
    return [title, timings = std::move(timings)](const QStringList &arguments) {
        ProgramRun run;
        // Only the exact one-element command line matches; a single argument such as "embedded
        // extra", or the argument plus anything else, falls through to an empty run.
        if (arguments == QStringList { embeddedArgument() }) {
            run.title = title;
            run.openAfterMs = timings.openAfterMs;
            run.closeAfterMs = timings.closeAfterMs;
        } else if (arguments == QStringList { exportArgument() }) {
            run.title = title;
            run.openAfterMs = timings.openAfterMs;
            run.closeAfterMs = timings.closeAfterMs;
            // Only export mode finishes by itself; an exportMs of kNever leaves the window open
            // until a close request.
            run.finishAfterMs = timings.exportMs;
            run.onFinish = timings.onExported;
        }
        // Any other command line: the program starts and shows nothing.
        return run;
    };
}

SimulatedDesktop::ProgramScript SimulatedDesktop::documentProgram(const QString &title)
{
    // All-zero timings: the window appears at the next pump, closes in the same pump that delivers
    // WM_DOC_CLOSE, and an export finishes in the pump that opens its window.
    return documentProgram(title, DocumentProgramTimings());
}

void SimulatedDesktop::addProgram(const QString &program, ProgramScript script)
{
    // Registering a path again replaces its script; the script is consulted only when a program
    // starts, so runs already started keep their plan.
    m_programs[program] = std::move(script);
}

WindowHandle SimulatedDesktop::openWindow(const QString &title, const QRect &rect)
{
    // Shares the counter with program windows, which starts at 0x1001, so 0 stays free to mean no
    // window.
    const WindowHandle handle = m_nextHandle++;
    // A null run makes deliver() ignore every message to this window, though postMessage() still
    // logs and accepts them.
    m_windows.push_back({ handle, title, rect, nullptr });
    return handle;
}

void SimulatedDesktop::closeWindow(WindowHandle window)
{
    const auto it = findHandle(window);
    if (it != m_windows.end())
        m_windows.erase(it);
}

void SimulatedDesktop::at(qint64 time, std::function<void()> action)
{
    // A time already past moves to now, so the clock never steps backwards; at(5) called at 100
    // runs at 100 during the next pump.
    m_due.emplace(std::max(time, m_now), std::move(action));
}

std::optional<SimulatedDesktop::WindowInfo> SimulatedDesktop::window(WindowHandle handle) const
{
    for (const Window &w : m_windows) {
        if (w.handle == handle)
            return WindowInfo { w.handle, w.title, w.rect };
    }
    return std::nullopt;
}

std::vector<SimulatedDesktop::WindowInfo> SimulatedDesktop::windows() const
{
    std::vector<WindowInfo> result;
    result.reserve(m_windows.size());
    for (const Window &w : m_windows)
        result.push_back({ w.handle, w.title, w.rect });
    return result;
}

WindowHandle SimulatedDesktop::findWindow(const QString &title)
{
    // Top of the stacking order first, as a real desktop enumerates them.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
        if (it->title == title)
            return it->handle;
    }
    return 0;
}

bool SimulatedDesktop::postMessage(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam)
{
    const auto it = findHandle(window);
    if (it == m_windows.end())
        return false;
    // Logged at posting time with the window's current title, even if delivery later ignores the
    // message.
    m_posted.push_back({ m_now, window, it->title, message, wParam, lParam });
    // Entries of equal time run in insertion order, so messages are delivered in the order posted
    // and after steps already due now.
    at(m_now, [this, window, message, wParam, lParam] { deliver(window, message, wParam, lParam); });
    return true;
}

void SimulatedDesktop::deliver(WindowHandle window, quint32 message, quint32 wParam, quint32 lParam)
{
    const auto it = findHandle(window);
    // Windows the test opened itself have no run and swallow every message; any message other than
    // the two below is ignored too.
    if (it == m_windows.end() || !it->run)
        return;
    const std::shared_ptr<Run> run = it->run;
    if (message == WM_DOC_PLACE) {
        if (run->plan.obeysPlace)
            it->rect = unpackDocPlace(wParam, lParam);
    } else if (message == WM_DOC_CLOSE) {
        // A program already on its way out does not start over on a repeated request.
        if (run->plan.closeAfterMs == kNever || run->closing)
            return;
        run->closing = true;
        // A closeAfterMs of 0 lands at the current time, so the window is gone before the same
        // pump that delivered the request returns.
        at(m_now + run->plan.closeAfterMs, [this, window] { closeWindow(window); });
    }
}

bool SimulatedDesktop::setWindowPos(WindowHandle window, WindowHandle insertAfter, const QRect &rect)
{
    auto it = findHandle(window);
    if (it == m_windows.end())
        return false;
    Window moved = *it;
    moved.rect = rect;
    m_windows.erase(it);
    // The lookup follows the erase so the iterator stays valid; 0, an unknown handle or the window
    // itself give end(), putting the window on top, while a found handle puts it directly below
    // that window.
    const auto below = insertAfter == window ? m_windows.end() : findHandle(insertAfter);
    m_windows.insert(below, std::move(moved));
    m_placements.push_back({ m_now, window, insertAfter, rect });
    return true;
}

QRect SimulatedDesktop::windowRect(WindowHandle window)
{
    const auto it = findHandle(window);
    return it == m_windows.end() ? QRect() : it->rect;
}

bool SimulatedDesktop::startProgram(const QString &program, const QStringList &arguments, ShowMode showMode)
{
    const auto script = m_programs.find(program);
    const bool started = script != m_programs.end();
    // Each attempt is logged, unregistered paths included.
    m_started.push_back({ m_now, program, arguments, showMode, started });
    if (!started)
        return false;

    auto run = std::make_shared<Run>();
    run->plan = script->second(arguments);
    // A run with no title or an openAfterMs of kNever still counts as started but never shows a
    // window.
    if (!run->plan.title.isEmpty() && run->plan.openAfterMs != kNever)
        at(m_now + run->plan.openAfterMs, [this, run] { openRunWindow(run); });
    return true;
}

void SimulatedDesktop::openRunWindow(const std::shared_ptr<Run> &run)
{
    run->window = m_nextHandle++;
    m_windows.push_back({ run->window, run->plan.title, run->plan.rect, run });
    if (run->plan.finishAfterMs == kNever)
        return;
    // The delay counts from the opening, not the start: openAfterMs 500 and finishAfterMs 2500
    // close the window at 3000.
    at(m_now + run->plan.finishAfterMs, [this, run] {
        // A window already closed on request never finished its work.
        if (findHandle(run->window) == m_windows.end())
            return;
        if (run->plan.onFinish)
            run->plan.onFinish();
        closeWindow(run->window);
    });
}

bool SimulatedDesktop::openDocument(const QString &path)
{
    m_openedDocuments.append(path);
    return m_openDocumentResult;
}

void SimulatedDesktop::sleep(int milliseconds)
{
    // A negative wait counts as 0, which still runs everything due now.
    const qint64 ms = std::max(milliseconds, 0);
    ++m_sleepCount;
    m_sleptMs += ms;
    runDueUntil(m_now + ms);
}

void SimulatedDesktop::processEvents()
{
    ++m_processEventsCount;
    runDueUntil(m_now);
    // The hook runs after the due steps, so it sees what this pump changed.
    if (m_onProcessEvents)
        m_onProcessEvents();
}

void SimulatedDesktop::runDueUntil(qint64 time)
{
    // The map is checked afresh each turn, so steps an action schedules at or before time run in
    // this same call.
    while (!m_due.empty() && m_due.begin()->first <= time) {
        const auto first = m_due.begin();
        // Each step sees its own time as now(): a step at 1234 reads 1234 even inside a sleep that
        // ends at 2040.
        m_now = first->first;
        // Moved out and erased before running, so a nested sleep() or processEvents() inside the
        // action cannot run it a second time.
        std::function<void()> action = std::move(first->second);
        m_due.erase(first);
        action();
    }
    m_now = time;
}

std::vector<SimulatedDesktop::Window>::iterator SimulatedDesktop::findHandle(WindowHandle handle)
{
    return std::find_if(
        m_windows.begin(), m_windows.end(), [handle](const Window &w) { return w.handle == handle; });
}
