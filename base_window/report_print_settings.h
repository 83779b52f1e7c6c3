#pragma once

#include <QStringView>

class QSettings;

// "Dopasuj do szerokości strony" of the base window's report, remembered between prints
// in the program's settings beside the window's layout, as readable text.
namespace ReportPrintSettings {
inline constexpr QStringView kFitToWidth = u"OknoBazyMaterialow/WydrukDopasowanyDoSzerokosci";
} // namespace ReportPrintSettings

// Off unless the setting says "true" (or "1"): a damaged value prints as before.
bool ReadReportFitToWidth(QSettings &settings);
void WriteReportFitToWidth(QSettings &settings, bool fitToWidth);
