/*
 * Builds the "Widoki" tool button and its menu and carries out each menu command on the
 * SavedViewList in m_views. Each command first calls reload so it works on what the settings hold
 * now, changes the list, and then calls write; without setStore both do nothing and the views live
 * only in memory. Sentences about damaged entries gather in m_notices during reload and are shown
 * after the menu closes, each one only once for this object through m_told. askName and askFile
 * open dialogs unless replaced.
 */
#include "base_window/saved_views_menu.h"

#include "base_window/base_window_panels.h"
#include "base_window/saved_view_file.h"
#include "base_window/saved_view_store.h"
#include "widgets/command_guard.h"
#include "widgets/pol_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <utility>

SavedViewsMenu::SavedViewsMenu(
    QWidget *window, std::function<SavedView()> capture, std::function<void(const SavedView &)> apply)
    : QObject(window)
    , m_window(window)
    , m_capture(std::move(capture))
    , m_apply(std::move(apply))
{
    // The button belongs to the window, the menus to the button and the actions to this object, so
    // Qt deletes each with its parent.
    btnWidoki = new QToolButton(window);
    btnWidoki->setObjectName(QStringLiteral("btnWidoki"));
    btnWidoki->setText(QStringLiteral("Widoki"));
    btnWidoki->setAccessibleName(QStringLiteral("Widoki"));
    btnWidoki->setToolTip(QStringLiteral("Zapisane widoki: budowa, filtry, sortowanie, zestawienia i kolumny "
                                         "zapamiętane pod nazwą"));
    btnWidoki->setPopupMode(QToolButton::InstantPopup);
    PopupWidoki = new QMenu(btnWidoki);
    PopupWidoki->setObjectName(QStringLiteral("PopupWidoki"));
    btnWidoki->setMenu(PopupWidoki);
    fitWidthToTexts(btnWidoki, { btnWidoki->text() }, 0);

    ZapiszWidok1 = new QAction(QStringLiteral("Zapisz bieżący widok…"), this);
    ZapiszWidok1->setObjectName(QStringLiteral("ZapiszWidok1"));
    PopupZmienNazwe = new QMenu(QStringLiteral("Zmień nazwę…"), PopupWidoki);
    PopupZmienNazwe->setObjectName(QStringLiteral("PopupZmienNazwe"));
    PopupUsun = new QMenu(QStringLiteral("Usuń…"), PopupWidoki);
    PopupUsun->setObjectName(QStringLiteral("PopupUsun"));
    EksportujWidoki1 = new QAction(QStringLiteral("Eksportuj widoki…"), this);
    EksportujWidoki1->setObjectName(QStringLiteral("EksportujWidoki1"));
    ImportujWidoki1 = new QAction(QStringLiteral("Importuj widoki…"), this);
    ImportujWidoki1->setObjectName(QStringLiteral("ImportujWidoki1"));
    connect(ZapiszWidok1, &QAction::triggered, this, Guarded([this] { saveCurrentView(); }));
    connect(EksportujWidoki1, &QAction::triggered, this, Guarded([this] { exportViews(); }));
    connect(ImportujWidoki1, &QAction::triggered, this, Guarded([this] { importViews(); }));
    // The menu is rebuilt each time it opens, so it lists what the store holds at that moment.
    connect(PopupWidoki, &QMenu::aboutToShow, this, Guarded([this] { fillMenu(); }));
    // A box over an open menu would close it under the user: the notices wait for it.
    connect(PopupWidoki, &QMenu::aboutToHide, this,
        [this] { QTimer::singleShot(0, this, Guarded([this] { showNotices(); })); });

    askName
        = [this](const QString &title, const QString &label, const QString &text) -> std::optional<QString> {
        QInputDialog dialog(m_window);
        dialog.setWindowTitle(title);
        dialog.setLabelText(label);
        dialog.setTextValue(text);
        // Room for a long name, and for the whole title: the dialog is as wide as its field.
        if (auto *field = dialog.findChild<QLineEdit *>())
            field->setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 50);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The text comes back as typed; trimming and checking are left to askGoodName.
        return dialog.textValue();
    };
    // An empty path means cancelled in both modes; when saving, "json" is added to a name without
    // a suffix.
    askFile = [this](bool forSaving) {
        const QString filter = QStringLiteral("pliki widoków (*.json);;wszystkie pliki (*)");
        if (!forSaving)
            return QFileDialog::getOpenFileName(
                m_window, QStringLiteral("Importuj widoki"), QString(), filter);
        QFileDialog dialog(
            m_window, QStringLiteral("Eksportuj widoki"), QStringLiteral("widoki.json"), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("json"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    // Filled once at once so the menu has its commands before setStore gives it a store.
    fillMenu();
}

void SavedViewsMenu::setStore(SettingsOpener open)
{
    m_open = std::move(open);
    // Reloaded at once, so views() and the waiting notices match the store from the start.
    reload();
}

void SavedViewsMenu::reload()
{
    if (!m_open)
        return;
    const std::unique_ptr<QSettings> settings = m_open();
    // The opener may give no settings; then the list stays as it was.
    if (!settings)
        return;
    SavedViewsRead read = ReadSavedViews(*settings);
    // The list is replaced whole; every command writes its change at once, so no unsaved change is
    // lost here.
    m_views = SavedViewList(std::move(read.views));
    for (const QString &notice : std::as_const(read.notices)) {
        // A sentence already shown or already waiting is not queued again, so an entry read
        // damaged at every opening is told once.
        if (!m_told.contains(notice) && !m_notices.contains(notice))
            m_notices << notice;
    }
}

void SavedViewsMenu::write()
{
    if (!m_open)
        return;
    if (const std::unique_ptr<QSettings> settings = m_open())
        WriteSavedViews(*settings, m_views.views());
}

void SavedViewsMenu::showNotices()
{
    if (m_notices.isEmpty())
        return;
    // The queue is emptied and moved to m_told before the box opens, so a call made while it is up
    // finds nothing to show.
    const QStringList notices = std::exchange(m_notices, {});
    m_told << notices;
    PolMessageBox(notices.join(QStringLiteral("\r\n")), MessageKind::Warning, MessageButtonSet::OK, 0);
}

void SavedViewsMenu::fillMenu()
{
    reload();
    PopupWidoki->clear();
    PopupZmienNazwe->clear();
    PopupUsun->clear();
    if (m_views.count() == 0) {
        QAction *none = PopupWidoki->addAction(QStringLiteral("(brak zapisanych widoków)"));
        none->setEnabled(false);
    }
    for (const QString &name : m_views.names()) {
        // A name's "&" is a letter of the name, not the mark of a shortcut.
        QString shown = name;
        // "Dom & ogród" is shown as "Dom && ogród", so the menu prints the ampersand instead of
        // underlining a letter.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *choose = PopupWidoki->addAction(shown);
        choose->setCheckable(true);
        // The check mark follows m_lastName, compared regardless of letter case.
        choose->setChecked(sameSavedViewName(name, m_lastName));
        // Each command captures the name, not an index, so it looks the view up again after its
        // own reload and ignores one gone meanwhile.
        connect(choose, &QAction::triggered, this, Guarded([this, name] { chooseView(name); }));
        connect(PopupZmienNazwe->addAction(shown), &QAction::triggered, this,
            Guarded([this, name] { renameView(name); }));
        connect(PopupUsun->addAction(shown), &QAction::triggered, this,
            Guarded([this, name] { deleteView(name); }));
    }
    PopupWidoki->addSeparator();
    PopupWidoki->addAction(ZapiszWidok1);
    PopupWidoki->addMenu(PopupZmienNazwe)->setEnabled(m_views.count() > 0);
    PopupWidoki->addMenu(PopupUsun)->setEnabled(m_views.count() > 0);
    PopupWidoki->addSeparator();
    PopupWidoki->addAction(EksportujWidoki1);
    PopupWidoki->addAction(ImportujWidoki1);
    // Rename, delete and export are disabled while there is no view.
    EksportujWidoki1->setEnabled(m_views.count() > 0);
}

void SavedViewsMenu::chooseView(const QString &name)
{
    reload();
    const SavedView *view = m_views.find(name);
    if (!view)
        return;
    // The stored spelling is kept, so the mark and the next save match the view as saved.
    m_lastName = view->name;
    m_apply(*view);
}

std::optional<QString> SavedViewsMenu::askGoodName(
    const QString &title, const QString &label, const QString &text, int renamed)
{
    QString typed = text;
    // `typed` carries the user's text into the next round, so the dialog reopens with what was
    // typed, not with `text`.
    for (;;) {
        const std::optional<QString> name = askName(title, label, typed);
        if (!name)
            return std::nullopt;
        typed = *name;
        const int same = m_views.indexOf(typed);
        // Only a new view (renamed below 0) is offered replacement of a view in use; a blank name
        // skips this and nameProblem reports it as empty.
        if (renamed < 0 && same >= 0 && !savedViewName(typed).isEmpty()) {
            // Saving under a name in use replaces that view, when the user says so.
            const int answer
                = PolMessageBox(QStringLiteral("Widok „%1” już istnieje.\r\nZastąpić go bieżącym widokiem?")
                                    .arg(m_views.views()[same].name),
                    MessageKind::Confirmation, MessageButtonSet::YesNo, 0);
            if (answer == ModalResult::Yes)
                return savedViewName(typed);
            continue;
        }
        // When renaming, a name held by another view is a problem here; the view's own name in
        // another case passes.
        const QString problem = m_views.nameProblem(typed, renamed);
        if (problem.isEmpty())
            return savedViewName(typed);
        PolMessageBox(problem, MessageKind::Warning, MessageButtonSet::OK, 0);
    }
}

void SavedViewsMenu::saveCurrentView()
{
    reload();
    // The last chosen or saved name is offered, so saving again under it is one confirmation.
    const std::optional<QString> name = askGoodName(
        QStringLiteral("Zapisz bieżący widok"), QStringLiteral("Nazwa widoku:"), m_lastName, -1);
    if (!name)
        return;
    // The window is captured only after the name is settled.
    SavedView view = m_capture();
    view.name = *name;
    m_views.put(view);
    m_lastName = *name;
    write();
}

void SavedViewsMenu::renameView(const QString &name)
{
    reload();
    const int index = m_views.indexOf(name);
    // Gone meanwhile (another window of the program deleted it).
    if (index < 0)
        return;
    // The stored spelling is used for the question and for matching m_lastName.
    const QString old = m_views.views()[index].name;
    const std::optional<QString> renamed = askGoodName(
        QStringLiteral("Zmień nazwę widoku"), QStringLiteral("Nowa nazwa widoku „%1”:").arg(old), old, index);
    if (!renamed)
        return;
    m_views.rename(index, *renamed);
    // m_lastName follows the rename, so the check mark and the save's suggestion move with the
    // view.
    if (sameSavedViewName(m_lastName, old))
        m_lastName = *renamed;
    write();
}

void SavedViewsMenu::deleteView(const QString &name)
{
    reload();
    const int index = m_views.indexOf(name);
    if (index < 0)
        return;
    if (PolMessageBox(QStringLiteral("Usunąć widok „%1”?").arg(m_views.views()[index].name),
            MessageKind::Confirmation, MessageButtonSet::YesNo, 0)
        != ModalResult::Yes)
        return;
    // m_lastName is left as it is, so the next save still offers the deleted view's name.
    m_views.remove(index);
    write();
}

void SavedViewsMenu::exportViews()
{
    reload();
    // After reload the list may be empty even though the menu showed views.
    if (m_views.count() == 0) {
        PolInfoBox(QStringLiteral("Nie ma zapisanych widoków do wyeksportowania."));
        return;
    }
    const QString path = askFile(true);
    if (path.isEmpty())
        return;
    // ExportSavedViews raises a UserError on any failure, so the box below is reached only after
    // the file was committed.
    ExportSavedViews(path, m_views.views());
    PolInfoBox(QStringLiteral("Widoki (%1) zostały zapisane w pliku:\r\n%2")
                   .arg(m_views.count())
                   .arg(QDir::toNativeSeparators(path)));
}

void SavedViewsMenu::importViews()
{
    const QString path = askFile(false);
    if (path.isEmpty())
        return;
    // A file that cannot be read stops here, with nothing changed.
    const QList<SavedView> incoming = ImportSavedViews(path);
    // The reload comes after the file is read, so clashes are judged against the store as it is
    // once the dialogs are over.
    reload();
    using Answer = SavedViewList::ClashAnswer;
    // The standard buttons are relabelled: Yes replaces, No skips, and the two "all" buttons
    // answer for the rest of the import.
    const QMap<MessageButton, QString> captions {
        { MessageButton::Yes, QStringLiteral("&Zastąp") },
        { MessageButton::No, QStringLiteral("&Pomiń") },
        { MessageButton::NoToAll, QStringLiteral("Pomiń w&szystkie") },
        { MessageButton::YesToAll, QStringLiteral("Zastąp &wszystkie") },
    };
    const SavedViewList::ImportCount count = m_views.importViews(incoming, [&](const QString &name) {
        const int answer = PolMessageBoxCaptioned(
            QStringLiteral("Widok „%1” już jest zapisany.\r\nZastąpić go widokiem z pliku?").arg(name),
            MessageKind::Confirmation,
            MessageButton::Yes | MessageButton::No | MessageButton::NoToAll | MessageButton::YesToAll,
            captions, 0);
        // Any other result, such as closing the box, counts as Skip; this callback never answers
        // Cancel, so here an import always completes.
        switch (answer) {
        case ModalResult::Yes:
            return Answer::Replace;
        case ModalResult::YesToAll:
            return Answer::ReplaceAll;
        case ModalResult::NoToAll:
            return Answer::SkipAll;
        default:
            return Answer::Skip;
        }
    });
    // Written even when every view was skipped, which rewrites the store with the same views.
    write();
    PolInfoBox(QStringLiteral("Widoki z pliku „%1”: nowe %2, zastąpione %3, pominięte %4.")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(count.added)
                   .arg(count.replaced)
                   .arg(count.skipped));
}
