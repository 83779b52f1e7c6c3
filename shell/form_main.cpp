/*
 * Builds the shell's main window: a sunken tool-bar frame with fixed-position buttons, a main
 * panel with a shadowed name label, and a menu bar whose items share handlers with the buttons.
 * Every button, menu item and timer tick is routed through runCommand, which hands the work to
 * RunGuarded. A repeating timer asks the DocumentLink which document kind is open, mirrors that
 * into the checkable buttons and menu items, and then recomputes the window height. Move, resize,
 * show, activation and state changes all lead to mainWindowPlaced or AppEventsMinimize, which
 * compute the dock rectangle below the window and move the document window there. The timer is
 * stopped while a document click or a base-creation wait is in progress and is started again
 * afterwards.
 */
#include "shell/form_main.h"

#include "archive/document_folder.h"
#include "data/errors.h"
#include "shell/app_help.h"
#include "shell/display_settings.h"
#include "shell/help_contexts.h"
#include "shell/program_settings.h"
#include "widgets/command_guard.h"
#include "widgets/glyph_button.h"
#include "widgets/help_context.h"
#include "widgets/pol_dialogs.h"
#include "widgets/shadow_label.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Left edge of each tool-bar button; the exit button keeps its distance to the right edge.
constexpr int kUtworzBazeLeft = 1;
// The document buttons start here and are kDocumentStep apart: indices 0, 1 and 2 land at 180, 256
// and 332. With kButtonWidth 77, each button overlaps the next by one pixel.
constexpr int kFirstDocumentLeft = 180;
constexpr int kDocumentStep = 76;
constexpr int kButtonWidth = 77;
constexpr int kButtonHeight = 47;
constexpr int kBitBtn1RightGap = 1;
// Initial client size given to resize(). FormCreate then replaces the width, and the watch timer
// replaces the height through AdjustMainHeight.
constexpr int kDesignClientWidth = 612;
constexpr int kDesignClientHeight = 360;

// Position of a kind in m_kinds and in the per-kind caption and hint arrays. It is valid only for
// kinds whose value is below 3, the size of m_kinds.
constexpr int indexOf(DocumentKind kind)
{
    return int(kind);
}

} // namespace

// Members are built in header declaration order. m_link comes before m_archiveWindows, which takes
// it, and m_zipArchiwum and m_archiveWindows come before m_documentArchive, which takes both.
// Reordering those declarations would hand over objects not yet constructed.
TFormMain::TFormMain(
    Desktop &desktop, const QString &appDir, ShowMaterialBaseFunction showMaterialBase, QWidget *parent)
    : QMainWindow(parent)
    , m_desktop(desktop)
    , m_link(desktop, appDir)
    , m_appDir(appDir)
    , m_showMaterialBase(std::move(showMaterialBase))
    , m_archiveWindows(m_link, this)
    , m_documentArchive(m_zipArchiwum, appDir, m_archiveWindows)
{
    // The zip archive reports through the same archive windows that the document archive uses.
    m_zipArchiwum.setUserInterface(&m_archiveWindows);
    RemoveArchiveLeftovers(appDir);
    setObjectName(u"FormMain"_s);
    setWindowTitle(u"mini Brevik"_s);
    SetHelpContext(this, HelpContexts::MainWindow);

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);
    // Both frames must exist before their pointers are added to the layout below. The menu is
    // built after them.
    buildToolBar();
    buildMainPanel();
    layout->addWidget(m_panel1);
    layout->addWidget(m_panelGlowny, 1);
    buildMenu();

    // The height limits are the window's own business (AdjustMainHeight); the
    // contents must not hold it taller than menu and tool bar.
    client->setMinimumSize(0, 0);
    setMinimumWidth(kMinimumWidth);
    resize(kDesignClientWidth, kDesignClientHeight);

    // The timer is parented to the window, so it is deleted with the window; the destructor stops
    // it first.
    m_timerPrzyciski = new QTimer(this);
    m_timerPrzyciski->setObjectName(u"TimerPrzyciski"_s);
    m_timerPrzyciski->setInterval(kTimerIntervalMs);
    connect(
        m_timerPrzyciski, &QTimer::timeout, this, [this] { runCommand([this] { TimerPrzyciskiTimer(); }); });

    // FormCreate closes leftover document programs and sets the width before the link learns the
    // main window and before the first tick.
    FormCreate();
    // Only now is this the application's main window, which the waits disable.
    m_link.setMainWindow(this);
    // Started last, once everything a tick reads exists: both controls in every m_kinds entry, the
    // tool-bar panel, and the tool-bar menu mark used by AdjustMainHeight.
    m_timerPrzyciski->start();
}

