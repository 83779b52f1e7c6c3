#pragma once

class QCoreApplication;

// Loads Qt's own Polish texts (file dialogs, print preview, the context menus of text
// fields), so that the toolkit's dialogs speak Polish like the rest of the program.
// The translations are installed on the application and owned by it. Returns false
// when Qt's Polish translation files are not installed.
bool InstallQtPolishTranslations(QCoreApplication &app);
