/*
 * Tests the hint-timing settings dialog, which loads stored milliseconds into a ToolTipTiming when
 * it is built, shows them in seconds with one decimal, applies typed values on OK and writes them
 * to the user settings only when it is destroyed. SettingsFolder sends every QSettings write into
 * a temporary folder, and the fixture switches the default locale to Polish so the spin boxes use
 * a decimal comma. The menu test opens the dialog through the main window. The last test runs a
 * separate probe process twice to check that the timing survives between runs.
 */
#include "shell/form_main.h"
#include "shell/program_settings.h"
#include "shell/tool_tip_timing.h"
#include "shell/ustawienia_form.h"
#include "tests/shell/form_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The user's settings redirected into a folder of the test.
class SettingsFolder
{
public:
    // The constructor body runs after dir has been built, so its path is valid here; this must
    // happen before the dialog creates any QSettings, or the user's real configuration would be
    // read.
    SettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path()); }

    // On Unix the native format is an INI file stored under the organisation and application
    // names, so stored() can read this path as IniFormat.
    QString file() const { return dir.filePath(u"Orvan/Selvin.conf"_s); }
    void store(const QString &key, const QString &text) const
    {
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value to disk before the dialog reads it.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Orvan"_s, u"Selvin"_s)
            .setValue(u"Ustawienia/"_s + key, text);
    }
    QString stored(const QString &key) const
    {
        // A fresh QSettings on each call sees whatever the dialog last wrote; a missing key yields
        // an empty string.
        return QSettings(file(), QSettings::IniFormat).value(u"Ustawienia/"_s + key).toString();
    }

    QTemporaryDir dir;
};

class UstawieniaFormTest : public ::testing::Test
{
protected:
    // The destructor puts the C locale back so that later tests don't inherit the decimal comma.
    UstawieniaFormTest() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
    ~UstawieniaFormTest() override { QLocale::setDefault(QLocale::c()); }