// The timer is stopped first, so no further tick fires. Then, as at creation, any document program
// is asked to close.
TFormMain::~TFormMain()
{
    m_timerPrzyciski->stop();
    FormDestroy();
}

// Places the window at the top-left corner and aims its outer width at the whole virtual desktop.
// The first applyPendingOuterWidth may run before a frame exists, so the width stays pending and
// is applied again on later placement events.
void TFormMain::FormCreate()
{
    m_link.CloseDocumentPrograms();
    move(0, 0);
    m_pendingOuterWidth = m_desktop.virtualDesktopSize().width();
    applyPendingOuterWidth();
    setWindowTitle(u"mini Brevik"_s);
}

void TFormMain::FormDestroy()
{
    m_link.CloseDocumentPrograms();
}

void TFormMain::buildToolBar()
{
    m_panel1 = new QFrame(this);
    m_panel1->setObjectName(u"Panel1"_s);
    m_panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel1->setFixedHeight(kToolBarHeight);
    // Resizes of the panel reach eventFilter, which keeps the exit button against the right edge.
    m_panel1->installEventFilter(this);

    m_btnUtworzBaze = addToolButton(u"btnUtworzBaze"_s, u"Utwórz bazę"_s,
        u"Tworzy nową bazę materiałów z dokumentów PZ, RW i ZW"_s, kUtworzBazeLeft);
    m_btnUtworzBaze->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    connect(m_btnUtworzBaze, &QToolButton::clicked, this,
        [this] { runCommand([this] { btnUtworzBazeClick(); }); });

    // Indexed by indexOf(kind), in the same order as the kinds.
    const QString hints[] = { u"Otwiera listę dokumentów PZ"_s, u"Otwiera listę dokumentów RW"_s,
        u"Otwiera listę dokumentów ZW"_s };
    for (const DocumentKind kind : kDocumentKinds) {
        const int i = indexOf(kind);
        const QString title = documentTitle(kind);
        // The object name is "btn" followed by the kind's title.
        QToolButton *button
            = addToolButton(u"btn"_s + title, title, hints[i], kFirstDocumentLeft + i * kDocumentStep);
        button->setCheckable(true);
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        // The button has flipped its own state before clicked() arrives.
        connect(button, &QToolButton::clicked, this, [this, kind, button] {
            runCommand([this, kind, button] { documentButtonClick(kind, button); });
        });
        // The matching menuItem is filled in buildMenu. The timer and documentButtonClick
        // dereference both pointers, so both builders must run before either of them.
        m_kinds[i].button = button;
    }

    // Left 0 is only a start; placeBitBtn1 moves it to the right edge straight away, and
    // eventFilter keeps it there.
    m_bitBtn1 = addToolButton(u"BitBtn1"_s, u"Wyjście"_s, u"Wyjście z programu"_s, 0);
    m_bitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Red only while it can be pressed: disabled, it greys like the others.
    QPalette red = m_bitBtn1->palette();
    red.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    red.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
    m_bitBtn1->setPalette(red);
    connect(m_bitBtn1, &QToolButton::clicked, this, [this] { runCommand([this] { BitBtn1Click(); }); });
    placeBitBtn1();
}

