#include "shell/tool_tip_timing.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimerEvent>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Qt fades a tip out over this time when the mouse leaves it; any longer timer of the
// tip window is its expiry.
constexpr int kQtFadeOutMs = 300;

// Answers Qt's questions about tool-tip timing from the application's hint timing.
class HintStyle final : public QProxyStyle
{
    Q_DISABLE_COPY_MOVE(HintStyle)

public:
    HintStyle(QStyle *base, ToolTipTiming *timing)
        : QProxyStyle(base)
        , m_timing(timing)
    { }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (m_timing) {
            if (hint == SH_ToolTip_WakeUpDelay)
                return m_timing->wakeUpDelay();
            // Qt's own short wait after a tip is a fixed 20 ms; the short pause replaces it.
            if (hint == SH_ToolTip_FallAsleepDelay)
                return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QPointer<ToolTipTiming> m_timing;
};

QString tipText(const QWidget *tip)
{
    const auto *label = qobject_cast<const QLabel *>(tip);
    return label ? label->text() : QString();
}

} // namespace

ToolTipTiming::ToolTipTiming(QApplication &app, Clock clock)
    : m_clock(std::move(clock))
{
    if (!m_clock) {
        auto steady = std::make_shared<QElapsedTimer>();
        steady->start();
        m_clock = [steady] { return steady->elapsed(); };
    }
    // The application keeps its look: the proxy wraps a fresh copy of the style in use.
    QApplication::setStyle(new HintStyle(QStyleFactory::create(QApplication::style()->name()), this));
    app.installEventFilter(this);

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_hideTimer, &QTimer::timeout, this, &ToolTipTiming::hideTipIfDue);
}

ToolTipTiming::~ToolTipTiming()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ToolTipTiming::setTiming(const HintTiming &timing)
{
    m_timing = timing;
    if (visibleTip())
        scheduleHide();
}

int ToolTipTiming::wakeUpDelay() const
{
    return WakeUpDelay(m_timing, visibleTip() != nullptr, m_hiddenAt, m_clock(), kAwakeAfterTipMs);
}

QWidget *ToolTipTiming::visibleTip() const
{
    return m_tip && m_tip->isVisible() ? m_tip.data() : nullptr;
}

bool ToolTipTiming::isTipWindow(const QObject *object)
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget->windowType() == Qt::ToolTip && object->inherits("QLabel");
}

void ToolTipTiming::tipShown(QWidget *tip)
{
    m_tip = tip;
    m_tipText = tipText(tip);
    m_shownAt = m_clock();
    m_hiddenAt.reset();
    scheduleHide();
}

void ToolTipTiming::scheduleHide()
{
    const qint64 remaining = m_shownAt + m_timing.hidePause - m_clock();
    m_hideTimer.start(int(std::clamp<qint64>(remaining, 0, std::numeric_limits<int>::max())));
}

void ToolTipTiming::hideTipIfDue()
{
    QWidget *tip = visibleTip();
    if (!tip)
        return;
    if (m_clock() < m_shownAt + m_timing.hidePause) {
        scheduleHide();
        return;
    }
    tip->close();
}

bool ToolTipTiming::holdsBackExpiry(QObject *tip, int timerId) const
{
    if (m_clock() >= m_shownAt + m_timing.hidePause)
        return false;
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(tip)) {
        if (timer.timerId == timerId)
            return timer.interval > kQtFadeOutMs;
    }
    return false;
}

bool ToolTipTiming::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (isTipWindow(watched))
            tipShown(static_cast<QWidget *>(watched));
        break;
    case QEvent::Hide:
        if (watched == m_tip) {
            m_hiddenAt = m_clock();
            m_hideTimer.stop();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
        // Qt reuses the window of a showing tip for the next one: a new text is a new tip.
        if (watched == m_tip && m_tip->isVisible() && tipText(m_tip) != m_tipText)
            tipShown(m_tip);
        break;
    case QEvent::Timer:
        if (watched == m_tip && holdsBackExpiry(watched, static_cast<QTimerEvent *>(event)->timerId()))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
