#pragma once

#include "shell/help_book.h"

#include <QMainWindow>
#include <QUrl>

class QAction;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

// The program's help window: the pages of the help book in a browser view, with the
// contents, the index and a search through the whole book beside it, and back and
// forward through the pages seen.
class HelpWindow final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    explicit HelpWindow(HelpBook book, QWidget *parent = nullptr);

    const HelpBook &book() const { return m_book; }

    // Shows the page (at its anchor, if the URL has one).
    void showTopic(const QUrl &url);
    // The page shown, with the anchor it was opened at.
    QUrl currentUrl() const;

    // Shows the pages holding every word of `words` under "Szukaj", opens the first and
    // marks the words in it.
    void searchBook(const QString &words);

    QTextBrowser *browser() const { return m_browser; }
    QTabWidget *sideTabs() const { return m_side; }
    QTreeWidget *contentsTree() const { return m_contentsTree; }
    QLineEdit *indexFilter() const { return m_indexFilter; }
    QListWidget *indexList() const { return m_indexList; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QListWidget *searchResults() const { return m_searchResults; }
    QAction *backAction() const { return m_back; }
    QAction *forwardAction() const { return m_forward; }
    QAction *contentsAction() const { return m_home; }

private:
    QWidget *buildContentsTab();
    QWidget *buildIndexTab();
    QWidget *buildSearchTab();
    void pageShown(const QUrl &url);
    void filterIndex(const QString &text);
    void markWords(const QStringList &words);

    HelpBook m_book;
    QTextBrowser *m_browser = nullptr;
    QTabWidget *m_side = nullptr;
    QTreeWidget *m_contentsTree = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    QListWidget *m_indexList = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QListWidget *m_searchResults = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_home = nullptr;
    QStringList m_markedWords;
    QUrl m_currentUrl;
    bool m_showingTopic = false;
};