// Each button is a child of m_panel1, so setWaitingForExports finds it through
// m_panel1->findChildren.
QToolButton *TFormMain::addToolButton(
    const QString &name, const QString &caption, const QString &hint, int left)
{
    auto *button = new GlyphButton(m_panel1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    // Bold, and small enough for the caption to fit the button's width.
    QFont bold = button->font();
    bold.setBold(true);
    // The caption must fit 71 px (77 minus 6). The font shrinks by half a point per step and stops
    // at 6 pt even if the caption is still too wide. A font sized in pixels reports a point size
    // of -1, so it is never shrunk.
    while (QFontMetrics(bold).horizontalAdvance(caption) > kButtonWidth - 6 && bold.pointSizeF() > 6)
        bold.setPointSizeF(bold.pointSizeF() - 0.5);
    button->setFont(bold);
    button->setFocusPolicy(Qt::NoFocus);
    // At y = 1, a 47 px button inside the 49 px panel leaves one pixel above and below.
    button->setGeometry(left, 1, kButtonWidth, kButtonHeight);
    return button;
}

void TFormMain::buildMainPanel()
{
    m_panelGlowny = new QFrame(this);
    m_panelGlowny->setObjectName(u"PanelGlowny"_s);
    m_panelGlowny->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panelGlowny->setMinimumSize(0, 0);
    // A shade darker than the window, so that the name's light shadow shows.
    QPalette face = m_panelGlowny->palette();
    // darker(110) divides the brightness by 1.1; for example, a window brightness of 242 becomes
    // about 220.
    face.setColor(QPalette::Window, face.color(QPalette::Window).darker(110));
    m_panelGlowny->setPalette(face);
    m_panelGlowny->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_panelGlowny);
    layout->setContentsMargins(0, 0, 0, 0);

    m_nazwaProgramu = new ShadowLabel(u"mini Brevik"_s, m_panelGlowny);
    m_nazwaProgramu->setObjectName(u"NazwaProgramu"_s);
    m_nazwaProgramu->setAlignment(Qt::AlignCenter);
    // The size is fixed in pixels, so the name does not follow the system font size.
    QFont font(u"Arial"_s);
    font.setPixelSize(64);
    font.setBold(true);
    font.setUnderline(true);
    m_nazwaProgramu->setFont(font);
    QPalette blue = m_nazwaProgramu->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_nazwaProgramu->setPalette(blue);
    // Colour 15658734 of the window definition.
    m_nazwaProgramu->setShadowColor(QColor(0xEE, 0xEE, 0xEE));
    // The label fills whatever is left and never holds the window open.
    m_nazwaProgramu->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_nazwaProgramu);
}

// The action is parented to the window, so setWaitingForExports finds it through findChildren. An
// empty hint leaves the tool tip and status tip unset.
QAction *TFormMain::addMenuItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    menu->addAction(action);
    return action;
}

void TFormMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"MainMenu1"_s);

    QMenu *pliki = bar->addMenu(u"&Pliki"_s);
    pliki->setObjectName(u"Pliki"_s);
    QAction *archiwizuj = addMenuItem(pliki, u"menuArchiwizuj"_s, u"&Archiwizuj dokumenty PZ, RW i ZW"_s);
    connect(archiwizuj, &QAction::triggered, this, [this] { runCommand([this] { menuArchiwizujClick(); }); });
    QAction *odtworz = addMenuItem(pliki, u"menuOdtworzZArchiwum"_s, u"&Odtwórz zarchiwizowane dokumenty"_s);
    connect(
        odtworz, &QAction::triggered, this, [this] { runCommand([this] { menuOdtworzZArchiwumClick(); }); });
    pliki->addSeparator();
    QAction *nowe = addMenuItem(pliki, u"menuNoweDokumenty"_s, u"&Nowe dokumenty PZ, RW i ZW"_s);
    connect(nowe, &QAction::triggered, this, [this] { runCommand([this] { menuNoweDokumentyClick(); }); });
    pliki->addSeparator();
    // setWaitingForExports looks this action up by its object name to keep it enabled, so the name
    // must stay as it is.
    QAction *koniec = addMenuItem(
        pliki, u"Koniecpracyzprogramem1"_s, u"&Koniec pracy z programem"_s, u"Wyjście z programu"_s);
    koniec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(koniec, &QAction::triggered, this, [this] { runCommand([this] { Koniecpracy1Click(); }); });

    QMenu *dokumenty = bar->addMenu(u"&Dokumenty"_s);
    // The menu's object name differs from its caption.
    dokumenty->setObjectName(u"PZ1"_s);
    const QString captions[] = { u"Otwórz &PZ"_s, u"Otwórz &RW"_s, u"Otwórz &ZW"_s };
    for (const DocumentKind kind : kDocumentKinds) {
        const int i = indexOf(kind);
        // Each menu item is passed as the sender, so documentButtonClick flips the matching tool
        // button for it.
        QAction *item = addMenuItem(dokumenty, u"menu"_s + documentTitle(kind), captions[i]);
        // Checked while the program runs; the watch timer sets the mark.
        item->setCheckable(true);
        connect(item, &QAction::triggered, this,
            [this, kind, item] { runCommand([this, kind, item] { documentButtonClick(kind, item); }); });
        m_kinds[i].menuItem = item;
    }
    dokumenty->addSeparator();
    QAction *utworz = addMenuItem(dokumenty, u"menuUtworzBaze"_s, u"Utwórz bazę"_s);
    // Shares its handler with the tool-bar button.
    connect(utworz, &QAction::triggered, this, [this] { runCommand([this] { btnUtworzBazeClick(); }); });

    QMenu *widok = bar->addMenu(u"&Widok"_s);
    widok->setObjectName(u"Widok1"_s);
    QAction *podpowiedzi = addMenuItem(widok, u"Ustawieniaczaswtrwaniapodpowiedzi1"_s,
        u"Czasy trwania &podpowiedzi"_s, u"Pozwala określić czasy podpowiedzi"_s);
    connect(podpowiedzi, &QAction::triggered, this,
        [this] { runCommand([this] { Ustawieniaczaswtrwaniapodpowiedzi1Click(); }); });
    QAction *rozdzielczosc = addMenuItem(widok, u"Zmianarozdzielczociekranu1"_s,
        u"&Zmiana rozdzielczości ekranu"_s, u"Uruchamia okno zmiany rozdzielczości ekranu"_s);
    connect(rozdzielczosc, &QAction::triggered, this,
        [this] { runCommand([this] { Zmianarozdzielczociekranu1Click(); }); });
    widok->addSeparator();
    m_menuPokazPasekNarzedzi = addMenuItem(widok, u"menuPokazPasekNarzedzi"_s, u"Pokaż pasek &narzędzi"_s,
        u"Pokazuje lub chowa pasek z narzędziami"_s);
    // The handler flips the mark itself.
    m_menuPokazPasekNarzedzi->setCheckable(true);
    m_menuPokazPasekNarzedzi->setChecked(true);
    connect(m_menuPokazPasekNarzedzi, &QAction::triggered, this, [this] {
        // QAction has already flipped it; undo so the handler's flip is the only one.
        m_menuPokazPasekNarzedzi->setChecked(!m_menuPokazPasekNarzedzi->isChecked());
        runCommand([this] { menuPokazPasekNarzedziClick(); });
    });

    QMenu *pomoc = bar->addMenu(u"Pomo&c"_s);
    pomoc->setObjectName(u"Oprogramie1"_s);
    QAction *spisTresci = addMenuItem(
        pomoc, u"menuPomocSpisTresci"_s, u"Spis treści pomocy"_s, u"Pokazuje spis treści systemu pomocy"_s);
    connect(spisTresci, &QAction::triggered, this,
        [this] { runCommand([this] { menuPomocSpisTresciClick(); }); });
    pomoc->addSeparator();
    QAction *internet = addMenuItem(
        pomoc, u"menuInternet"_s, u"Połącz ze stroną &www programu"_s, u"Łączy ze stronami WWW programu"_s);
    connect(internet, &QAction::triggered, this, [this] { runCommand([this] { menuInternetClick(); }); });
    pomoc->addSeparator();
    QAction *oProgramie
        = addMenuItem(pomoc, u"Oprogramie2"_s, u"&O programie"_s, u"Informacje o programie"_s);
    connect(oProgramie, &QAction::triggered, this, [this] { runCommand([this] { Oprogramie2Click(); }); });

    // Without this, the hints set in addMenuItem would show only as status tips.
    for (QMenu *menu : { pliki, dokumenty, widok, pomoc })
        menu->setToolTipsVisible(true);
}

void TFormMain::runCommand(const std::function<void()> &command)
{
    RunGuarded(command);
}

void TFormMain::menuArchiwizujClick()
{
    m_documentArchive.menuArchiwizujClick();
}

void TFormMain::menuOdtworzZArchiwumClick()
{
    m_documentArchive.menuOdtworzZArchiwumClick();
}

void TFormMain::menuNoweDokumentyClick()
{
    m_documentArchive.menuNoweDokumentyClick();
}

// The path is captured by value, so it stays valid after the caller's string is gone.
void TFormMain::offerArchiveRestore(const QString &path)
{
    runCommand([this, path] { m_documentArchive.offerRestore(path); });
}

