/*
 * Tests the program's help: the HTML help book on disk, the HelpBook reader of its contents,
 * index, context map and search, the AppHelp dispatcher that turns a help context number into a
 * shown page, the HelpWindow viewer, and the main window's help and site menu items. Book checks
 * run on both the written folder and the copy the build lays beside the program, and pages are
 * read through QTextDocument as the help window's browser reads them. AppHelp fixtures route
 * dialog help requests to their own AppHelp and close any help window on teardown, so the next
 * test starts without one. Site tests send web and file URLs to a recorder instead of the
 * desktop's browser.
 */
#include "base_window/column_dialog.h"
#include "base_window/form_wybor_budowy.h"
#include "data/elementy.h"
#include "grid/sort_grid.h"
#include "shell/about_box.h"
#include "shell/app_help.h"
#include "shell/help_book.h"
#include "shell/help_contexts.h"
#include "shell/help_window.h"
#include "shell/program_settings.h"
#include "shell/tool_tip_timing.h"
#include "shell/ustawienia_form.h"
#include "tests/shell/form_fixture.h"
#include "tests/widgets/message_box_answerer.h"
#include "widgets/help_context.h"
#include "widgets/pol_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// Folder of the book as written, taken from a build definition.
QString sourceBook()
{
    return QString::fromUtf8(MB_HELP_SOURCE_DIR);
}

// Folder of the book as the build lays it beside the program, taken from a build definition.
QString builtBook()
{
    return QString::fromUtf8(MB_HELP_BOOK_DIR);
}

// The anchors a page offers and the links it holds, as the help window's browser reads
// the page.
struct PageLinks
{
    QStringList anchors;
    // Each href once, in order of first appearance; fragments with an empty href are left out.
    QStringList links;
};

// A page that fails to open only records a test failure and goes on with an empty document, so the
// caller gets empty lists. Anchor names are collected from every fragment, link or not, and
// duplicates among them are kept.
PageLinks readPage(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    PageLinks page;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            page.anchors += format.anchorNames();
            // The contains check keeps a link that a page repeats to one entry, so it is counted
            // and checked once.
            if (format.isAnchor() && !format.anchorHref().isEmpty()
                && !page.links.contains(format.anchorHref()))
                page.links.append(format.anchorHref());
        }
    }
    return page;
}

// What is wrong with a link of the page `from` in the book folder; empty when it leads to
// an existing page (and anchor).
QString brokenLink(const QDir &book, const QString &from, const QString &link)
{
    const QUrl url(link);
    if (!url.scheme().isEmpty())
        return u"leads out of the book"_s;
    // A fragment-only link such as "#lista" has an empty path, so it is checked against the page
    // it comes from.
    const QString page = url.path().isEmpty() ? from : url.path();
    // Any slash is refused even if the file exists, so every page must lie flat in the book
    // folder.
    if (page.contains(u'/') || !QFileInfo(book.filePath(page)).isFile())
        return u"no page "_s + page;
    // The target page is parsed again for each link. Example: "kolumny.html#lista" passes only if
    // kolumny.html is a file in the folder and readPage finds an anchor named "lista" on it.
    if (url.hasFragment() && !readPage(book.filePath(page)).anchors.contains(url.fragment()))
        return u"no anchor "_s + url.fragment() + u" in "_s + page;
    return {};
}

// The help book copied into a folder of the test, as it lies beside the program.
class BookFolder
{
public:
    // With withBook false the folder does not exist yet, so a test can start without the book and
    // add it later with copyBook.
    explicit BookFolder(bool withBook = true)
    {
        if (withBook)
            copyBook();
    }
    // Copies only plain files from the top level of the source folder. QFile::copy does not
    // overwrite, so files copied by an earlier call stay as they were.
    void copyBook() const
    {
        QDir().mkpath(path());
        const QDir source(sourceBook());
        for (const QString &name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), QDir(path()).filePath(name));
    }
    // A subfolder of the temporary folder; it does not exist until copyBook makes it.
    QString path() const { return m_dir.filePath(u"pomoc"_s); }

