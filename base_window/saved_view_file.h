#pragma once

#include "base_window/saved_view.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Saved views as a small JSON file, to hand them from one office to another:
//   { "format": "minibrevik-widoki", "wersja": 1, "widoki": [ { "Nazwa": "…", … } ] }
// Every view is an object of its items (saved_view.h): a text is a string, a list an
// array of strings.
namespace SavedViewFile {
inline constexpr int kVersion = 1;
}

QByteArray SavedViewsJson(const QList<SavedView> &views);
// The views of a file's bytes. A file that is no JSON, not a file of views, or holds a
// view that cannot be read raises a UserError naming `fileName` and what is wrong; a
// key this program does not know, and a later version's, are passed over.
QList<SavedView> ParseSavedViewsJson(const QByteArray &json, const QString &fileName);

// Writes the file through a temporary file, replacing the old one only when the new one
// is complete; reads one. Errors are UserErrors naming the file.
void ExportSavedViews(const QString &path, const QList<SavedView> &views);
QList<SavedView> ImportSavedViews(const QString &path);
