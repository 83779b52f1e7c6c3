/*
 * Lays out the progress dialog by hand in a 300-pixel-wide client area, centring each control, and
 * scales the 64-bit position and maximum to the bar's 0 to 1000 range. setMaximum must come before
 * setPosition, or the bar stays at 0. Cancelling, by the button, close box or Escape, hides the
 * window and then runs the given callback.
 */
#include "shell/progress_form.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kControlWidth = 280;
// The bar counts in thousandths, so that archives past 2 GB fit its int range.
constexpr int kBarSteps = 1000;

int centredLeft(int width)
{
    // Example: a 280-wide control gets left (300 - 280) / 2 = 10.
    return (TProgressForm::kClientWidth - width) / 2;
}

} // namespace

TProgressForm::TProgressForm(QWidget *mainWindow, std::function<void()> cancel)
    : QDialog(
        mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , m_mainWindow(mainWindow)
    , m_cancelled(std::move(cancel))
{
    setObjectName(u"ProgressForm"_s);
    setWindowTitle(QApplication::applicationName());
    setWindowModality(Qt::ApplicationModal);

    m_label = new QLabel(u"czekaj ..."_s, this);
    m_label->setObjectName(u"Label"_s);
    const int labelHeight = m_label->sizeHint().height();
    m_label->setGeometry(centredLeft(kControlWidth), 15, kControlWidth, labelHeight);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"ProgressBar"_s);
    m_bar->setRange(0, kBarSteps);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // The window's places by design, moved down where a larger font needs the room.
    const int barTop = std::max(35, 15 + labelHeight + 2);
    m_bar->setGeometry(centredLeft(kControlWidth), barTop, kControlWidth, 16);
    m_bar->setAccessibleName(u"Postęp"_s);

    m_cancel = new QPushButton(u"&Anuluj"_s, this);
    m_cancel->setObjectName(u"btnAnuluj"_s);
    m_cancel->setDefault(true);
    const QSize button = m_cancel->sizeHint().expandedTo(QSize(75, 25));
    const int buttonTop = barTop + 25;
    m_cancel->setGeometry(centredLeft(button.width()), buttonTop, button.width(), button.height());
    // The height stays 100 unless the button's bottom plus a 15-pixel margin needs more.
    setFixedSize(kClientWidth, std::max(kClientHeight, buttonTop + button.height() + 15));
    connect(m_cancel, &QPushButton::clicked, this, &TProgressForm::reject);
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::setLabel(const QString &text)
{
    // The label keeps its width and is centred anew; long names are cut in the middle.
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideMiddle, kControlWidth));
}

void TProgressForm::setMaximum(qint64 maximum)
{
    m_maximum = maximum;
}

void TProgressForm::setPosition(qint64 position)
{
    // Example: maximum 4294967296 and position 1073741824 give 1073741824 * 1000 / 4294967296 =
    // 250. The product fits qint64. A position past the maximum counts as the maximum, giving
    // 1000; a maximum of 0 or below gives 0.
    const int value = m_maximum > 0 ? int(std::min<qint64>(position, m_maximum) * kBarSteps / m_maximum) : 0;
    // Skips setValue when the thousandth has not changed between frequent callbacks.
    if (value != m_bar->value())
        m_bar->setValue(value);
}

void TProgressForm::showWindow()
{
    centre();
    show();
    raise();
}

void TProgressForm::hideWindow()
{
    hide();
}

void TProgressForm::reject()
{
    hide();
    // Hidden before the callback runs, so the window is already gone while cancelling proceeds.
    if (m_cancelled)
        m_cancelled();
}

void TProgressForm::centre()
{
    QRect over;
    // Centred over the main window's frame while it is visible, otherwise over the primary
    // screen's available area.
    if (m_mainWindow && m_mainWindow->isVisible())
        over = m_mainWindow->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    move(over.left() + (over.width() - frameGeometry().width()) / 2,
        over.top() + (over.height() - frameGeometry().height()) / 2);
}
