/*
 * Lays out the about box in design pixels that are multiplied by a font-derived scale, then fills
 * in its texts. The constructor places the labels, the two lines, both buttons and the memo, then
 * calls FormCreate for the name, version and memo text. Each show refills the memo, returns the
 * box to its narrow width, hides the memo and reads the system and memory lines afresh.
 * "więcej..." hides itself, widens the box and shows the memo, and the hide event brings the
 * button back so that the next show starts narrow again.
 */
#include "shell/about_box.h"

#include "shell/compile_info.h"
#include "shell/help_contexts.h"
#include "shell/system_info.h"
#include "widgets/help_context.h"
#include "widgets/shadow_label.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLeft = 12;
// With kNarrowClientWidth = 312 - 2 - 7 = 303, this is 303 - 24 = 279, leaving a 12-pixel margin
// on each side of the narrow box.
constexpr int kLeftWidth = TAboutBox::kNarrowClientWidth - 2 * kLeft;
// The design's rows hold lines of up to 16 pixels (the system line two of them in 34).
constexpr double kDesignLineHeight = 16.0;

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
{
    setObjectName(u"AboutBox"_s);
    setWindowTitle(u"O programie"_s);
    SetHelpContext(this, HelpContexts::AboutBox);
    // The scale only grows: a 20-pixel font line gives 20 / 16 = 1.25, and a 13-pixel one gives
    // 1.0 rather than 0.8125. Everything placed below depends on it, so it must be set before the
    // first scaled() call.
    m_scale = std::max(1.0, QFontMetrics(font()).height() / kDesignLineHeight);

    m_name = new ShadowLabel(QString(), this);
    m_name->setObjectName(u"NazwaProgramu"_s);
    QFont nameFont(u"Arial"_s);
    nameFont.setPixelSize(35);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    QPalette blue = m_name->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_name->setPalette(blue);
    // Colour 15658734 of the window definition.
    m_name->setShadowColor(QColor(0xEE, 0xEE, 0xEE));
    m_name->setGeometry(scaled(QRect(kLeft, 8, kLeftWidth, 46)));

    m_version = addLabel(u"lblWersja"_s, QString(), QRect(kLeft, 54, kLeftWidth, 18));
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);

    // Two lines of the serif font with their leading: all the room down to the line.
    QLabel *purpose = addLabel(
        u"lblOpis"_s, u"Program do uproszczonej ewidencji materiałowej."_s, QRect(kLeft, 73, kLeftWidth, 42));
    QFont serif(u"Times New Roman"_s);
    serif.setPointSize(11);
    purpose->setFont(serif);
    purpose->setWordWrap(true);

    addLine(116);
    QLabel *systemCaption = addLabel(u"lblSystemNapis"_s, u"System:"_s, QRect(kLeft, 124, kLeftWidth, 18));
    systemCaption->setFont(bold);
    // Indented 8 pixels under its caption, and 34 pixels high so that two wrapped lines fit.
    m_system = addLabel(u"lblSystem"_s, QString(), QRect(kLeft + 8, 142, kLeftWidth - 8, 34));
    m_system->setWordWrap(true);
    m_system->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The caption takes the left half and the value the right half; 279 / 2 truncates to 139, so
    // the value starts at 12 + 139 = 151.
    QLabel *memoryCaption
        = addLabel(u"lblPamiecNapis"_s, u"Cała pamięć:"_s, QRect(kLeft, 178, kLeftWidth / 2, 18));
    memoryCaption->setFont(bold);
    m_memory = addLabel(u"lblPamiec"_s, QString(), QRect(kLeft + kLeftWidth / 2, 178, kLeftWidth / 2, 18));
    m_memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addLine(202);

    m_more = new QToolButton(this);
    m_more->setObjectName(u"SpeedButton1"_s);
    m_more->setText(u"więcej..."_s);
    m_more->setToolTip(u"Więcej informacji"_s);
    m_more->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    m_more->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_more->setAutoRaise(true);
    m_more->setGeometry(scaled(QRect(kLeft, 210, 80, 50)));
    connect(m_more, &QToolButton::clicked, this, &TAboutBox::SpeedButton1Click);

    m_close = new QPushButton(u"&Zamknij"_s, this);
    m_close->setObjectName(u"BitBtn1"_s);
    m_close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_close->setDefault(true);
    // Right-aligned to the text column: x = 12 + 279 - 100 = 191, so its right edge lands at 291,
    // inside the narrow width of 303.
    m_close->setGeometry(scaled(QRect(kLeft + kLeftWidth - 100, 226, 100, 30)));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(u"Memo1"_s);
    m_memo->setReadOnly(true);
    // At x = 312 the memo lies beyond the narrow width of 303, so it is visible only after
    // SpeedButton1Click widens the box.
    m_memo->setGeometry(scaled(QRect(kMemoLeft, kMemoTop, kMemoWidth, kMemoHeight)));
    m_memo->setAccessibleName(u"Więcej informacji"_s);

    fixSize(kNarrowClientWidth);
    FormCreate();
}

