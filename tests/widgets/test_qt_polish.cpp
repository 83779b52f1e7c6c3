#include "widgets/qt_polish.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The buttons and prompts of Qt's own dialogs, as a clerk sees them.
TEST(QtPolishTranslations, shouldTurnQtsOwnDialogTextsPolish)
{
    ASSERT_TRUE(InstallQtPolishTranslations(*QCoreApplication::instance()))
        << "Qt's Polish translations (qt6-translations-l10n) are not installed";

    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Anuluj"_s);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), u"Nazwa &pliku:"_s);
}
