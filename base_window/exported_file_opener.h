#pragma once

class QString;

// Opens an exported table with the desktop's program for such files. When the desktop
// has none (or cannot start it), the user is told in which file the table was saved,
// so an export never ends in silence. The desktop answers later than the call
// returns: the notice may come after the window that exported has closed.
void OpenExportedFile(const QString &path);
