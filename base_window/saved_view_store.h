#pragma once

#include "base_window/saved_view.h"

#include <QList>
#include <QStringList>
#include <QStringView>

class QSettings;

// The saved views in the program's settings, beside the window's layout: the group
// "Widoki" holds one group per view ("Widok1", "Widok2", …, in the order of the list),
// and each view's items are keys of their own in readable text.
namespace SavedViewSettings {
inline constexpr QStringView kGroup = u"Widoki";
inline constexpr QStringView kViewPrefix = u"Widok";
} // namespace SavedViewSettings

struct SavedViewsRead
{
    QList<SavedView> views;
    // One Polish sentence per view that could not be read and was passed over.
    QStringList notices;
};

SavedViewsRead ReadSavedViews(QSettings &settings);
// Replaces the views that were read with these. An entry that was passed over (damaged,
// or a name an earlier entry holds) stays as it is, so that a view spoiled by hand is not
// lost by saving another.
void WriteSavedViews(QSettings &settings, const QList<SavedView> &views);
