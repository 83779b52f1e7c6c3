#include "shell/ustawienia_form.h"

#include "shell/help_contexts.h"
#include "shell/hint_timing.h"
#include "shell/program_settings.h"
#include "shell/tool_tip_timing.h"
#include "widgets/help_context.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

// Seconds typed with either decimal sign: "1.5" and "1,5" are both one and a half
// seconds, whichever of the two the locale writes. (Under a Polish locale the spin box
// would otherwise drop the "." and read 15.)
class SecondsSpinBox final : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QValidator::State validate(QString &text, int &pos) const override
    {
        text = withLocaleDecimal(text);
        return QDoubleSpinBox::validate(text, pos);
    }
    void fixup(QString &text) const override
    {
        text = withLocaleDecimal(text);
        QDoubleSpinBox::fixup(text);
    }
    double valueFromText(const QString &text) const override
    {
        return QDoubleSpinBox::valueFromText(withLocaleDecimal(text));
    }

private:
    QString withLocaleDecimal(QString text) const
    {
        const QString point = locale().decimalPoint();
        text.replace(point == u"," ? u'.' : u',', point.at(0));
        return text;
    }
};

double secondsOf(int milliseconds)
{
    return milliseconds / 1000.0;
}

// The spin boxes hold tenths of a second; rounding, not truncating, keeps 32.3 s from
// becoming 32299 ms through the binary fraction of 32.3.
int millisecondsOf(const QDoubleSpinBox *edit)
{
    return qRound(edit->value() * 1000.0);
}

} // namespace

TUstawieniaForm::TUstawieniaForm(ToolTipTiming &hints, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_hints(hints)
{
    setObjectName(u"UstawieniaForm"_s);
    setWindowTitle(u"Ustawienia"_s);
    SetHelpContext(this, HelpContexts::Settings);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    auto *page = new QWidget;
    page->setObjectName(u"Podpowiedzi"_s);
    m_pages->addTab(page, u"Podpowiedzi"_s);

    auto *group = new QGroupBox(page);
    group->setObjectName(u"GroupBox1"_s);
    auto *grid = new QGridLayout(group);
    m_pause = addRow(grid, 0, u"pokaż po upłynięciu "_s, u"editHintPause"_s);
    m_hidePause = addRow(grid, 1, u"pokazuj przez"_s, u"editHintHidePause"_s);
    m_shortPause = addRow(grid, 2, u"przerwa między\npodpowiedziami:"_s, u"editHintShortPause"_s);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);

    m_ok = new QPushButton(u"OK"_s, this);
    m_ok->setObjectName(u"BitBtn1"_s);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(u"Anuluj"_s, this);
    m_cancel->setObjectName(u"BitBtn2"_s);
    connect(m_ok, &QPushButton::clicked, this, &TUstawieniaForm::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // The design size, or what today's fonts need where that is more.
    const QSize needed = sizeHint().expandedTo(QSize(kDesignClientWidth, kDesignClientHeight));
    setFixedSize(needed);

    FormCreate();
}

TUstawieniaForm::~TUstawieniaForm()
{
    FormDestroy();
}

QDoubleSpinBox *TUstawieniaForm::addRow(
    QGridLayout *grid, int row, const QString &caption, const QString &name)
{
    auto *label = new QLabel(caption);
    auto *edit = new SecondsSpinBox;
    edit->setObjectName(name);
    edit->setDecimals(1);
    edit->setSingleStep(0.1);
    edit->setRange(0.0, kMaxSeconds);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(u"sek."_s), row, 2);
    return edit;
}

void TUstawieniaForm::FormCreate()
{
    // A store that cannot be read leaves the timing in force, as a missing value does.
    const std::unique_ptr<QSettings> settings = OpenProgramSettings();
    m_hints.setTiming(ReadHintTiming(*settings, m_hints.timing()));
}

void TUstawieniaForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TUstawieniaForm::FormShow()
{
    const HintTiming &timing = m_hints.timing();
    m_pause->setValue(secondsOf(timing.pause));
    m_hidePause->setValue(secondsOf(timing.hidePause));
    m_shortPause->setValue(secondsOf(timing.shortPause));
}

void TUstawieniaForm::BitBtn1Click()
{
    // What the user typed counts even when the edit still has the focus.
    for (QDoubleSpinBox *edit : { m_pause, m_hidePause, m_shortPause })
        edit->interpretText();
    m_hints.setTiming({ millisecondsOf(m_pause), millisecondsOf(m_hidePause), millisecondsOf(m_shortPause) });
    accept();
}

void TUstawieniaForm::FormDestroy()
{
    const std::unique_ptr<QSettings> settings = OpenProgramSettings();
    WriteHintTiming(*settings, m_hints.timing());
}
