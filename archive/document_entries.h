#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

struct TFileInfo;

// Which entries of an archive hold which documents. An entry belongs to a document when
// its bare name (after the last folder) is the document's name in any letter case, as
// archives made on other systems store "DANE_PZ.TBL"; the first such entry that can be
// extracted restores the document, the others are passed over. The same reading serves
// the restore and the check of an archive just written, so that what was checked is what
// a restore takes.
class DocumentEntries final
{
public:
    struct Chosen
    {
        QString document; // the document's own (lower-case) name
        std::size_t index = 0; // in the directory
    };

    DocumentEntries(const std::vector<TFileInfo> &directory, const QStringList &documentNames);

    // The entries that restore documents, in the order of `documentNames`.
    const std::vector<Chosen> &chosen() const { return m_chosen; }
    // Every entry of each document, in directory order.
    const std::vector<std::size_t> &entriesOf(const QString &document) const;
    // Documents that have entries of which none can be extracted, with the reason of the
    // first: "pz.tbl (dowiązanie symboliczne)".
    const QStringList &notRestorable() const { return m_notRestorable; }
    // Entries that belong to no document, folders left out, as stored.
    const QStringList &others() const { return m_others; }

private:
    std::vector<Chosen> m_chosen;
    std::map<QString, std::vector<std::size_t>> m_entries;
    QStringList m_notRestorable;
    QStringList m_others;
};
