#pragma once

#include "base_window/saved_view_list.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSettings;
class QToolButton;
class QWidget;

// "Widoki": a drop-down button whose menu lists the saved views (choosing one shows it)
// and saves the window's view under a name, renames, deletes, exports and imports views.
// Overwriting and deleting ask first; a view the settings hold damaged is told of once.
// The window gives what it shows as a view and shows a view it is given.
class SavedViewsMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SavedViewsMenu)

public:
    using SettingsOpener = std::function<std::unique_ptr<QSettings>()>;

    SavedViewsMenu(
        QWidget *window, std::function<SavedView()> capture, std::function<void(const SavedView &)> apply);

    // Where the views are kept; without it they last as long as the window.
    void setStore(SettingsOpener open);
    const SavedViewList &views() const { return m_views; }
    // The views as the store holds them now; what could not be read waits to be told.
    void reload();

    void chooseView(const QString &name);
    void saveCurrentView();
    void renameView(const QString &name);
    void deleteView(const QString &name);
    void exportViews();
    void importViews();

    // Seams for tests: the name asked for (nothing: cancelled) and the file chosen
    // (empty: cancelled) to save the views into or to read them from.
    std::function<std::optional<QString>(const QString &title, const QString &label, const QString &text)>
        askName;
    std::function<QString(bool forSaving)> askFile;

    // Controls, for the window's layout and the tests.
    QToolButton *btnWidoki = nullptr;
    QMenu *PopupWidoki = nullptr;
    QAction *ZapiszWidok1 = nullptr;
    QMenu *PopupZmienNazwe = nullptr;
    QMenu *PopupUsun = nullptr;
    QAction *EksportujWidoki1 = nullptr;
    QAction *ImportujWidoki1 = nullptr;

private:
    void fillMenu();
    void write();
    void showNotices();
    // Asks for a name until it will do for the view at `renamed` (-1: a new one), or the
    // user gives up.
    std::optional<QString> askGoodName(
        const QString &title, const QString &label, const QString &text, int renamed);

    QWidget *m_window = nullptr;
    std::function<SavedView()> m_capture;
    std::function<void(const SavedView &)> m_apply;
    SettingsOpener m_open;
    SavedViewList m_views;
    QStringList m_notices;
    QStringList m_told;
    // The view chosen or saved last: the name the save offers.
    QString m_lastName;
};
