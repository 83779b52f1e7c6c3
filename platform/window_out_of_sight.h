#pragma once

class QWindow;

// A top-level window that other programs find by its title before the user sees it: it
// is shown on a desktop of the window manager other than the current one, and brought to
// the current desktop when it is wanted. (Minimised it would be found too, but window
// managers animate the restore, sweeping the window across the screen.)

// Shows the window out of sight. False, with the window not shown, where the desktop
// offers no such place: no window manager with a second desktop, or no X at all.
bool ShowOutOfSight(QWindow &window);
// Brings a window shown out of sight onto the current desktop.
void BringIntoSight(QWindow &window);
