/*
 * Reads and writes the saved views in QSettings, under the group kGroup, one numbered subgroup per
 * view. Both functions list the view groups through viewGroups and tell a readable view from a
 * passed-over entry by the same test (savedViewFromItems succeeds and no earlier readable entry
 * has the name), so WriteSavedViews removes just the groups ReadSavedViews returned and leaves
 * every other one in place.
 */
#include "base_window/saved_view_store.h"

#include <QSettings>

#include <algorithm>

namespace {

// The view groups in the order of their numbers ("Widok2" before "Widok10"); groups of
// other names are not views.
QList<std::pair<int, QString>> viewGroups(QSettings &settings)
{
    QList<std::pair<int, QString>> groups;
    for (const QString &group : settings.childGroups()) {
        if (!group.startsWith(SavedViewSettings::kViewPrefix))
            continue;
        bool ok = false;
        const int number = group.mid(SavedViewSettings::kViewPrefix.size()).toInt(&ok);
        // "Widok0", "Widoka" and "Widok-3" are not views; the pairs sort by number first.
        if (ok && number > 0)
            groups << std::pair { number, group };
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

SavedViewItems readItems(QSettings &settings, const QString &group)
{
    SavedViewItems items;
    settings.beginGroup(group);
    // Within the group, allKeys also lists keys of nested groups as "group/key", the same slash
    // form the item keys use.
    for (const QString &key : settings.allKeys())
        items.insert(key, settings.value(key));
    settings.endGroup();
    return items;
}

} // namespace

SavedViewsRead ReadSavedViews(QSettings &settings)
{
    SavedViewsRead read;
    settings.beginGroup(SavedViewSettings::kGroup);
    for (const auto &[number, group] : viewGroups(settings)) {
        const SavedViewItems items = readItems(settings, group);
        QString damage;
        std::optional<SavedView> view = savedViewFromItems(items, damage);
        const bool repeated = view
            && std::any_of(read.views.begin(), read.views.end(),
                [&view](const SavedView &v) { return sameSavedViewName(v.name, view->name); });
        // A later entry with a name an earlier readable entry already holds is passed over, so the
        // entry with the lowest number wins.
        if (repeated) {
            view.reset();
            damage = QStringLiteral("nazwa powtórzona");
        }
        if (view) {
            read.views << *view;
            continue;
        }
        const QString name = savedViewName(items.value(QStringLiteral("Nazwa")).toString());
        // The notice names the view by its "Nazwa" item, or by its group, such as "Widok3", when
        // that is blank.
        read.notices << damagedViewNotice(name.isEmpty() ? group : name, damage);
    }
    settings.endGroup();
    return read;
}

void WriteSavedViews(QSettings &settings, const QList<SavedView> &views)
{
    settings.beginGroup(SavedViewSettings::kGroup);
    // What was read is replaced; what was passed over (damaged, or a name repeated) stays.
    QList<int> kept;
    QStringList read;
    for (const auto &[number, group] : viewGroups(settings)) {
        QString damage;
        const std::optional<SavedView> view = savedViewFromItems(readItems(settings, group), damage);
        // The same repeated-name test as ReadSavedViews, so the same groups count as read and are
        // removed.
        const bool repeated = view && std::any_of(read.begin(), read.end(), [&view](const QString &n) {
            return sameSavedViewName(n, view->name);
        });
        if (view && !repeated) {
            read << view->name;
            settings.remove(group);
        } else {
            kept << number;
        }
    }
    int number = 0;
    for (const SavedView &view : views) {
        // New numbers skip the kept groups: with only Widok2 kept, three views go to Widok1,
        // Widok3 and Widok4.
        do
            ++number;
        while (kept.contains(number));
        settings.beginGroup(SavedViewSettings::kViewPrefix + QString::number(number));
        const SavedViewItems items = savedViewItems(view);
        for (auto it = items.begin(); it != items.end(); ++it)
            settings.setValue(it.key(), it.value());
        settings.endGroup();
    }
    settings.endGroup();
    // Synced at once, so the next reload from another QSettings object finds the change.
    settings.sync();
}
