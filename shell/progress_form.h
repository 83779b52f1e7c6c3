#pragma once

#include "archive/zip_user_interface.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The ZIP component's progress window: "czekaj ..." or the current file, a progress bar
// and "&Anuluj". Application-modal while shown, so that no second command starts on the
// archive during an operation; the event loop still runs through the component's
// callbacks, so the window paints and its button works.
class TProgressForm final : public QDialog, public ZipProgressWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TProgressForm)

public:
    static constexpr int kClientWidth = 300;
    static constexpr int kClientHeight = 100;

    // Centred over `mainWindow` (or the screen without one); `cancel` runs on "&Anuluj".
    TProgressForm(QWidget *mainWindow, std::function<void()> cancel);
    ~TProgressForm() override;

    QLabel *label() const { return m_label; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *cancelButton() const { return m_cancel; }

    void setLabel(const QString &text) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void showWindow() override;
    void hideWindow() override;

    // The close box and Escape cancel too.
    void reject() override;

private:
    void centre();

    QWidget *m_mainWindow = nullptr;
    std::function<void()> m_cancelled;
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    qint64 m_maximum = 0;
};
