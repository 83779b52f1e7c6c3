#pragma once

#include "shell/hint_timing.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QApplication;
class QWidget;

// Makes every tool tip of the application follow the hint timing: how long the mouse
// must rest before a tip shows, how long the tip stays, and the shorter wait when the
// mouse moves on from a control whose tip was just showing.
//
// Qt asks its style how long to wait before a tip, so a proxy style answers with the
// pause or the short pause. Qt has no setting for how long a tip stays (it keeps a tip
// for ten seconds or more unless each caller passes a time), so the tip window itself is
// watched: it is closed when the hide pause has passed, and Qt's own expiry is held back
// until then.
class ToolTipTiming final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolTipTiming)

public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    // Qt's own grace after a tip, in which the next tip comes sooner; here the short pause.
    static constexpr qint64 kAwakeAfterTipMs = 2000;

    // Installs the style and the watch on the application; an empty clock is the steady
    // clock.
    explicit ToolTipTiming(QApplication &app, Clock clock = {});
    ~ToolTipTiming() override;

    const HintTiming &timing() const { return m_timing; }
    void setTiming(const HintTiming &timing);

    // The wait before a tip for a mouse move now (what the style answers).
    int wakeUpDelay() const;

    // The tip window being shown, or null.
    QWidget *visibleTip() const;
    // Closes the shown tip once it has stayed the hide pause; the timer calls this.
    void hideTipIfDue();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isTipWindow(const QObject *object);
    void tipShown(QWidget *tip);
    void scheduleHide();
    bool holdsBackExpiry(QObject *tip, int timerId) const;

    Clock m_clock;
    HintTiming m_timing;
    QPointer<QWidget> m_tip;
    QString m_tipText;
    qint64 m_shownAt = 0;
    std::optional<qint64> m_hiddenAt;
    QTimer m_hideTimer;
};
