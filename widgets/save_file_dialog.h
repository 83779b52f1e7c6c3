#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The save dialog of the base window's export and of the chart: the name filters say
// the formats ("obraz PNG (*.png)"), the first is the default. Choosing a format gives
// the name its extension (replacing that of another offered format), and a name typed
// without one takes the chosen format's. The chosen path, or empty when cancelled.
QString askSaveFileName(
    QWidget *parent, const QString &title, const QString &suggested, const QStringList &nameFilters);

// The extension a name filter such as "pliki eksportowe (*.slk)" stands for; empty for
// one that takes every file.
QString nameFilterSuffix(const QString &filter);
