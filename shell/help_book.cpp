/*
 * Loads a help book from a folder: a map file that gives numeric contexts to pages (with optional
 * anchors), the contents page and an optional index page read as list entries, and each page's
 * title and search-folded text. open fails when the map cannot be read, has no contents context,
 * or the contents page cannot be read; a missing index only leaves the index empty. Lookups turn a
 * context or target into a file URL inside the folder. search returns the pages that hold every
 * folded word, with the contents and index pages last. Page text and queries go through the same
 * folding, so accents and case do not matter.
 */
#include "shell/help_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string. The
// bytes are decoded as UTF-8.
std::optional<QString> readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// "1000  spis.html" lines, a comment allowed after a blank; comment lines, blank lines
// and lines that are not a number and a page are passed over. A '#' right after the page
// starts its anchor.
std::map<int, QString> parseMap(const QString &text)
{
    // "1000  spis.html#a2 # note" gives context 1000 and target "spis.html#a2". A number too long
    // for int fails toInt and is skipped. emplace keeps the first line of a duplicate context.
    static const QRegularExpression line(u"^\\s*(\\d+)\\s+(\\S+)(?:\\s+#.*)?\\s*$"_s);
    std::map<int, QString> topics;
    for (const QString &raw : text.split(u'\n')) {
        const QRegularExpressionMatch match = line.match(raw);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const int context = match.captured(1).toInt(&ok);
        if (ok)
            topics.emplace(context, match.captured(2));
    }
    return topics;
}

// The lines of the lists of an HTML page, each with its depth and its first link.
QList<HelpBook::Entry> listEntries(const QString &html)
{
    // The depth is the list indent minus one, never below 0: a list at indent 1 has depth 0, and a
    // list nested in it at indent 2 has depth 1. The target is the first anchor's href in the
    // block, or empty when there is none.
    QTextDocument document;
    document.setHtml(html);
    QList<HelpBook::Entry> entries;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list)
            continue;
        QString target;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd() && target.isEmpty(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                target = format.anchorHref();
        }
        entries.append({ std::max(list->format().indent() - 1, 0), block.text().simplified(), target });
    }
    return entries;
}

// "spis.html#a2" gives "spis.html"; a target without '#' is returned whole.
QString pageNameOf(const QString &target)
{
    return target.section(u'#', 0, 0);
}

} // namespace

std::optional<HelpBook> HelpBook::open(const QString &folder)
{
    const QDir dir(folder);
    const std::optional<QString> map = readText(dir.filePath(kMapFile.toString()));
    if (!map)
        return std::nullopt;

    HelpBook book;
    // The absolute path is stored so that pageOf can compare folders whatever form the caller's
    // path took.
    book.m_folder = dir.absolutePath();
    book.m_topics = parseMap(*map);
    const auto contents = book.m_topics.find(kContentsContext);
    if (contents == book.m_topics.end())
        return std::nullopt;
    const std::optional<QString> contentsHtml = readText(dir.filePath(pageNameOf(contents->second)));
    if (!contentsHtml)
        return std::nullopt;
    book.m_contents = listEntries(*contentsHtml);
    if (const std::optional<QString> indexHtml = readText(dir.filePath(kIndexPage.toString())))
        book.m_index = listEntries(*indexHtml);

    // Pages in the order a reader meets them in the contents, then the rest by name.
    QStringList order { pageNameOf(contents->second) };
    for (const Entry &entry : std::as_const(book.m_contents)) {
        const QString page = pageNameOf(entry.target);
        if (!page.isEmpty() && !order.contains(page))
            order.append(page);
    }
    for (const QString &page : dir.entryList({ u"*.html"_s }, QDir::Files, QDir::Name)) {
        if (!order.contains(page))
            order.append(page);
    }
    // Pages that cannot be read are left out. A page without a title uses its file name as its
    // title.
    for (const QString &name : std::as_const(order)) {
        const std::optional<QString> html = readText(dir.filePath(name));
        if (!html)
            continue;
        QTextDocument document;
        document.setHtml(*html);
        const QString title = document.metaInformation(QTextDocument::DocumentTitle);
        book.m_pages.append({ name, title.isEmpty() ? name : title, foldForSearch(document.toPlainText()) });
    }
    return book;
}

std::optional<QUrl> HelpBook::topicUrl(int context) const
{
    const auto topic = m_topics.find(context);
    if (topic == m_topics.end())
        return std::nullopt;
    return urlOf(topic->second);
}

// at() cannot fail on a book from open, which requires this context.
QUrl HelpBook::contentsUrl() const
{
    return urlOf(m_topics.at(kContentsContext));
}

// "spis.html#a2" gives a file URL for spis.html in the book folder with fragment "a2".
QUrl HelpBook::urlOf(const QString &target) const
{
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(pageNameOf(target)));
    const QString anchor = target.section(u'#', 1);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

// Only local files lying directly in the book folder give a name; anything else, including a
// subfolder, gives an empty string.
QString HelpBook::pageOf(const QUrl &url) const
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo file(url.toLocalFile());
    if (QDir(file.absolutePath()) != QDir(m_folder))
        return {};
    return file.fileName();
}

QStringList HelpBook::pages() const
{
    QStringList names;
    for (const Page &page : m_pages)
        names.append(page.name);
    return names;
}

QString HelpBook::pageTitle(const QString &page) const
{
    for (const Page &p : m_pages) {
        if (p.name == page)
            return p.title;
    }
    return {};
}

// Words match as substrings of the folded text, and every word must be present: "kot" also matches
// "kotwica". An empty query returns an empty list.
QStringList HelpBook::search(const QString &words) const
{
    const QStringList wanted = foldForSearch(words).split(u' ', Qt::SkipEmptyParts);
    QStringList found;
    QStringList lists; // the contents and the index name every topic: found last
    if (wanted.isEmpty())
        return found;
    const QString contents = m_topics.at(kContentsContext).section(u'#', 0, 0);
    for (const Page &page : m_pages) {
        const bool all = std::all_of(wanted.begin(), wanted.end(),
            [&page](const QString &word) { return page.foldedText.contains(word); });
        if (!all)
            continue;
        if (page.name == contents || page.name == kIndexPage)
            lists.append(page.name);
        else
            found.append(page.name);
    }
    return found + lists;
}

// Example: "Żółw  Łąka" becomes "zolw laka". Lowercasing and decomposition split off the dot,
// acute and ogonek, which are dropped, ł is mapped by hand, and simplified() collapses the double
// space.
QString HelpBook::foldForSearch(const QString &text)
{
    // Decomposed, the diacritics are marks of their own that can be dropped; ł has no
    // decomposition and is folded by hand.
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'ł')
            folded.append(u'l');
        else if (c.isSpace())
            folded.append(u' ');
        else
            folded.append(c);
    }
    return folded.simplified();
}
