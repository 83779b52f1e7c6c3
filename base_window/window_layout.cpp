#include "base_window/window_layout.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace {

bool readBool(const QSettings &settings, QStringView key, bool fallback)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return fallback;
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

bool readInt(const QSettings &settings, QStringView key, int &value)
{
    bool ok = false;
    const int read = settings.value(key).toString().trimmed().toInt(&ok);
    if (ok)
        value = read;
    return ok;
}

} // namespace

WindowLayout WindowLayout::standard()
{
    WindowLayout layout;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        layout.columnWidths[size_t(c)] = columnDef(c).width;
        layout.columnVisible[size_t(c)] = true;
    }
    return layout;
}

WindowLayout ReadWindowLayout(QSettings &settings)
{
    using namespace WindowLayoutSettings;
    WindowLayout layout = WindowLayout::standard();
    settings.beginGroup(kGroup);

    const QStringList widths = settings.value(kColumnWidths).toStringList();
    if (widths.size() == MaterialColumnCount) {
        for (int c = 0; c < MaterialColumnCount; ++c) {
            bool ok = false;
            const int w = widths[c].trimmed().toInt(&ok);
            if (ok && w > 0 && w <= WindowLayout::kMaximumColumnWidth)
                layout.columnWidths[size_t(c)] = w;
        }
    }
    for (const QString &hidden : settings.value(kHiddenColumns).toStringList()) {
        bool ok = false;
        const int c = hidden.trimmed().toInt(&ok);
        // The fixed "ID" column is never hidden.
        if (ok && c > ColId && c < MaterialColumnCount)
            layout.columnVisible[size_t(c)] = false;
    }
    // At least one column besides "ID" stays, as the column dialog demands.
    if (std::none_of(layout.columnVisible.begin() + 1, layout.columnVisible.end(), [](bool v) { return v; }))
        layout.columnVisible = WindowLayout::standard().columnVisible;

    const QString order = settings.value(kSortOrder).toString();
    for (int i = 0; i < kSortOrderCount; ++i) {
        if (order == sortOrderCaption(SortOrder(i)))
            layout.sortOrder = SortOrder(i);
    }
    layout.filterPanelShown = readBool(settings, kFilterPanel, layout.filterPanelShown);
    int width = 0;
    if (readInt(settings, kSitePanelWidth, width))
        layout.sitePanelWidth
            = std::clamp(width, WindowLayout::kMinimumSitePanelWidth, WindowLayout::kMaximumSitePanelWidth);

    settings.endGroup();
    return layout;
}

void WriteWindowLayout(QSettings &settings, const WindowLayout &layout)
{
    using namespace WindowLayoutSettings;
    QStringList widths;
    QStringList hidden;
    for (int c = 0; c < MaterialColumnCount; ++c) {
        widths << QString::number(layout.columnWidths[size_t(c)]);
        if (!layout.columnVisible[size_t(c)])
            hidden << QString::number(c);
    }
    settings.beginGroup(kGroup);
    settings.setValue(kColumnWidths, widths);
    settings.setValue(kHiddenColumns, hidden);
    settings.setValue(kSortOrder, sortOrderCaption(layout.sortOrder));
    settings.setValue(kFilterPanel, layout.filterPanelShown);
    settings.setValue(kSitePanelWidth, layout.sitePanelWidth);
    settings.endGroup();
}
