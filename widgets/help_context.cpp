/*
 * Keeps help numbers as a dynamic property on widgets and finds one by climbing parents, stopping
 * at the window, so a dialog never takes its owner's number.
 */
#include "widgets/help_context.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr char kProperty[] = "helpContext";

} // namespace

void SetHelpContext(QWidget *widget, int context)
{
    widget->setProperty(kProperty, context);
}

int HelpContext(const QWidget *widget)
{
    return widget->property(kProperty).toInt();
}

int HelpContextFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (const int context = HelpContext(w))
            return context;
    }
    return 0;
}