// The menu mark copies the button's state, so after each tick the two agree. AdjustMainHeight then
// reads the buttons that were just set.
void TFormMain::TimerPrzyciskiTimer()
{
    for (const DocumentKind kind : kDocumentKinds) {
        const KindControls &controls = m_kinds[indexOf(kind)];
        controls.button->setChecked(m_link.IsDocumentOpen(kind));
        controls.menuItem->setChecked(controls.button->isChecked());
    }
    AdjustMainHeight();
}

// When the menu bar wraps into several rows at the current width, heightForWidth returns the
// taller height. A value of 0 or below falls back to the size hint.
int TFormMain::menuBarHeight() const
{
    const QMenuBar *bar = menuBar();
    const int forWidth = bar->heightForWidth(width());
    return forWidth > 0 ? forWidth : bar->sizeHint().height();
}

// Example: frame 30, menu bar 25, tool bar 49 shown, so bars = 30 + 25 + 49 + 1 = 105 and the
// client limit is 75. With a document open, the client is fixed at 75. With none open, and a work
// area from y 0 of height 1040 with the window at top 0, the client grows to 1040 - 0 - 30 = 1010,
// never less than 75.
void TFormMain::AdjustMainHeight()
{
    const bool open = std::any_of(m_kinds.begin(), m_kinds.end(),
        [](const KindControls &controls) { return controls.button->isChecked(); });
    // Qt's limits and size are the client's; the rule is about the outer window.
    const QRect outer = frameGeometry();
    const int frame = outer.height() - height();
    int bars = frame + menuBarHeight();
    if (m_menuPokazPasekNarzedzi->isChecked())
        bars += m_panel1->height() + 1;

    // The minimum applies in both cases; only the maximum depends on whether a document is open.
    setMinimumHeight(bars - frame);
    if (open) {
        setMaximumHeight(bars - frame);
        resize(width(), bars - frame);
        return;
    }
    // The maximum must be lifted before resize, or the earlier fixed height would cap it.
    setMaximumHeight(QWIDGETSIZE_MAX);
    const QRect workArea = m_desktop.workArea();
    const int workAreaBottom = workArea.y() + workArea.height();
    resize(width(), std::max(workAreaBottom - outer.top() - frame, bars - frame));
}

// The triggered connection has undone QAction's own flip, so this flip is the only one. The height
// is adjusted now rather than at the next tick.
void TFormMain::menuPokazPasekNarzedziClick()
{
    m_menuPokazPasekNarzedzi->setChecked(!m_menuPokazPasekNarzedzi->isChecked());
    m_panel1->setVisible(m_menuPokazPasekNarzedzi->isChecked());
    AdjustMainHeight();
}

// An empty result means no display-settings program was found, and an information box says so. A
// failed start shows the program that could not be started.
void TFormMain::Zmianarozdzielczociekranu1Click()
{
    const auto command
        = displaySettingsCommand(QProcessEnvironment::systemEnvironment(), findExecutableInPath);
    if (!command) {
        PolMessageBox(u"Nie znaleziono programu do zmiany rozdzielczości ekranu.\n"
                      "Rozdzielczość można zmienić w ustawieniach ekranu środowiska graficznego."_s,
            MessageKind::Information, MessageButtonSet::OK, 0);
        return;
    }
    if (!m_desktop.startProgram(command->program, command->arguments, ShowMode::Normal)) {
        PolMessageBox(
            u"Nie udało się uruchomić programu do zmiany rozdzielczości ekranu:\n%1"_s.arg(command->program),
            MessageKind::Information, MessageButtonSet::OK, 0);
    }
}

// Like Koniecpracy1Click, this goes through close(), so closeEvent also ends a base-creation run
// in progress.
void TFormMain::BitBtn1Click()
{
    close();
}

void TFormMain::Koniecpracy1Click()
{
    close();
}

// The QPointer is null before setShellDialogs is called or after the dialog is destroyed; the item
// then does nothing. The same holds for the help and the about box below.
void TFormMain::Ustawieniaczaswtrwaniapodpowiedzi1Click()
{
    if (m_dialogs.ustawieniaForm)
        m_dialogs.ustawieniaForm->exec();
}

void TFormMain::menuPomocSpisTresciClick()
{
    if (m_dialogs.help)
        m_dialogs.help->HelpContext(HelpContexts::Contents);
}

void TFormMain::menuInternetClick()
{
    // A desktop without a browser opens nothing; the item says nothing either.
    OpenProgramSite(ProgramSiteAddress());
}