QLabel *TAboutBox::addLabel(const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(scaled(geometry));
    return label;
}

QFrame *TAboutBox::addLine(int top)
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The rectangle is scaled at zero height and then given 2 pixels, so the line stays 2 pixels
    // high at any scale.
    line->setGeometry(scaled(QRect(kLeft, top, kLeftWidth, 0)).adjusted(0, 0, 0, 2));
    return line;
}

int TAboutBox::scaled(int designPixels) const
{
    // Rounds to the nearest pixel: at a scale of 1.25, a height of 46 becomes 57.5 and rounds to
    // 58.
    return int(std::lround(designPixels * m_scale));
}

QRect TAboutBox::scaled(const QRect &design) const
{
    // Each component is rounded on its own, so a scaled right edge can differ by a pixel from
    // scaling x + width.
    return QRect(scaled(design.x()), scaled(design.y()), scaled(design.width()), scaled(design.height()));
}

void TAboutBox::fixSize(int clientWidth)
{
    // Fixes both dimensions, so the user cannot resize the box: 303 × 268 design pixels when
    // narrow, and 312 + 217 + 10 - 7 = 532 wide.
    setFixedSize(scaled(clientWidth), scaled(kClientHeight));
}

void TAboutBox::FormCreate()
{
    m_version->setText(u"wersja "_s + ProgramVersion());
    m_name->setText(u"mini Brevik"_s);
    // This sets the name for the whole process, not only for this dialog.
    QCoreApplication::setApplicationName(u"mini Brevik"_s);
    FillAboutText();
}

void TAboutBox::FillAboutText()
{
    // Kept so that versionText() can return the string read here.
    m_versionText = FileVersionText(ProgramFileVersion());
    // FillAboutText runs in FormCreate and again on every show, so clearing first keeps the lines
    // from piling up.
    m_memo->clear();
    m_memo->appendPlainText(u"mini Brevik - wersja %1"_s.arg(m_versionText));
    m_memo->appendPlainText(u"Data kompilacji: %1"_s.arg(FormatCompileDate(CompileDate())));
    m_memo->appendPlainText(QString());
    QPalette window = m_memo->palette();
    // The memo's base takes the window colour, so the read-only text blends with the dialog.
    window.setColor(QPalette::Base, window.color(QPalette::Window));
    m_memo->setPalette(window);
}

void TAboutBox::showEvent(QShowEvent *event)
{
    // The texts and the size are set before the base class handles the show.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutBox::hideEvent(QHideEvent *event)
{
    FormHide();
    QDialog::hideEvent(event);
}

void TAboutBox::FormShow()
{
    FillAboutText();
    // Every show starts narrow, even if the box was widened when it was last closed.
    fixSize(kNarrowClientWidth);
    // Out of the narrow box, and so out of the tab chain too.
    m_memo->hide();
    m_system->setText(SystemLine());
    m_memory->setText(FormatMemoryLine(TotalMemoryKb()));
}

void TAboutBox::SpeedButton1Click()
{
    // The button stays hidden until the box is hidden, when FormHide shows it again.
    m_more->hide();
    fixSize(kWideClientWidth);
    m_memo->show();
    // The button that had the focus is gone: the text it opened takes it.
    m_memo->setFocus(Qt::OtherFocusReason);
}

void TAboutBox::FormHide()
{
    // Only the button is restored here; the width and the memo are reset by FormShow.
    m_more->show();
}
