/*
 * Shows a help book's pages in a text browser beside three tabs (a contents tree, an index list
 * with a filter, and full-text search results), with a toolbar for back, forward and the contents
 * page. Clicks in the tree or lists, the contents action and a search all open pages through
 * showTopic, which loads the URL and then calls pageShown. Links followed inside the browser, and
 * back and forward, reach pageShown through sourceChanged instead; m_showingTopic stops that
 * signal while showTopic loads. pageShown records the URL, sets the window title, selects the
 * matching contents entry and highlights the words a search left in m_markedWords, emptying them
 * so they mark that one page only.
 */
#include "shell/help_window.h"

#include "shell/help_contexts.h"
#include "widgets/help_context.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Item data role under which tree and list items keep the page, with any anchor, they open.
constexpr int kTargetRole = Qt::UserRole;

// The text of a page folded letter by letter, so that a position in it is the same
// position in the page.
QString foldLetterByLetter(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        const QString one = HelpBook::foldForSearch(QString(c));
        // Any character whose folded form is not exactly one character becomes a blank, so the
        // result has one character per input character and markWords can use its positions in the
        // document.
        folded.append(one.size() == 1 ? one.at(0) : u' ');
    }
    return folded;
}

} // namespace

HelpWindow::HelpWindow(HelpBook book, QWidget *parent)
    : QMainWindow(parent, Qt::Window)
    , m_book(std::move(book))
{
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(u"mini Brevik – pomoc"_s);
    SetHelpContext(this, HelpContexts::HelpWindow);
    // Help asked for from a dialog over the hidden main window may be the only window
    // of its own; closing it must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The window is placed by its client size centred on the screen's available area; the frame is
    // not counted.
    resize(1000, 700);
    // In the middle of the screen, clear of the main window along its top.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }

    m_browser = new QTextBrowser;
    m_browser->setObjectName(u"HelpBrowser"_s);
    m_browser->setAccessibleName(u"Strona pomocy"_s);
    // Links leading out of the book open in the desktop's browser, not in this view.
    m_browser->setOpenExternalLinks(true);
    // Relative links and images in the pages resolve against the book's folder.
    m_browser->setSearchPaths({ m_book.folder() });

    m_side = new QTabWidget;
    m_side->setObjectName(u"HelpTabs"_s);
    m_side->addTab(buildContentsTab(), u"Spis treści"_s);
    m_side->addTab(buildIndexTab(), u"Indeks"_s);
    m_side->addTab(buildSearchTab(), u"Szukaj"_s);

    auto *splitter = new QSplitter;
    splitter->addWidget(m_side);
    splitter->addWidget(m_browser);
    // The page side takes any extra width; 300 and 700 split the starting 1000-pixel width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ 300, 700 });
    setCentralWidget(splitter);

    QToolBar *bar = addToolBar(u"Nawigacja"_s);
    bar->setObjectName(u"HelpToolBar"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), u"Wstecz"_s);
    m_back->setObjectName(u"actionWstecz"_s);
    m_back->setShortcut(QKeySequence::Back);
    m_back->setToolTip(u"Poprzednio oglądana strona"_s);
    m_forward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), u"Dalej"_s);
    m_forward->setObjectName(u"actionDalej"_s);
    m_forward->setShortcut(QKeySequence::Forward);
    m_forward->setToolTip(u"Następna strona z oglądanych"_s);
    m_home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), u"Spis treści"_s);
    m_home->setObjectName(u"actionSpisTresci"_s);
    m_home->setToolTip(u"Strona ze spisem treści pomocy"_s);
    // Both start disabled; the browser's backwardAvailable and forwardAvailable signals enable
    // them once there is history to move through.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // Escape leads back to the window the help was asked for from.
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence::Cancel);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    // Goes through showTopic so the title and the contents selection follow, as for any other
    // opened page.
    connect(m_home, &QAction::triggered, this, [this] { showTopic(m_book.contentsUrl()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    // Links followed and back and forward; showTopic does its own.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        // While showTopic is loading, it calls pageShown itself after reaching the anchor, so each
        // page is handled once.
        if (!m_showingTopic)
            pageShown(url);
    });
}

