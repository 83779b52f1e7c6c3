#pragma once

#include "archive/zip_user_interface.h"

#include <QStringList>

#include <functional>
#include <memory>

// Stands in for the screen in the ZIP component's tests: records the boxes and what the
// progress window was told, and can press "Anuluj" once a chosen file has begun. Counts the events let
// through, and those let through while no progress window showed, when a click could have reached the main
// window.
class RecordingZipUi final : public ZipUserInterface
{
public:
    struct Window final : ZipProgressWindow
    {
        RecordingZipUi &ui;
        std::function<void()> cancel;
        Window(RecordingZipUi &owner, std::function<void()> onCancel)
            : ui(owner)
            , cancel(std::move(onCancel))
        { }
        ~Window() override { ui.showing = false; }
        void setLabel(const QString &text) override
        {
            ui.log << QStringLiteral("label ") + text;
            if (text == ui.cancelAtLabel)
                cancel();
        }
        void setMaximum(qint64 maximum) override { ui.log << QStringLiteral("maximum %1").arg(maximum); }
        void setPosition(qint64 position) override { ui.lastPosition = position; }
        void showWindow() override
        {
            ui.log << QStringLiteral("show");
            ui.showing = true;
        }
        void hideWindow() override
        {
            ui.log << QStringLiteral("hide");
            ui.showing = false;
        }
    };

    std::unique_ptr<ZipProgressWindow> createProgressWindow(std::function<void()> cancel) override
    {
        ++windowsCreated;
        return std::make_unique<Window>(*this, std::move(cancel));
    }
    void componentInformation(const QString &text) override { boxes << text; }
    bool askOkCancel(const QString &text) override
    {
        boxes << text;
        return false;
    }
    void processEvents() override
    {
        ++pumped;
        if (!showing)
            ++pumpedWithoutWindow;
    }

    QStringList boxes;
    QStringList log;
    QString cancelAtLabel;
    qint64 lastPosition = 0;
    int windowsCreated = 0;
    int pumped = 0;
    int pumpedWithoutWindow = 0;
    bool showing = false;
};
