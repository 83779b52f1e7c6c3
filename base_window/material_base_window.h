#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QSettings;
class QWidget;
class TElementy;
struct MaterialBaseLoading;

// Opens the material base window on the export files: loads them into `elements`
// (WczytajPlik for the first, DopiszPlik for the others), places the window at the
// main window's left edge, top edge and width, reaching down to the bottom of the work
// area, hides `mainWindow` and shows itself modally; returns when the user has closed
// it, with `mainWindow` visible again. The files are read on a worker thread: a long
// load shows its progress in the window, and closing the window cancels it (the
// elements stay as they were). An error while loading propagates (UserError) with
// `mainWindow` visible: the window is not shown when the error comes before it would
// be, and closes itself when it comes later. With no export file the user is told so
// and nothing opens. The caller owns the elements and frees them afterwards.
void ShowMaterialBase(
    TElementy &elements, const QStringList &exportFiles, int left, int top, int width, QWidget *mainWindow);

// Opens the settings store in which the window keeps its layout between openings.
using LayoutStoreOpener = std::function<std::unique_ptr<QSettings>()>;

// The same, and the window opens with the layout the user left in `layoutStore` the
// last time (column widths, hidden columns, sort order, filter panel, site list width,
// the summary toggle) and stores its layout there when it closes after a finished load.
void ShowMaterialBase(TElementy &elements, const QStringList &exportFiles, int left, int top, int width,
    QWidget *mainWindow, const LayoutStoreOpener &layoutStore);

// The same with the load's settings.
void ShowMaterialBaseLoading(TElementy &elements, const QStringList &exportFiles, int left, int top,
    int width, QWidget *mainWindow, const MaterialBaseLoading &loading,
    const LayoutStoreOpener &layoutStore = {});