QWidget *HelpWindow::buildContentsTab()
{
    m_contentsTree = new QTreeWidget;
    m_contentsTree->setObjectName(u"HelpContents"_s);
    m_contentsTree->setAccessibleName(u"Spis treści"_s);
    m_contentsTree->setHeaderHidden(true);
    // Each entry hangs below the last entry one level up.
    QList<QTreeWidgetItem *> parents;
    for (const HelpBook::Entry &entry : m_book.contents()) {
        // A level more than one deeper than the previous entry is clamped. Levels 0 then 2:
        // parents holds one item, min(2, 1) is 1, so the second entry becomes a child of the
        // first. A later level 0 empties parents and goes to the top.
        const int level = std::min<int>(entry.level, int(parents.size()));
        parents.resize(level);
        auto *item
            = parents.isEmpty() ? new QTreeWidgetItem(m_contentsTree) : new QTreeWidgetItem(parents.last());
        item->setText(0, entry.text);
        item->setData(0, kTargetRole, entry.target);
        parents.append(item);
    }
    m_contentsTree->expandAll();
    connect(m_contentsTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString target = item->data(0, kTargetRole).toString();
        // Entries without a target are headings only, and clicking them opens nothing.
        if (!target.isEmpty())
            showTopic(m_book.urlOf(target));
    });
    // Enter or a double click on an entry re-emits itemClicked, so activation opens the entry just
    // as a click does.
    connect(m_contentsTree, &QTreeWidget::itemActivated, m_contentsTree, &QTreeWidget::itemClicked);
    return m_contentsTree;
}

QWidget *HelpWindow::buildIndexTab()
{
    auto *tab = new QWidget;
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName(u"HelpIndexFilter"_s);
    m_indexFilter->setAccessibleName(u"Szukane hasło"_s);
    m_indexFilter->setPlaceholderText(u"Wpisz szukane hasło"_s);
    m_indexFilter->setClearButtonEnabled(true);
    m_indexList = new QListWidget;
    m_indexList->setObjectName(u"HelpIndex"_s);
    m_indexList->setAccessibleName(u"Indeks"_s);
    for (const HelpBook::Entry &entry : m_book.index()) {
        // Four blanks per level indent subentries; the filter matches against this indented text.
        auto *item = new QListWidgetItem(QString(entry.level * 4, u' ') + entry.text, m_indexList);
        item->setData(kTargetRole, entry.target);
    }
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_indexFilter);
    layout->addWidget(m_indexList);

    connect(m_indexFilter, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    connect(m_indexFilter, &QLineEdit::returnPressed, this, [this] {
        // Enter in the filter opens the first row the filter left visible, through itemActivated,
        // so the same open handler runs.
        for (int row = 0; row < m_indexList->count(); ++row) {
            if (!m_indexList->item(row)->isHidden()) {
                m_indexList->setCurrentRow(row);
                emit m_indexList->itemActivated(m_indexList->item(row));
                return;
            }
        }
    });
    const auto open = [this](QListWidgetItem *item) {
        const QString target = item->data(kTargetRole).toString();
        if (!target.isEmpty())
            showTopic(m_book.urlOf(target));
    };
    connect(m_indexList, &QListWidget::itemClicked, this, open);
    connect(m_indexList, &QListWidget::itemActivated, this, open);
    return tab;
}

QWidget *HelpWindow::buildSearchTab()
{
    auto *tab = new QWidget;
    m_searchEdit = new QLineEdit;
    m_searchEdit->setObjectName(u"HelpSearchText"_s);
    m_searchEdit->setAccessibleName(u"Słowa do wyszukania"_s);
    m_searchEdit->setPlaceholderText(u"Słowa do wyszukania"_s);
    auto *go = new QPushButton(u"Szukaj"_s);
    go->setObjectName(u"HelpSearchButton"_s);
    auto *row = new QHBoxLayout;
    row->addWidget(m_searchEdit, 1);
    row->addWidget(go);
    m_searchResults = new QListWidget;
    m_searchResults->setObjectName(u"HelpSearchResults"_s);
    m_searchResults->setAccessibleName(u"Znalezione strony"_s);
    auto *note = new QLabel(u"Strony zawierające wszystkie wpisane słowa (wielkość liter i polskie znaki "
                            u"nie mają znaczenia)."_s);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addWidget(m_searchResults, 1);

    const auto search = [this] { searchBook(m_searchEdit->text()); };
    connect(go, &QPushButton::clicked, this, search);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, search);
    const auto open = [this](QListWidgetItem *item) {
        // The folded words of the search edit are stored before the page opens, so pageShown marks
        // them on whichever result is chosen.
        m_markedWords = HelpBook::foldForSearch(m_searchEdit->text()).split(u' ', Qt::SkipEmptyParts);
        showTopic(m_book.urlOf(item->data(kTargetRole).toString()));
    };
    connect(m_searchResults, &QListWidget::itemClicked, this, open);
    connect(m_searchResults, &QListWidget::itemActivated, this, open);
    return tab;
}

