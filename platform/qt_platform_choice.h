#pragma once

// Our programs find and move each other's windows through X. Called before the
// QApplication is made: when an X server is reachable and nobody chose a Qt platform,
// Qt is told to draw on X (XWayland on a Wayland session) rather than on Wayland itself.
void preferX11Platform();
