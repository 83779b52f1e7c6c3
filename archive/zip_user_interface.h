#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// The progress window of one add or extract, as the ZIP component drives it.
class ZipProgressWindow
{
public:
    virtual ~ZipProgressWindow() = default;

    virtual void setLabel(const QString &text) = 0;
    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;

protected:
    ZipProgressWindow() = default;
    ZipProgressWindow(const ZipProgressWindow &) = delete;
    ZipProgressWindow &operator=(const ZipProgressWindow &) = delete;
};

// What the ZIP component needs from the user interface. The component itself has no
// windows: the program hands it one of these (message boxes and the progress window on
// the screen); without one the component shows nothing and answers every question with
// Cancel.
class ZipUserInterface
{
public:
    virtual ~ZipUserInterface() = default;

    // A new progress window, not yet shown; `cancel` is what its cancel button calls.
    virtual std::unique_ptr<ZipProgressWindow> createProgressWindow(std::function<void()> cancel) = 0;
    // The component's own information box: the application title as its caption and the
    // information icon.
    virtual void componentInformation(const QString &text) = 0;
    // The component's question with OK and Cancel, captioned and marked the same way:
    // true for OK.
    virtual bool askOkCancel(const QString &text) = 0;
    // Lets the application handle pending events (painting, the cancel button).
    virtual void processEvents() = 0;

protected:
    ZipUserInterface() = default;
    ZipUserInterface(const ZipUserInterface &) = delete;
    ZipUserInterface &operator=(const ZipUserInterface &) = delete;
};
