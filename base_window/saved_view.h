#pragma once

#include "base_window/filter_panel.h"
#include "base_window/window_layout.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

// One column's value filter as the user chose it: the cell texts kept ("(puste)" for an
// empty cell), or for a number or date column a range with either bound open.
struct ColumnValueChoice
{
    int column = 0;
    QStringList values;
    bool range = false;
    std::optional<double> from;
    std::optional<double> to;

    friend bool operator==(const ColumnValueChoice &, const ColumnValueChoice &) = default;
};

// A saved view "Widok" of the material base window: everything that decides what the
// window shows, kept under a name. The site is kept by its name, so a view also serves
// another set of files. The layout holds the sort order, the filter panel's visibility,
// the sort by a column title (stored only when set), the summaries (material summary, "Zestawienie wg" with
// its levels and order) and the widths and visibility of the position and summary columns; the site list's
// width is the window's, not the view's.
struct SavedView
{
    QString name;
    std::optional<QString> site; // the site list's text; none: "<wszystkie>"
    FilterPanel filters;
    QList<ColumnValueChoice> columnValues; // at most one per column, by column
    WindowLayout layout = WindowLayout::standard();

    friend bool operator==(const SavedView &, const SavedView &) = default;
};

// A view as readable items, one per key ("Filtr/Dostawca" = "Castorama"): a value is a
// text or a list of texts. The settings and the exported file both store these items,
// so both read the same way.
using SavedViewItems = QMap<QString, QVariant>;

SavedViewItems savedViewItems(const SavedView &view);

// The view the items describe. An item that is missing takes the value of a new window;
// a key this program does not know is passed over, so the views of a newer program are
// read as far as they go. A known item that holds no value of its kind (a date that is
// none, an unknown sort order, a width out of range) makes the whole view unusable:
// nothing then, and `damage` names the item and what it holds.
std::optional<SavedView> savedViewFromItems(const SavedViewItems &items, QString &damage);

// A name as it is kept: without the blanks around it. Names are told apart regardless
// of letter case (Polish letters included).
QString savedViewName(const QString &typed);
bool sameSavedViewName(const QString &a, const QString &b);

// The sentence that says a view could not be read and was passed over.
QString damagedViewNotice(const QString &name, const QString &damage);
