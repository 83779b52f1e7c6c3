#pragma once

#include "platform/doc_messages.h"
#include "tests/common/qt_print.h"
#include "tests/platform/simulated_desktop.h"

#include <QRect>

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

// Shared by the shell's tests on the simulated desktop: the three document programs
// installed in a made-up application folder, and readable records of what happened.
namespace simulated_shell {

inline const QString kAppDir = QStringLiteral("/opt/minibrevik/");

// What the pumped waits last on the simulated clock: SleepPumped(1000) makes 51 slices
// of 20 ms, SleepPumped(500) 26.
constexpr qint64 kSecondWait = 1020;
constexpr qint64 kHalfSecondWait = 520;
constexpr qint64 kNever = SimulatedDesktop::kNever;

inline QString programPath(DocumentKind kind, const QString &appDir = kAppDir)
{
    return appDir + documentProgram(kind);
}

inline void installProgram(SimulatedDesktop &desktop, DocumentKind kind,
    SimulatedDesktop::DocumentProgramTimings timings = {}, const QString &appDir = kAppDir)
{
    desktop.addProgram(programPath(kind, appDir),
        SimulatedDesktop::documentProgram(documentTitle(kind), std::move(timings)));
}

inline void installPrograms(SimulatedDesktop &desktop,
    const SimulatedDesktop::DocumentProgramTimings &timings = {}, const QString &appDir = kAppDir)
{
    for (const DocumentKind kind : kDocumentKinds)
        installProgram(desktop, kind, timings, appDir);
}

// A document program that runs as if started before the test, with its window open.
inline WindowHandle runEmbedded(SimulatedDesktop &desktop, DocumentKind kind, const QString &appDir = kAppDir)
{
    desktop.startProgram(programPath(kind, appDir), { embeddedArgument() }, ShowMode::Normal);
    desktop.processEvents();
    return desktop.findWindow(documentTitle(kind));
}

// "1040 RW close", "2040 PZ place 0,60,1024,700": time, window title, message.
inline QStringList messages(const SimulatedDesktop &desktop)
{
    QStringList lines;
    for (const SimulatedDesktop::PostedMessage &m : desktop.postedMessages()) {
        QString text;
        if (m.message == WM_DOC_CLOSE) {
            text = QStringLiteral("close");
        } else if (m.message == WM_DOC_PLACE) {
            const QRect r = unpackDocPlace(m.wParam, m.lParam);
            text = QStringLiteral("place %1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        } else {
            text = QString::number(m.message);
        }
        lines << QStringLiteral("%1 %2 %3").arg(m.time).arg(m.title, text);
    }
    return lines;
}

// "520 /opt/minibrevik/pz embedded"; with `appDir` given, "520 pz embedded" for the
// programs in that folder.
inline QStringList starts(const SimulatedDesktop &desktop, const QString &appDir = QString())
{
    QStringList lines;
    for (const SimulatedDesktop::StartedProgram &s : desktop.startedPrograms()) {
        const QString program
            = !appDir.isEmpty() && s.program.startsWith(appDir) ? s.program.mid(appDir.size()) : s.program;
        lines << QStringLiteral("%1 %2 %3").arg(s.time).arg(program, s.arguments.join(u' '));
    }
    return lines;
}

inline QStringList titles(const SimulatedDesktop &desktop)
{
    QStringList result;
    for (const SimulatedDesktop::WindowInfo &w : desktop.windows())
        result << w.title;
    return result;
}

} // namespace simulated_shell