void TFormMain::Oprogramie2Click()
{
    if (m_dialogs.aboutBox)
        m_dialogs.aboutBox->exec();
}

// These three only pick the kind; the sender decides in documentButtonClick whether the button
// still has to be flipped.
void TFormMain::btnPZClick(QObject *sender)
{
    documentButtonClick(DocumentKind::PZ, sender);
}

void TFormMain::btnRWClick(QObject *sender)
{
    documentButtonClick(DocumentKind::RW, sender);
}

void TFormMain::btnZWClick(QObject *sender)
{
    documentButtonClick(DocumentKind::ZW, sender);
}

// The timer is stopped so that a tick cannot overwrite the check state while the program opens.
// The other kinds are disabled so that only one kind is handled at a time.
void TFormMain::documentButtonClick(DocumentKind kind, QObject *sender)
{
    const KindControls &own = m_kinds[indexOf(kind)];
    m_timerPrzyciski->stop();
    const auto setOthersEnabled = [this, kind](bool enabled) {
        for (const DocumentKind other : kDocumentKinds) {
            if (other == kind)
                continue;
            m_kinds[indexOf(other)].button->setEnabled(enabled);
            m_kinds[indexOf(other)].menuItem->setEnabled(enabled);
        }
    };
    setOthersEnabled(false);
    // The guard captures setOthersEnabled by reference. Because it is declared after that lambda,
    // it is destroyed first, and it restarts the timer and re-enables the others on every exit,
    // including a thrown error.
    const auto restore = qScopeGuard([this, &setOthersEnabled] {
        m_timerPrzyciski->start();
        setOthersEnabled(true);
    });

    // A click on the button has flipped it already; the menu item has not.
    if (sender == own.menuItem)
        own.button->setChecked(!own.button->isChecked());

    // A checked button opens its kind: the other buttons are unchecked, the program is started,
    // and its window is placed below the shell. When the link has no document window yet, the dock
    // rectangle is all zeros.
    if (own.button->isChecked()) {
        for (const DocumentKind other : kDocumentKinds) {
            if (other != kind)
                m_kinds[indexOf(other)].button->setChecked(false);
        }
        m_link.OpenDocumentProgram(kind);
        qint16 left = 0;
        qint16 top = 0;
        qint16 width = 0;
        qint16 height = 0;
        GetDockRect(left, top, width, height);
        m_link.PlaceDocumentWindow(left, top, width, height);
    } else {
        // Unchecking the own button closes the document programs.
        m_link.CloseDocumentPrograms();
    }
}

// The run lives on this stack frame. m_baseCreationRun points to it only while run() executes, and
// the guard clears it on every exit, so closeEvent never reaches a finished run.
void TFormMain::btnUtworzBazeClick()
{
    BaseCreationRun run(m_link, m_showMaterialBase, [this](bool waiting) { setWaitingForExports(waiting); });
    m_baseCreationRun = &run;
    const auto forget = qScopeGuard([this] { m_baseCreationRun = nullptr; });
    run.run();
}

// A temporary run without a waiting callback, used only to open the material base.
void TFormMain::OpenMaterialBase()
{
    BaseCreationRun(m_link, m_showMaterialBase).openMaterialBase();
}

// Only controls that this call disabled itself get a restorer, so controls that were already off
// stay off afterwards. The QPointer skips any control deleted in the meantime. Ending the wait
// runs the restorers once, clears them and restarts the timer.
void TFormMain::setWaitingForExports(bool waiting)
{
    if (!waiting) {
        for (const std::function<void()> &enable : m_enableAfterExports)
            enable();
        m_enableAfterExports.clear();
        m_timerPrzyciski->start();
        return;
    }
    m_timerPrzyciski->stop();
    // Not the whole window, as in the shorter waits: the exit stays usable and ends the
    // run (closeEvent). Everything else would start a second command.
    const auto *koniec = findChild<QAction *>(u"Koniecpracyzprogramem1"_s);
    for (QAction *action : findChildren<QAction *>()) {
        // Submenu actions and separators are left alone, and so is the exit item.
        if (action == koniec || action->menu() || action->isSeparator() || !action->isEnabled())
            continue;
        action->setEnabled(false);
        m_enableAfterExports.push_back([action = QPointer<QAction>(action)] {
            if (action)
                action->setEnabled(true);
        });
    }
    // The exit button m_bitBtn1 stays usable.
    for (QToolButton *button : m_panel1->findChildren<QToolButton *>()) {
        if (button == m_bitBtn1 || !button->isEnabled())
            continue;
        button->setEnabled(false);
        m_enableAfterExports.push_back([button = QPointer<QToolButton>(button)] {
            if (button)
                button->setEnabled(true);
        });
    }
}

