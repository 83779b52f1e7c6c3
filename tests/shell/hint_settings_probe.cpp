// A separate process for the settings tests: makes the settings dialog as the program
// does at start-up, optionally sets the three timings through it (seconds, as typed),
// prints the timing in force and ends, which stores it.
//
//     hint_settings_probe             prints "pause hidePause shortPause"
//     hint_settings_probe 1,5 3 0,1   sets them first
#include "shell/tool_tip_timing.h"
#include "shell/ustawienia_form.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ToolTipTiming hints(app);
    std::optional<TUstawieniaForm> form;
    form.emplace(hints);
    if (argc == 4) {
        form->show();
        QDoubleSpinBox *edits[] = { form->pauseEdit(), form->hidePauseEdit(), form->shortPauseEdit() };
        for (int i = 0; i < 3; ++i) {
            // Typed text: the spin box reads it when OK is pressed.
            edits[i]->findChild<QLineEdit *>()->setText(QString::fromLocal8Bit(argv[i + 1]));
        }
        form->BitBtn1Click();
    }
    const HintTiming timing = hints.timing();
    std::printf("%d %d %d\n", timing.pause, timing.hidePause, timing.shortPause);
    form.reset();
    return 0;
}