private:
    // When the BookFolder is destroyed, this removes the folder together with the copied book.
    QTemporaryDir m_dir;
};

// The page shown in the help window, with its anchor: "kolumny.html#lista".
QString shownTopic(const AppHelp &help)
{
    // Gives a readable value for the comparison instead of dereferencing a missing window.
    if (!help.helpWindow())
        return u"(no help window)"_s;
    const QUrl url = help.helpWindow()->currentUrl();
    // Only the file name is kept, so comparisons do not depend on the test's temporary folder.
    const QString page = QFileInfo(url.toLocalFile()).fileName();
    return url.hasFragment() ? page + u'#' + url.fragment() : page;
}

void pressF1(QWidget *widget)
{
    // Sends a press and a release of F1 to the widget.
    QTest::keyClick(widget, Qt::Key_F1);
}

class HelpBookTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Any parameter but "source" selects the built book.
    QString folder() const { return GetParam() == std::string("source") ? sourceBook() : builtBook(); }
};

// The book that is written and the book that the build lays beside the program.
INSTANTIATE_TEST_SUITE_P(Books, HelpBookTest, ::testing::Values("source", "built"));

TEST_P(HelpBookTest, shouldResolveEveryLinkOfTheBook)
{
    const QDir book(folder());
    const QStringList pages = book.entryList({ u"*.html"_s }, QDir::Files);
    // The floors on pages here and on links below keep an empty or badly read book from passing
    // with nothing to check.
    ASSERT_GE(pages.size(), 15);
    int links = 0;
    for (const QString &page : pages) {
        for (const QString &link : readPage(book.filePath(page)).links) {
            ++links;
            const QString broken = brokenLink(book, page, link);
            EXPECT_TRUE(broken.isEmpty())
                << page.toStdString() << ": " << link.toStdString() << ": " << broken.toStdString();
        }
    }
    EXPECT_GT(links, 100);
}

TEST_P(HelpBookTest, shouldReachEveryPageFromTheContentsOrTheIndex)
{
    const std::optional<HelpBook> book = HelpBook::open(folder());
    ASSERT_TRUE(book);
    // The contents page is seeded because it is the starting point itself, not an entry of the
    // contents.
    QSet<QString> reached { u"spis.html"_s };
    for (const QList<HelpBook::Entry> &entries : { book->contents(), book->index() }) {
        for (const HelpBook::Entry &entry : entries)
            reached.insert(entry.target.section(u'#', 0, 0));
    }
    for (const QString &page : book->pages()) {
        EXPECT_TRUE(reached.contains(page))
            << page.toStdString() << " is in neither the contents nor the index";
        // A title equal to the file name is taken as no title.
        EXPECT_NE(book->pageTitle(page), page) << page.toStdString() << " has no title";
    }
}

TEST_P(HelpBookTest, shouldMapEveryContextToAnExistingPageAndAnchor)
{
    const std::optional<HelpBook> book = HelpBook::open(folder());
    ASSERT_TRUE(book);
    const QDir dir(folder());
    ASSERT_GE(book->topics().size(), 20u);
    for (const auto &[context, target] : book->topics()) {
        // Each target is checked as a link from spis.html, so a bare "#anchor" target would be
        // looked for on that page.
        EXPECT_TRUE(brokenLink(dir, u"spis.html"_s, target).isEmpty())
            << context << " -> " << target.toStdString() << ": "
            << brokenLink(dir, u"spis.html"_s, target).toStdString();
    }
    // The contents URL is the local file spis.html in the book folder.
    EXPECT_EQ(book->contentsUrl(), QUrl::fromLocalFile(dir.filePath(u"spis.html"_s)));
}

