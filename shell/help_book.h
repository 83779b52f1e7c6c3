#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <map>
#include <optional>

// The program's help book: HTML pages in one folder beside the program, with a map from
// help context numbers to pages (the file "konteksty.txt", one "number page" per line,
// '#' starting a comment), a contents page (the page of context 1000) and an index page.
// Needs no widgets.
class HelpBook final
{
public:
    static constexpr QStringView kFolderName = u"pomoc";
    static constexpr QStringView kMapFile = u"konteksty.txt";
    static constexpr QStringView kIndexPage = u"indeks.html";
    static constexpr int kContentsContext = 1000;

    // A line of the contents or the index: its depth (0 = top), its text and the page
    // (with an anchor where it has one) it leads to.
    struct Entry
    {
        int level = 0;
        QString text;
        QString target;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // The book in `folder`; none when the folder, its map or the contents page is missing.
    static std::optional<HelpBook> open(const QString &folder);

    QString folder() const { return m_folder; }
    // Every context number the map knows, with its page.
    const std::map<int, QString> &topics() const { return m_topics; }
    // The page of a context number, or none when the map does not know the number.
    std::optional<QUrl> topicUrl(int context) const;
    QUrl contentsUrl() const;
    // A page of the book given relative to its folder ("kolumny.html#lista").
    QUrl urlOf(const QString &target) const;
    // The page name ("kolumny.html") of a URL inside the book; empty for any other URL.
    QString pageOf(const QUrl &url) const;

    // The pages, in the order of the contents where they appear there, the others after.
    QStringList pages() const;
    QString pageTitle(const QString &page) const;
    QList<Entry> contents() const { return m_contents; }
    QList<Entry> index() const { return m_index; }

    // The pages whose text holds every word of `words`, letter case and Polish
    // diacritics ignored ("kopia bezpieczenstwa" finds "Kopia bezpieczeństwa"), in the
    // order of pages(), the contents and the index after the others.
    QStringList search(const QString &words) const;

    // Lower case without diacritics, as search compares texts.
    static QString foldForSearch(const QString &text);

private:
    struct Page
    {
        QString name;
        QString title;
        QString foldedText;
    };

    QString m_folder;
    std::map<int, QString> m_topics;
    QList<Page> m_pages;
    QList<Entry> m_contents;
    QList<Entry> m_index;
};
