#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// A private X server (Xvfb) for one test, on a display number it picks itself, with
// openbox on it when asked: a reparenting window manager like those on desktops.
class XServer final
{
public:
    enum class WindowManager
    {
        None,
        Openbox,
    };

    static bool xvfbInstalled();
    static bool openboxInstalled();
    // The programs a server with `windowManager` needs that are not installed, or "".
    static QString missingTools(WindowManager windowManager);
    // Whether a test that finds them missing must fail instead of skipping: set where they
    // are installed on purpose (the CI script), so that a lost package cannot turn the
    // X11 tests into silent passes.
    static bool toolsRequired();

    explicit XServer(WindowManager windowManager, int width = 1280, int height = 1024);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isRunning() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &display() const { return m_display; }
    // What a Qt program needs to draw on this server.
    QProcessEnvironment environment() const;

private:
    bool waitForWindowManager(int timeoutMs) const;

    QString m_error;
    QString m_display;
    std::unique_ptr<QProcess> m_xvfb;
    std::unique_ptr<QProcess> m_windowManager;
};

const char *windowManagerName(XServer::WindowManager windowManager);

// The environment variable that makes missing X tools a failure.
inline constexpr char kRequireX11TestsVariable[] = "MB_REQUIRE_X11_TESTS";

// For the start of an X11 test (or its SetUp): without the tools for a server with the
// window manager it skips, or fails where they are required.
#define MB_SKIP_WITHOUT_X_SERVER(windowManager)                                                              \
    do {                                                                                                     \
        const QString mbMissingXTools = XServer::missingTools(windowManager);                                \
        if (!mbMissingXTools.isEmpty()) {                                                                    \
            if (XServer::toolsRequired())                                                                    \
                FAIL() << "not installed, but required by " << kRequireX11TestsVariable << ": "              \
                       << mbMissingXTools.toStdString();                                                     \
            GTEST_SKIP() << "not installed: " << mbMissingXTools.toStdString();                              \
        }                                                                                                    \
    } while (false)
