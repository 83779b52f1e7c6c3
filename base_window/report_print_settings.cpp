/*
 * Reads and writes the report's fit-to-width choice in QSettings under a single key.
 */
#include "base_window/report_print_settings.h"

#include <QSettings>

bool ReadReportFitToWidth(QSettings &settings)
{
    const QString value = settings.value(ReportPrintSettings::kFitToWidth.toString()).toString().trimmed();
    // After trimming, "true" in any case or "1" means on; a missing or other value means off.
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
}

void WriteReportFitToWidth(QSettings &settings, bool fitToWidth)
{
    settings.setValue(ReportPrintSettings::kFitToWidth.toString(), fitToWidth);
    // sync writes the choice to storage at once.
    settings.sync();
}
