#pragma once

class QWidget;

// The help context numbers that windows and their controls carry, as F1 finds them.
// A control without a number of its own takes that of the nearest parent in the same
// window; 0 means none.

void SetHelpContext(QWidget *widget, int context);
// The widget's own number, 0 when it has none.
int HelpContext(const QWidget *widget);
// The number F1 asks for in `widget`: its own, else its parents' up to and including its
// window; 0 when none of them carries one.
int HelpContextFor(const QWidget *widget);