    // Types into a spin box as a person does: everything selected, then the keys.
    static void type(QDoubleSpinBox *edit, const QString &text)
    {
        // Selecting everything first makes the typed keys replace the shown value instead of being
        // inserted into it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    SettingsFolder settings;
    // Starts with the default timing that later tests expect: 500 ms pause, 2500 ms hide pause, 0
    // ms short pause.
    ToolTipTiming hints { *qApp };
};

TEST_F(UstawieniaFormTest, shouldLookAsTheWindowDefinitionSays)
{
    TUstawieniaForm form(hints);
    form.show();

    EXPECT_EQ(form.windowTitle(), u"Ustawienia"_s);
    ASSERT_EQ(form.pages()->count(), 1);
    EXPECT_EQ(form.pages()->tabText(0), u"Podpowiedzi"_s);
    QStringList labels;
    for (const QLabel *label : form.pages()->widget(0)->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_EQ(labels.join(u'|'),
        u"pokaż po upłynięciu |sek.|pokazuj przez|sek.|przerwa między\npodpowiedziami:|sek."_s);
    for (const QDoubleSpinBox *edit : { form.pauseEdit(), form.hidePauseEdit(), form.shortPauseEdit() }) {
        EXPECT_EQ(edit->decimals(), 1);
        EXPECT_DOUBLE_EQ(edit->singleStep(), 0.1);
        EXPECT_DOUBLE_EQ(edit->maximum(), 99.0);
        EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(form.okButton()->text(), u"OK"_s);
    EXPECT_TRUE(form.okButton()->isDefault());
    EXPECT_EQ(form.cancelButton()->text(), u"Anuluj"_s);
    EXPECT_GE(form.width(), TUstawieniaForm::kDesignClientWidth);
    EXPECT_GE(form.height(), TUstawieniaForm::kDesignClientHeight);
}

// A stored 1500 is a 1.5 s delay from the start, shown with the locale's decimal comma.
TEST_F(UstawieniaFormTest, shouldShowAStoredValueInSecondsWithTheLocaleSeparator)
{
    settings.store(u"HintPause"_s, u"1500"_s);
    TUstawieniaForm form(hints);
    // The constructor applies stored values at once, before the dialog is ever shown.
    EXPECT_EQ(hints.timing().pause, 1500) << "in force from the dialog's creation";

    form.show();
    // 1500 ms / 1000 = 1.5, shown with one decimal and the Polish comma as "1,5".
    EXPECT_EQ(form.pauseEdit()->text(), u"1,5"_s);
    EXPECT_EQ(form.hidePauseEdit()->text(), u"2,5"_s);
    EXPECT_EQ(form.shortPauseEdit()->text(), u"0,0"_s);
}

// Entering 0,3 s stores 300; 32,3 s stores 32300 (not 32299, which truncating the binary
// fraction of 32.3 * 1000 would give).
TEST_F(UstawieniaFormTest, shouldStoreWholeMillisecondsOfWhatIsTyped)
{
    // Held in an optional so that reset() can destroy the dialog partway through, which is the
    // moment the settings get written.
    std::optional<TUstawieniaForm> form;
    form.emplace(hints);
    form->show();
    type(form->pauseEdit(), u"0,3"_s);
    type(form->hidePauseEdit(), u"32,3"_s);
    type(form->shortPauseEdit(), u"0,1"_s);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);

    EXPECT_EQ(form->result(), QDialog::Accepted);
    // 32.3 * 1000 as a double is just below 32300, so only rounding, not truncation, gives 32300.
    EXPECT_EQ(hints.timing(), (HintTiming { 300, 32300, 100 }));
    EXPECT_EQ(settings.stored(u"HintPause"_s), QString()) << "stored only at the end";
    form.reset();
    EXPECT_EQ(settings.stored(u"HintPause"_s), u"300"_s);
    EXPECT_EQ(settings.stored(u"HintHidePause"_s), u"32300"_s);
    EXPECT_EQ(settings.stored(u"HintShortPause"_s), u"100"_s);
}

// Either decimal sign means the same seconds: "1.5" is one and a half seconds under the
// Polish locale too, not 15.
TEST_F(UstawieniaFormTest, shouldTakeEitherDecimalSign)
{
    const struct
    {
        const char *typed;
        int milliseconds;
    } cases[] = { { "1.5", 1500 }, { "1,5", 1500 }, { "0.3", 300 }, { "12.7", 12700 }, { "99.0", 99000 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TUstawieniaForm form(hints);
        form.show();
        type(form.pauseEdit(), QString::fromLatin1(c.typed));
        // Whichever sign was typed, the spin box shows the locale's comma, e.g. "12.7" becomes
        // "12,7".
        EXPECT_EQ(form.pauseEdit()->text(), QString::fromLatin1(c.typed).replace(u'.', u','));
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        EXPECT_EQ(hints.timing().pause, c.milliseconds);
    }
}

TEST_F(UstawieniaFormTest, shouldKeepTheTimingWhenCancelled)
{
    TUstawieniaForm form(hints);
    form.show();
    type(form.pauseEdit(), u"7"_s);
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);

    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Cancel leaves the ToolTipTiming exactly at its defaults.
    EXPECT_EQ(hints.timing(), HintTiming {});
}

// A text that is not a number of milliseconds leaves the value in force: 500.
TEST_F(UstawieniaFormTest, shouldLeaveTheValueInForceForAnUnreadableText)
{
    settings.store(u"HintPause"_s, u"abc"_s);
    std::optional<TUstawieniaForm> form;
    form.emplace(hints);
    form->show();

    // "abc" does not parse, so the default 500 stays in force and is shown as "0,5".
    EXPECT_EQ(hints.timing().pause, 500);
    EXPECT_EQ(form->pauseEdit()->text(), u"0,5"_s);
    form.reset();
    EXPECT_EQ(settings.stored(u"HintPause"_s), u"500"_s) << "the value in force is what is stored at the end";
}

// Shown again, the dialog shows the timing in force, not what was typed and cancelled.
TEST_F(UstawieniaFormTest, shouldShowTheTimingInForceEachTimeItOpens)
{
    TUstawieniaForm form(hints);
    form.show();
    type(form.pauseEdit(), u"9"_s);
    // Showing the dialog again reloads the fields from hints.timing(), so the 9 typed before the
    // reject is gone.
    form.reject();
    hints.setTiming({ 1200, 2500, 0 });
    form.show();

    EXPECT_EQ(form.pauseEdit()->text(), u"1,2"_s);
}

class UstawieniaMenuTest : public FormMainFixture
{
protected:
    SettingsFolder settings;
    ToolTipTiming hints { *qApp };
};

// "Czasy trwania podpowiedzi" shows the dialog modally.
TEST_F(UstawieniaMenuTest, shouldOpenFromTheViewMenu)
{
    TUstawieniaForm dialog(hints);
    create();
    form->setShellDialogs({ &dialog, nullptr, nullptr });
    QAction *item = action(u"Ustawieniaczaswtrwaniapodpowiedzi1"_s);
    ASSERT_TRUE(item->isEnabled());

    bool shownModally = false;
    // The zero-delay timer fires inside the modal loop that trigger() starts; it records whether
    // the dialog is the active modal widget, then rejects it so that trigger() can return.
    QTimer::singleShot(0, &dialog, [&] {
        shownModally = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        dialog.reject();
    });
    item->trigger();

    EXPECT_TRUE(shownModally);
}

// The timing stored at the end of one run is the timing of the next run.
TEST(UstawieniaFormProcesses, shouldKeepTheTimingBetweenRuns)
{
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME redirects the probe's native settings into the temporary folder, offscreen
    // needs no display, and the Polish locale makes "1,5" parse as 1.5.
    env.insert(u"XDG_CONFIG_HOME"_s, config.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"LC_ALL"_s, u"pl_PL.UTF-8"_s);
    const auto run = [&env](const QStringList &arguments) {
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QString::fromUtf8(MB_HINT_SETTINGS_PROBE), arguments);
        EXPECT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    };

    // With no file yet, the probe prints the defaults, in milliseconds.
    EXPECT_EQ(run({}), u"500 2500 0"_s) << "nothing stored yet";
    EXPECT_EQ(run({ u"1,5"_s, u"3"_s, u"0,1"_s }), u"1500 3000 100"_s);
    QFile stored(config.filePath(u"Orvan/Selvin.conf"_s));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // QSettings writes the keys of a group in alphabetical order, which fixes this exact text.
    EXPECT_EQ(QString::fromUtf8(stored.readAll()),
        u"[Ustawienia]\nHintHidePause=3000\nHintPause=1500\nHintShortPause=100\n"_s);

    EXPECT_EQ(run({}), u"1500 3000 100"_s) << "a fresh process reads what the last one stored";
}

} // namespace
