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