void HelpWindow::showTopic(const QUrl &url)
{
    {
        // The flag is restored as soon as setSource returns, so later link and history changes
        // reach pageShown again.
        const QScopedValueRollback<bool> showing(m_showingTopic, true);
        m_browser->setSource(url);
    }
    // The browser does not reload a page it shows; the anchor is still to be reached.
    if (url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
    // Called after scrolling, so the recorded URL keeps its anchor.
    pageShown(url);
}

QUrl HelpWindow::currentUrl() const
{
    return m_currentUrl;
}

void HelpWindow::searchBook(const QString &words)
{
    // Index 2 is the "Szukaj" tab, the third one the constructor adds.
    m_side->setCurrentIndex(2);
    // When the edit already holds the words, it and its cursor are left alone.
    if (m_searchEdit->text() != words)
        m_searchEdit->setText(words);
    m_searchResults->clear();
    const QStringList pages = m_book.search(words);
    for (const QString &page : pages) {
        auto *item = new QListWidgetItem(m_book.pageTitle(page), m_searchResults);
        item->setData(kTargetRole, page);
    }
    if (pages.isEmpty()) {
        auto *none = new QListWidgetItem(u"Nie znaleziono stron z tymi słowami."_s, m_searchResults);
        // The "nothing found" row has no flags, so it cannot be selected. Returning here opens no
        // page and sets no marks.
        none->setFlags(Qt::NoItemFlags);
        return;
    }
    m_searchResults->setCurrentRow(0);
    // The words are stored just before the first result opens, so pageShown highlights them there.
    m_markedWords = HelpBook::foldForSearch(words).split(u' ', Qt::SkipEmptyParts);
    showTopic(m_book.urlOf(pages.first()));
}

void HelpWindow::pageShown(const QUrl &url)
{
    m_currentUrl = url;
    const QString page = m_book.pageOf(url);
    const QString title = m_book.pageTitle(page);
    setWindowTitle(title.isEmpty() ? u"mini Brevik – pomoc"_s : u"mini Brevik – pomoc: "_s + title);

    // The contents follow the page: its first entry there is selected.
    const QString target = url.hasFragment() ? page + u'#' + url.fragment() : page;
    QTreeWidgetItem *best = nullptr;
    for (QTreeWidgetItemIterator it(m_contentsTree); *it; ++it) {
        const QString itemTarget = (*it)->data(0, kTargetRole).toString();
        // An exact match ends the walk. Otherwise the first entry on the same page is kept. For
        // "kolumny.html#lista", an earlier "kolumny.html" entry is held until "kolumny.html#lista"
        // replaces it.
        if (itemTarget == target) {
            best = *it;
            break;
        }
        if (!best && itemTarget.section(u'#', 0, 0) == page)
            best = *it;
    }
    // With no entry for the page, best is null and the selection is cleared.
    m_contentsTree->setCurrentItem(best);

    // The stored words are taken and emptied, so a page reached later by a link or by back gets no
    // marks. An empty list also removes the marks of the page before.
    markWords(std::exchange(m_markedWords, {}));
}

void HelpWindow::filterIndex(const QString &text)
{
    // The match ignores case and diacritics and matches anywhere in an entry's text. An empty
    // filter is contained in every text, so it shows all rows.
    const QString wanted = HelpBook::foldForSearch(text);
    for (int row = 0; row < m_indexList->count(); ++row) {
        QListWidgetItem *item = m_indexList->item(row);
        item->setHidden(!HelpBook::foldForSearch(item->text()).contains(wanted));
    }
}

void HelpWindow::markWords(const QStringList &words)
{
    QList<QTextEdit::ExtraSelection> marks;
    // Positions found in this folded text are used directly as document cursor positions, which
    // needs folding to keep one character per character.
    const QString text = foldLetterByLetter(m_browser->document()->toPlainText());
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 236, 120));
    for (const QString &word : words) {
        // Each search resumes past the end of the last match, so overlapping matches of one word
        // are not marked twice. The words arrive folded, so folded text is compared with folded
        // text.
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size())) {
            QTextCursor cursor(m_browser->document());
            cursor.setPosition(int(at));
            cursor.setPosition(int(at + word.size()), QTextCursor::KeepAnchor);
            marks.append({ cursor, marked });
        }
    }
    m_browser->setExtraSelections(marks);
    // The cursor moves to the first mark with no selection, so the selection colour does not hide
    // the highlight, and the view scrolls to it.
    if (!marks.isEmpty()) {
        QTextCursor first = marks.first().cursor;
        first.clearSelection();
        m_browser->setTextCursor(first);
        m_browser->ensureCursorVisible();
    }
}
