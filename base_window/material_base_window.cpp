/*
 * Entry points that open the material base window. The two ShowMaterialBase overloads pass default
 * load settings to ShowMaterialBaseLoading. With no export file, it shows a message and returns.
 * Otherwise it sizes the window, restores the remembered layout and saved views, and hides the
 * main window while the window runs modally. After the window closes, it rethrows any load error
 * and stores the layout only when opening finished.
 */
#include "base_window/material_base_window.h"

#include "base_window/form_wybor_budowy.h"
#include "base_window/saved_views_menu.h"
#include "base_window/window_layout.h"
#include "widgets/pol_dialogs.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <exception>

void ShowMaterialBase(
    TElementy &elements, const QStringList &exportFiles, int left, int top, int width, QWidget *mainWindow)
{
    ShowMaterialBaseLoading(elements, exportFiles, left, top, width, mainWindow, MaterialBaseLoading());
}

void ShowMaterialBase(TElementy &elements, const QStringList &exportFiles, int left, int top, int width,
    QWidget *mainWindow, const LayoutStoreOpener &layoutStore)
{
    ShowMaterialBaseLoading(
        elements, exportFiles, left, top, width, mainWindow, MaterialBaseLoading(), layoutStore);
}

void ShowMaterialBaseLoading(TElementy &elements, const QStringList &exportFiles, int left, int top,
    int width, QWidget *mainWindow, const MaterialBaseLoading &loading, const LayoutStoreOpener &layoutStore)
{
    if (exportFiles.isEmpty()) {
        PolInfoBox(QStringLiteral("Nie znaleziono żadnego pliku eksportu (baza_materialow.pz, .rw, .zw).\r\n"
                                  "Baza materiałów nie zostanie otwarta."));
        return;
    }
    QScreen *screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Used only when there is no screen at all.
    const QRect workArea = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window reaches the bottom of the work area but is never shorter than 200 pixels.
    // Example: a work area at y 0, 1040 high, with top 100 gives 940; with top 1200 it gives 200.
    const int height = qMax(200, workArea.y() + workArea.height() - top);

    TFormWyborBudowy window(elements, exportFiles, mainWindow);
    window.openSettings = layoutStore;
    if (layoutStore) {
        // The opener may return no store, and then the window opens with its built layout.
        if (const std::unique_ptr<QSettings> store = layoutStore())
            window.setRememberedLayout(ReadWindowLayout(*store));
        // The saved views are kept beside the layout.
        window.savedViews().setStore(layoutStore);
    }
    window.beginOpening(QRect(left, top, width, height), loading);

    // QPointer becomes null if the main window is deleted during exec, so a deleted widget is
    // never shown again.
    QPointer<QWidget> main(mainWindow);
    if (main)
        main->hide();
    // The guard runs on every exit, including the rethrow below, so the main window is visible
    // when a load error propagates.
    const auto showMainAgain = qScopeGuard([&main] {
        if (main)
            main->show();
    });
    window.exec();
    if (const std::exception_ptr error = window.loadError())
        std::rethrow_exception(error);
    // A load cancelled by closing leaves the window as built, not as the user arranged it.
    if (layoutStore && window.hasOpened()) {
        if (const std::unique_ptr<QSettings> store = layoutStore())
            WriteWindowLayout(*store, window.currentLayout());
    }
}