TEST(HelpBookFiles, shouldLayTheWholeBookBesideTheProgram)
{
    const QDir source(sourceBook());
    const QDir built(builtBook());
    // The built folder must hold exactly the written files without CMakeLists.txt, in the same
    // order, each byte for byte the same.
    QStringList bookFiles = source.entryList(QDir::Files);
    bookFiles.removeAll(u"CMakeLists.txt"_s);
    EXPECT_EQ(built.entryList(QDir::Files), bookFiles);
    for (const QString &name : bookFiles) {
        QFile a(source.filePath(name));
        QFile b(built.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

TEST(HelpBookFiles, shouldNotOpenWithoutItsMapOrContents)
{
    QTemporaryDir empty;
    // An empty folder does not open.
    EXPECT_FALSE(HelpBook::open(empty.path()));
    QFile map(QDir(empty.path()).filePath(u"konteksty.txt"_s));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    // A context map alone, pointing 1000 at spis.html, is still refused because that page is
    // absent.
    map.write("1000 spis.html\n");
    map.close();
    EXPECT_FALSE(HelpBook::open(empty.path())) << "the contents page is missing";
}

// The book says what the program draws in bold: more decimals than shown, in the
// positions' "Ilość", "Cena" and "Wartość" only; the totals row never, though its
// quantity shows two decimals of a sum of three.
TEST(HelpBookText, shouldTellWhichNumbersAreBoldAsTheTableDrawsThem)
{
    QFile file(QDir(sourceBook()).filePath(u"baza_materialow.html"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument page;
    page.setHtml(QString::fromUtf8(file.readAll()));
    QStringList bold;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        // Every block holding the substring "pogrubi" is collected with whitespace simplified;
        // exactly one must exist, so the rule is stated in one place.
        if (block.text().contains(u"pogrubi"_s))
            bold << block.text().simplified();
    }
    ASSERT_EQ(bold.size(), 1) << bold.join(u" / "_s).toStdString();
    const QString &words = bold.first();
    for (const QString &said : { u"W wierszach pozycji"_s, u"Ilość"_s, u"Cena"_s, u"Wartość"_s,
             u"Liczby wiersza SUMA: nie są pogrubiane"_s })
        EXPECT_TRUE(words.contains(said)) << said.toStdString() << " in: " << words.toStdString();
}

TEST(HelpBookSearch, shouldFindWordsWhateverTheirCaseAndDiacritics)
{
    const std::optional<HelpBook> book = HelpBook::open(sourceBook());
    ASSERT_TRUE(book);

    // The query has no diacritics, yet the page must be found, and archiwum.html must rank first.
    const QStringList found = book->search(u"kopia bezpieczenstwa"_s);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first(), u"archiwum.html"_s);
    // mid(size - 2) takes the last two results.
    EXPECT_EQ(found.mid(found.size() - 2), (QStringList { u"spis.html"_s, u"indeks.html"_s }))
        << "the lists of topics come last";
    EXPECT_TRUE(book->search(u"KOPIA Bezpieczeństwa"_s).contains(u"archiwum.html"_s));
    // All words must occur on a page; one unknown word empties the result.
    EXPECT_TRUE(book->search(u"zlozony nieistniejacy-wyraz"_s).isEmpty()) << "every word must be found";
    EXPECT_TRUE(book->search(u"  "_s).isEmpty());
    // Folding lowercases, drops diacritics, turning Ł into l as well, and collapses the double
    // space into one.
    EXPECT_EQ(HelpBook::foldForSearch(u"Żółć ŁĄKA  ćma"_s), u"zolc laka cma"_s);
}

// Every help context number that any window of the program carries leads to a page of
// the book: the numbers are collected from the windows themselves.
struct WindowCase
{
    const char *name;
    // A null result means the case uses the base window that the test builds once.
    std::function<std::unique_ptr<QWidget>()> make;
    std::set<int> expected; // numbers the window must at least carry
};

// Gathers the window's nonzero help context numbers and those of all its descendants, since
// findChildren searches recursively. Zero means no context and is skipped; repeated numbers
// collapse in the set.
std::set<int> contextsOf(const QWidget &window)
{
    std::set<int> contexts;
    QList<const QWidget *> widgets { &window };
    for (const QWidget *child : window.findChildren<QWidget *>())
        widgets.append(child);
    for (const QWidget *widget : widgets) {
        if (const int context = HelpContext(widget))
            contexts.insert(context);
    }
    return contexts;
}

// The material base window on the demo exports.
std::unique_ptr<TFormWyborBudowy> baseWindow(TElementy &elements)
{
    const QDir demo(QString::fromUtf8(MB_DEMO_EXPORTS));
    // The window opens on three demo export files.
    auto window = std::make_unique<TFormWyborBudowy>(elements,
        QStringList { demo.filePath(u"baza_materialow.pz"_s), demo.filePath(u"baza_materialow.rw"_s),
            demo.filePath(u"baza_materialow.zw"_s) });
    window->open(QRect(0, 0, 900, 600));
    return window;
}

class WindowContexts : public ::testing::Test
{
protected:
    // Folder of the main window case, passed to it with a trailing backslash.
    QTemporaryDir appDir;
    SimulatedDesktop desktop { QRect(0, 0, 1280, 994), QSize(1280, 1024) };
    // Timing object bound to the application, given to the settings window.
    ToolTipTiming hints { *qApp };
    TElementy elements;
};

TEST_F(WindowContexts, shouldLeadEveryContextOfEveryWindowToAPage)
{
    const std::optional<HelpBook> book = HelpBook::open(builtBook());
    ASSERT_TRUE(book);
    // Built up front because the column dialog needs its grid, and the "material base window" case
    // checks this same window.
    std::unique_ptr<TFormWyborBudowy> base = baseWindow(elements);
    const WindowCase windows[] = {
        { "main window",
            [this] { return std::make_unique<TFormMain>(desktop, IncludeBackslash(appDir.path()), nullptr); },
            { HelpContexts::MainWindow } },
        { "settings", [this] { return std::make_unique<TUstawieniaForm>(hints); },
            { HelpContexts::Settings } },
        { "about box", [] { return std::make_unique<TAboutBox>(); }, { HelpContexts::AboutBox } },
        { "help window", [&book] { return std::make_unique<HelpWindow>(*book); },
            { HelpContexts::HelpWindow } },
        { "material base window", [] { return std::unique_ptr<QWidget>(); }, {} },
        { "column dialog", [&base] { return std::make_unique<TFormWidocznoscKolumn>(base->grid()); },
            { 24000, 24080, 24090, 24200 } },
        { "message box",
            [] { return CreatePolMessageForm(u"Tekst"_s, MessageKind::Information, MessageButtonSet::OK); },
            {} },
    };
    int checked = 0;
    for (const WindowCase &w : windows) {
        std::unique_ptr<QWidget> made = w.make();
        // made keeps the window of this case alive until the end of the iteration; a null made
        // falls back to the base window.
        const QWidget &window = made ? *made : *base;
        const std::set<int> contexts = contextsOf(window);
        for (const int expected : w.expected)
            EXPECT_TRUE(contexts.count(expected)) << w.name << " lacks context " << expected;
        for (const int context : contexts) {
            ++checked;
            const std::optional<QUrl> topic = book->topicUrl(context);
            ASSERT_TRUE(topic) << w.name << ": context " << context << " has no page in the book";
            const QString target
                = topic->fileName() + (topic->hasFragment() ? u'#' + topic->fragment() : QString());
            EXPECT_TRUE(brokenLink(QDir(builtBook()), u"spis.html"_s, target).isEmpty())
                << w.name << ": " << context << " -> " << target.toStdString();
        }
    }
    // At least eight context numbers in total must have been checked.
    EXPECT_GE(checked, 8);
    EXPECT_TRUE(book->topicUrl(HelpContexts::Contents)) << "the contents item asks for 1000";
}

class AppHelpTest : public ::testing::Test
{
protected:
    AppHelpTest()
    {
        // Dialogs that ask for help, such as a box's help button, reach this fixture's AppHelp
        // through the handler.
        SetPolHelpHandler([this](int context) { help.HelpContext(context); });
    }
    ~AppHelpTest() override
    {
        // Cleared before the members go, so no handler is left holding this fixture's pointer.
        SetPolHelpHandler({});
        if (help.helpWindow())
            help.helpWindow()->close();
    }

    // Declared before help, so the book folder exists when AppHelp is constructed with its path.
    BookFolder book;
    AppHelp help { book.path() };
};

struct TopicCase
{
    int context;
    // Expected "page" or "page#anchor", in the form shownTopic returns.
    const char16_t *shown;
};

class AppHelpTopicTest : public AppHelpTest, public ::testing::WithParamInterface<TopicCase>
{
};

// The number asked for decides the page; a number the book does not know opens the
// contents, as a help viewer opens a help file at its start.
TEST_P(AppHelpTopicTest, shouldOpenTheHelpWindowAtTheTopicOfTheNumber)
{
    // Starts true; a handled request must clear it.
    bool callHelp = true;
    EXPECT_TRUE(help.AppEventsHelp(AppHelp::kHelpContext, GetParam().context, callHelp));

    EXPECT_FALSE(callHelp);
    ASSERT_NE(help.helpWindow(), nullptr);
    EXPECT_TRUE(help.helpWindow()->isVisible());
    EXPECT_EQ(shownTopic(help), QString::fromUtf16(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Numbers, AppHelpTopicTest,
    ::testing::Values(TopicCase { 1000, u"spis.html" }, TopicCase { 24000, u"kolumny.html" },
        TopicCase { 24200, u"kolumny.html#lista" }, TopicCase { 16000, u"ustawienia.html" },
        TopicCase { 11000, u"okno_glowne.html" }, TopicCase { 4242, u"spis.html" },
        TopicCase { 0, u"spis.html" }));

TEST_F(AppHelpTest, shouldLeaveOtherHelpCommandsToThePlatform)
{
    bool callHelp = true;
    // A command other than kHelpContext is left unhandled, callHelp stays true and no window is
    // made.
    EXPECT_FALSE(help.AppEventsHelp(AppHelp::kHelpContext + 1, 24000, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_EQ(help.helpWindow(), nullptr);
}

// Without the book the user is told where help can be had; once the book is there,
// the next request finds it.
TEST(AppHelpWithoutBook, shouldSayWhereToGetHelpAndFindTheBookLater)
{
    // User-scope native settings go to a temporary path for this test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QTemporaryDir().path());
    BookFolder folder(false);
    AppHelp help(folder.path());
    {
        MessageBoxAnswerer answerer;
        // The answerer clicks OK on the next message box shown.
        answerer.click(ModalResult::OK);
        help.HelpContext(HelpContexts::Contents);

        ASSERT_EQ(answerer.seen().size(), 1);
        EXPECT_EQ(answerer.seen().at(0).caption, u"mini Brevik"_s);
        EXPECT_EQ(answerer.seen().at(0).text,
            u"Nie można wyświetlić pomocy. Należy uruchomić \r\nplik (\"Hhupd.exe\" uaktualniający system) "
            u"dostępny na stronie https://www.orvan.pl/minibrevik/"_s);
        EXPECT_EQ(answerer.seen().at(0).buttonNames, QStringList { u"OK"_s });
        // No help window is made when the book is missing.
        EXPECT_EQ(help.helpWindow(), nullptr);
    }
    // Copying the book afterwards is enough: the same AppHelp finds it at the next request.
    folder.copyBook();
    help.HelpContext(24000);
    EXPECT_EQ(shownTopic(help), u"kolumny.html"_s);
    help.helpWindow()->close();
}

// F1 asks for the context of the focused control, else of its window.
TEST_F(AppHelpTest, shouldAnswerF1WithTheContextOfTheFocusedControl)
{
    // F1 presses anywhere in the application are handled by this AppHelp from here on.
    help.watchHelpKey(*qApp);
    TElementy elements;
    std::unique_ptr<TFormWyborBudowy> base = baseWindow(elements);
    TFormWidocznoscKolumn dialog(base->grid());
    dialog.show();

    // Each control carries its own number, which leads to an anchor of kolumny.html; the dialog
    // itself leads to the page without one.
    pressF1(dialog.list());
    EXPECT_EQ(shownTopic(help), u"kolumny.html#lista"_s);
    pressF1(dialog.okButton());
    EXPECT_EQ(shownTopic(help), u"kolumny.html#ok"_s);
    pressF1(dialog.cancelButton());
    EXPECT_EQ(shownTopic(help), u"kolumny.html#anuluj"_s);
    pressF1(&dialog);
    EXPECT_EQ(shownTopic(help), u"kolumny.html"_s);

    QWidget plain;
    plain.show();
    pressF1(&plain);
    // A widget with no context number leads to the contents page.
    EXPECT_EQ(shownTopic(help), u"spis.html"_s) << "a window without a context opens the contents";
}

// The "Pomoc" button of a box opens the help at the box's context and leaves the box
// open; the help comes over the box.
TEST_F(AppHelpTest, shouldOpenTheHelpFromTheHelpButtonOfABox)
{
    bool helpOverBox = false;
    MessageBoxAnswerer answerer;
    // The first answer is recorded as a click on Help, which leaves the box open; the second, OK,
    // closes it.
    answerer.click(ModalResult::None);
    answerer.click(ModalResult::OK);
    QTimer watch;
    // Every 5 ms, while the box runs, records whether the visible help window is application
    // modal; that can only be seen while the box is up.
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (help.helpWindow() && help.helpWindow()->isVisible())
            helpOverBox = help.helpWindow()->windowModality() == Qt::ApplicationModal;
    });
    watch.start();

    // Returns only when the box closes; 24000 is the box's help context.
    const int result = PolMessageBox(
        u"Ukryć kolumnę?"_s, MessageKind::Information, MessageButtonSet::OK | MessageButton::Help, 24000);

    EXPECT_EQ(result, ModalResult::OK);
    ASSERT_EQ(answerer.seen().size(), 2);
    EXPECT_EQ(answerer.seen().at(0).action, u"click Help"_s);
    EXPECT_EQ(shownTopic(help), u"kolumny.html"_s);
    EXPECT_TRUE(helpOverBox);
}

// The base window lies over the hidden main window; help opened from there and closed
// again must not end the program as the last window would.
TEST_F(AppHelpTest, shouldNotEndTheProgramWhenTheHelpWindowCloses)
{
    // Counts every lastWindowClosed emission during the event loop.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool shown = false;
    // Qt ends a program at its last window only inside the application's event loop.
    QTimer::singleShot(0, qApp, [&] {
        help.HelpContext(HelpContexts::Contents);
        shown = help.helpWindow()->isVisible();
        help.helpWindow()->close();
        // Exiting 50 ms later gives the loop time to handle the closed window before exec returns.
        QTimer::singleShot(50, qApp, [] { QCoreApplication::exit(0); });
    });
    QApplication::exec();

    EXPECT_TRUE(shown);
    // No emission means closing the help window was not taken as closing the last window.
    EXPECT_EQ(lastWindowClosed.count(), 0);
}

TEST_F(AppHelpTest, shouldShowTheHelpWindowWithoutModalityOverTheMainWindow)
{
    help.HelpContext(HelpContexts::Contents);
    ASSERT_NE(help.helpWindow(), nullptr);
    // Unlike the help opened over a box, help opened directly stays non-modal.
    EXPECT_EQ(help.helpWindow()->windowModality(), Qt::NonModal);
}

class HelpWindowTest : public ::testing::Test
{
protected:
    // Shown at construction, so every test starts with a visible window on the written book.
    HelpWindowTest() { window.show(); }

    // Same form as shownTopic, read from this window.
    QString shown() const
    {
        const QUrl url = window.currentUrl();
        const QString page = QFileInfo(url.toLocalFile()).fileName();
        return url.hasFragment() ? page + u'#' + url.fragment() : page;
    }

    HelpWindow window { *HelpBook::open(sourceBook()) };
};

TEST_F(HelpWindowTest, shouldCloseOnEscape)
{
    window.activateWindow();
    // The window must be active for the key to reach the browser.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.browser(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(HelpWindowTest, shouldGoBackAndForwardThroughThePagesSeen)
{
    window.showTopic(window.book().contentsUrl());
    window.showTopic(window.book().urlOf(u"filtry.html"_s));
    window.showTopic(window.book().urlOf(u"sortowanie.html"_s));
    // After three pages the newest is current, so forward is disabled.
    EXPECT_FALSE(window.forwardAction()->isEnabled());

    window.backAction()->trigger();
    EXPECT_EQ(shown(), u"filtry.html"_s);
    window.backAction()->trigger();
    EXPECT_EQ(shown(), u"spis.html"_s);
    // Back stops at the first page seen.
    EXPECT_FALSE(window.backAction()->isEnabled());
    window.forwardAction()->trigger();
    EXPECT_EQ(shown(), u"filtry.html"_s);
    // The title carries the title of the page shown.
    EXPECT_EQ(window.windowTitle(), u"mini Brevik – pomoc: Filtry"_s);

    // The contents action goes to spis.html directly, without walking the history.
    window.contentsAction()->trigger();
    EXPECT_EQ(shown(), u"spis.html"_s);
}

// The contents beside the page are the book's contents page; an entry opens its page and
// the entry of the page shown is the current one.
TEST_F(HelpWindowTest, shouldOpenThePageOfAContentsEntry)
{
    QTreeWidget *tree = window.contentsTree();
    ASSERT_GE(tree->topLevelItemCount(), 9);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"Okno główne"_s);
    const QList<QTreeWidgetItem *> filters
        = tree->findItems(u"Filtry"_s, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.at(0)->parent()->text(0), u"Okno bazy materiałów"_s);

    // Clicking the centre of the entry's rectangle opens its page.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(filters.at(0)).center());
    EXPECT_EQ(shown(), u"filtry.html"_s);

    // Showing a page with an anchor makes the entry for that anchor the current item.
    window.showTopic(window.book().urlOf(u"kolumny.html#lista"_s));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), u"Widoczne kolumny (okno „Ustawienia tabeli”)"_s);
}

TEST_F(HelpWindowTest, shouldNarrowTheIndexToWhatIsTypedAndOpenTheFirstOnEnter)
{
    QListWidget *index = window.indexList();
    ASSERT_GE(index->count(), 30);
    QTest::keyClicks(window.indexFilter(), u"kopia bezp"_s);
    QStringList visible;
    // Only entries the filter left visible are collected, their text trimmed.
    for (int row = 0; row < index->count(); ++row) {
        if (!index->item(row)->isHidden())
            visible << index->item(row)->text().trimmed();
    }
    EXPECT_EQ(visible, QStringList { u"kopia bezpieczeństwa"_s });

    // Return in the filter opens the first visible entry, here at its anchor.
    QTest::keyClick(window.indexFilter(), Qt::Key_Return);
    EXPECT_EQ(shown(), u"archiwum.html#kopia"_s);
}

TEST_F(HelpWindowTest, shouldFindThePagesWithTheWordsAndMarkThem)
{
    // The words are typed without diacritics, so the search folds them like the page text.
    window.searchBook(u"bezpieczenstwa kopii"_s);

    QStringList titles;
    for (int row = 0; row < window.searchResults()->count(); ++row)
        titles << window.searchResults()->item(row)->text();
    EXPECT_TRUE(titles.contains(u"Archiwizacja i odtwarzanie dokumentów"_s))
        << titles.join(u", "_s).toStdString();
    // The page shown after a search is the first result.
    EXPECT_EQ(
        window.book().pageTitle(QFileInfo(window.currentUrl().toLocalFile()).fileName()), titles.first());
    const QList<QTextEdit::ExtraSelection> marks = window.browser()->extraSelections();
    ASSERT_FALSE(marks.isEmpty());
    // Every mark on the page, folded, must be one of the searched words.
    for (const QTextEdit::ExtraSelection &mark : marks) {
        const QString word = HelpBook::foldForSearch(mark.cursor.selectedText());
        EXPECT_TRUE(word == u"bezpieczenstwa"_s || word == u"kopii"_s)
            << mark.cursor.selectedText().toStdString();
    }

    window.searchBook(u"nieistniejącewyrazy"_s);
    // No match gives one row carrying a message instead of a page title.
    ASSERT_EQ(window.searchResults()->count(), 1);
    EXPECT_EQ(window.searchResults()->item(0)->text(), u"Nie znaleziono stron z tymi słowami."_s);
}

// Stands for the desktop's browser: remembers what it was asked to open.
class UrlRecorder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UrlRecorder)

public:
    UrlRecorder() = default;

    // Every URL asked for, in request order.
    QList<QUrl> opened;

public slots:
    // A slot, so setUrlHandler can call it by the name "open".
    void open(const QUrl &url) { opened.append(url); }
};

class ShellMenuTest : public FormMainFixture
{
protected:
    ShellMenuTest()
    {
        // Settings read and written by the main window during the test go to this temporary
        // folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        // Web and file URLs are handed to the recorder instead of being opened on the desktop.
        QDesktopServices::setUrlHandler(u"https"_s, &browser, "open");
        QDesktopServices::setUrlHandler(u"http"_s, &browser, "open");
        QDesktopServices::setUrlHandler(u"file"_s, &browser, "open");
    }
    ~ShellMenuTest() override
    {
        // The handlers are removed before browser is destroyed, so none is left pointing at it.
        for (const QString &scheme : { u"https"_s, u"http"_s, u"file"_s })
            QDesktopServices::unsetUrlHandler(scheme);
        if (help.helpWindow())
            help.helpWindow()->close();
    }
    void storeSite(const QString &address) const
    {
        // Writes the value that the site menu item reads, as the SiteMenuTest cases show.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Orvan"_s, u"Selvin"_s)
            .setValue(u"Ustawienia/StronaWww"_s, address);
    }

    QTemporaryDir settingsDir;
    BookFolder book;
    AppHelp help { book.path() };
    UrlRecorder browser;
};

TEST_F(ShellMenuTest, shouldOpenTheContentsFromTheHelpMenu)
{
    create();
    // Only the third slot, the help, is given; the other two stay null.
    form->setShellDialogs({ nullptr, nullptr, &help });
    QAction *item = action(u"menuPomocSpisTresci"_s);
    // The item is enabled once help is given to the form.
    ASSERT_TRUE(item->isEnabled());
    item->trigger();

    EXPECT_EQ(shownTopic(help), u"spis.html"_s);
    EXPECT_TRUE(help.helpWindow()->isVisible());
}

TEST_F(ShellMenuTest, shouldAnswerF1InTheMainWindowWithItsPage)
{
    create();
    help.watchHelpKey(*qApp);
    // F1 on the main window opens okno_glowne.html.
    pressF1(form.get());
    EXPECT_EQ(shownTopic(help), u"okno_glowne.html"_s);
}

struct SiteCase
{
    const char16_t *stored; // null: nothing stored
    // The address the recorder must receive.
    const char16_t *opened;
};

class SiteMenuTest : public ShellMenuTest, public ::testing::WithParamInterface<SiteCase>
{
};

// The site is a setting; only a web address is opened, anything else gives the default.
TEST_P(SiteMenuTest, shouldOpenTheSiteInTheBrowser)
{
    // A null stored value leaves the setting absent.
    if (GetParam().stored)
        storeSite(QString::fromUtf16(GetParam().stored));
    create();
    action(u"menuInternet"_s)->trigger();

    // Exactly one URL must be opened, whatever was stored.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.at(0).toString(), QString::fromUtf16(GetParam().opened));
}

INSTANTIATE_TEST_SUITE_P(Addresses, SiteMenuTest,
    ::testing::Values(SiteCase { nullptr, u"https://www.orvan.pl/minibrevik/" },
        SiteCase { u"https://example.org/mini", u"https://example.org/mini" },
        SiteCase { u"http://example.org", u"http://example.org" },
        SiteCase { u"file:///usr/bin/xterm", u"https://www.orvan.pl/minibrevik/" },
        SiteCase { u"/usr/bin/xterm", u"https://www.orvan.pl/minibrevik/" },
        SiteCase { u"https://", u"https://www.orvan.pl/minibrevik/" }));

} // namespace

#include "test_help.moc"
