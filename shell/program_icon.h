#pragma once

#include <QIcon>
#include <QStringView>

// The name of the program's desktop entry (and of its metadata), without ".desktop".
inline constexpr QStringView kDesktopEntryName = u"pl.orvan.minibrevik";

// The program's icon: the icon theme's "minibrevik" where it is installed, else the
// same drawing built into the program (a portable folder).
QIcon ProgramIcon();

// Gives every window of the application the program's icon and ties it to its desktop
// entry. Needs the application object.
void SetDesktopIdentity();