// The run is ended before the base class handles the close, so closing during "Utwórz bazę" stops
// the wait as the exit does.
void TFormMain::closeEvent(QCloseEvent *event)
{
    if (m_baseCreationRun)
        m_baseCreationRun->end();
    QMainWindow::closeEvent(event);
}

// All four outputs are zeroed first, so a caller gets zeros when there is no document window.
// Example: a frame at (0, 0) of size 1920 x 105 gives left 0, top 105 and width 1920, and the
// height is the document window's current height.
void TFormMain::GetDockRect(qint16 &left, qint16 &top, qint16 &width, qint16 &height)
{
    left = 0;
    top = 0;
    width = 0;
    height = 0;
    const WindowHandle window = m_link.DocumentWindow();
    if (!window)
        return;
    // 16-bit values, as the place message carries them.
    const QRect outer = frameGeometry();
    left = qint16(outer.left());
    top = qint16(outer.top() + outer.height());
    width = qint16(outer.width());
    height = qint16(m_desktop.windowRect(window).height());
}

// Nothing happens without a document window. Otherwise it is moved to the dock rectangle through
// the desktop.
void TFormMain::FollowMainWindow(WindowHandle insertAfter)
{
    const WindowHandle window = m_link.DocumentWindow();
    if (!window)
        return;
    qint16 left = 0;
    qint16 top = 0;
    qint16 width = 0;
    qint16 height = 0;
    GetDockRect(left, top, width, height);
    m_desktop.setWindowPos(window, insertAfter, QRect(left, top, width, height));
}

// Only the top changes, to the virtual desktop's height; for example, 1080 places the document
// window just below a 1080 px desktop.
void TFormMain::AppEventsMinimize()
{
    qint16 left = 0;
    qint16 top = 0;
    qint16 width = 0;
    qint16 height = 0;
    GetDockRect(left, top, width, height);
    top = qint16(m_desktop.virtualDesktopSize().height());
    m_link.PlaceDocumentWindow(left, top, width, height);
}

// Example: a pending width of 1920 with a 16 px frame gives a client width of 1904. The pending
// value is cleared only once a frame has been seen; until then, each placement event sets the
// width again.
void TFormMain::applyPendingOuterWidth()
{
    if (!m_pendingOuterWidth)
        return;
    // The frame is known only once the window is on the screen, and only where a window
    // manager draws one; until then the client takes the whole width.
    const int frameWidth = frameGeometry().width() - width();
    resize(*m_pendingOuterWidth - frameWidth, height());
    if (frameWidth > 0)
        m_pendingOuterWidth.reset();
}

// Called from the move, resize, show and state-change handlers, so the width and the document
// window follow every placement change.
void TFormMain::mainWindowPlaced()
{
    applyPendingOuterWidth();
    // The document window goes directly below the shell in the stacking order, so the
    // two come to the front together. A window without its native window yet has
    // nothing to stack against.
    runCommand([this] { FollowMainWindow(WindowHandle(internalWinId())); });
}

void TFormMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    mainWindowPlaced();
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    mainWindowPlaced();
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    mainWindowPlaced();
}

// Minimising parks the document window below the desktop. Any other state change, or becoming
// active, puts it back under the shell.
void TFormMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (windowState() & Qt::WindowMinimized)
            runCommand([this] { AppEventsMinimize(); });
        else
            mainWindowPlaced();
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Activation raises the shell; the document window comes up with it.
        mainWindowPlaced();
    }
}

// The event is always passed on; watching it only repositions the exit button.
bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel1 && event->type() == QEvent::Resize)
        placeBitBtn1();
    return QMainWindow::eventFilter(watched, event);
}

// Example: a panel 1920 px wide puts the button at x = 1920 - 77 - 1 = 1842.
void TFormMain::placeBitBtn1()
{
    m_bitBtn1->move(m_panel1->width() - kButtonWidth - kBitBtn1RightGap, 1);
}
