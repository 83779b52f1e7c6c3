#pragma once

#include "archive/document_archive.h"
#include "archive/tzip.h"
#include "platform/desktop.h"
#include "shell/app_help.h"
#include "shell/archive_windows.h"
#include "shell/base_creation_run.h"
#include "shell/document_link.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QDialog;
class QFrame;
class QMenu;
class QToolButton;
class ShadowLabel;

// The shell's main window: a narrow window across the top of the desktop with the menu
// and the tool bar that start, dock and close the document programs and build the
// material base. While no document program runs it reaches down to the bottom of the
// work area and shows the program's name; while one runs it shrinks to its menu and
// tool bar and the document window lies directly below it.
//
// Controls carry the names of the window definition as object names ("btnPZ", "menuPZ",
// "TimerPrzyciski", ...). Geometry in the handlers is the outer one, frame included.
class TFormMain final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFormMain)

public:
    static constexpr int kTimerIntervalMs = 250;
    static constexpr int kToolBarHeight = 49;
    static constexpr int kMinimumWidth = 620;

    // Closes any document program left from an earlier run, then lays the window at the
    // top-left corner of the desktop, as wide as all monitors together.
    TFormMain(Desktop &desktop, const QString &appDir, ShowMaterialBaseFunction showMaterialBase,
        QWidget *parent = nullptr);
    // Asks the running document program to close.
    ~TFormMain() override;

    // The settings dialog, the about box and the help, made after this window.
    struct ShellDialogs
    {
        QPointer<QDialog> ustawieniaForm;
        QPointer<QDialog> aboutBox;
        QPointer<AppHelp> help;
    };
    void setShellDialogs(const ShellDialogs &dialogs) { m_dialogs = dialogs; }

    DocumentLink &documentLink() { return m_link; }

    // Watch timer tick: mirrors the document windows into the buttons, the check marks
    // and the window's height.
    void TimerPrzyciskiTimer();
    void AdjustMainHeight();
    void menuPokazPasekNarzedziClick();
    void Zmianarozdzielczociekranu1Click();
    void BitBtn1Click();
    void Koniecpracy1Click();

    // "Czasy trwania podpowiedzi", "Spis treści pomocy", "Połącz ze stroną www programu"
    // and "O programie".
    void Ustawieniaczaswtrwaniapodpowiedzi1Click();
    void menuPomocSpisTresciClick();
    void menuInternetClick();
    void Oprogramie2Click();

    // The document buttons and their "Otwórz" menu items; `sender` tells which was used.
    void btnPZClick(QObject *sender);
    void btnRWClick(QObject *sender);
    void btnZWClick(QObject *sender);

    // "Utwórz bazę": exports all three kinds, waits for them and opens the material base
    // (BaseCreationRun). Closing the window meanwhile ends the run as the exit does.
    void btnUtworzBazeClick();
    // Collects the export files and opens the material base window on them.
    void OpenMaterialBase();

    // Where the document window belongs: under the main window, as wide as it, with the
    // document window's own height; all 0 without a document window.
    void GetDockRect(qint16 &left, qint16 &top, qint16 &width, qint16 &height);
    // Moves the document window under the main window, directly below `insertAfter` in
    // the stacking order, without activating it.
    void FollowMainWindow(WindowHandle insertAfter);
    // The shell was minimised: the document window goes just below the visible desktop.
    void AppEventsMinimize();

    // The "Pliki" menu: the document archive.
    void menuArchiwizujClick();
    void menuOdtworzZArchiwumClick();
    void menuNoweDokumentyClick();
    // "Odtwórz" for an archive opened with the program (a double click on an .rga file).
    void offerArchiveRestore(const QString &path);
    TZip &ZipArchiwum() { return m_zipArchiwum; }

    // Runs a command as every button and menu item does: an error that leaves it ends it
    // and its message is shown in an error box.
    void runCommand(const std::function<void()> &command);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct KindControls
    {
        QToolButton *button = nullptr;
        QAction *menuItem = nullptr;
    };

    void buildToolBar();
    void buildMainPanel();
    void buildMenu();
    QToolButton *addToolButton(const QString &name, const QString &caption, const QString &hint, int left);
    QAction *addMenuItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint = {});

    void FormCreate();
    void FormDestroy();
    void documentButtonClick(DocumentKind kind, QObject *sender);
    // The window's own place changed: the document window follows it.
    void mainWindowPlaced();
    void placeBitBtn1();
    void applyPendingOuterWidth();
    // While the base-creation run waits for the exports, only the exit can act.
    void setWaitingForExports(bool waiting);
    int menuBarHeight() const;

    Desktop &m_desktop;
    DocumentLink m_link;
    QString m_appDir;
    ShowMaterialBaseFunction m_showMaterialBase;
    ShellDialogs m_dialogs;
    TZip m_zipArchiwum;
    ArchiveWindows m_archiveWindows;
    DocumentArchive m_documentArchive;

    QFrame *m_panel1 = nullptr;
    QToolButton *m_btnUtworzBaze = nullptr;
    QToolButton *m_bitBtn1 = nullptr;
    QFrame *m_panelGlowny = nullptr;
    ShadowLabel *m_nazwaProgramu = nullptr;
    QAction *m_menuPokazPasekNarzedzi = nullptr;
    std::array<KindControls, 3> m_kinds;
    QTimer *m_timerPrzyciski = nullptr;

    // The outer width given at creation, until the window frame is known and the width
    // can be set so that the frame is included.
    std::optional<int> m_pendingOuterWidth;
    // The run of "Utwórz bazę" in progress, if any, and what it disabled meanwhile.
    BaseCreationRun *m_baseCreationRun = nullptr;
    std::vector<std::function<void()>> m_enableAfterExports;
};
