/*
 * Groups an archive's directory entries by the document each one restores. An entry matches a
 * document when its bare name equals the document's name, ignoring case. Entries that match no
 * document and are not folders are collected as others. Then, in the given order of documents, it
 * picks the first extractable entry of each document, or records why that document cannot be
 * restored.
 */
#include "archive/document_entries.h"

#include "archive/tzip.h"

using namespace Qt::StringLiterals;

DocumentEntries::DocumentEntries(const std::vector<TFileInfo> &directory, const QStringList &documentNames)
{
    // Keys are lower-cased, so "PZ.TBL" and "pz.tbl" both reach the name as given; of two given
    // names that differ only in case, the later one wins.
    std::map<QString, QString> documentOf; // lower-case name -> the document
    for (const QString &name : documentNames)
        documentOf[name.toLower()] = name;
    // Indices into `directory` are stored rather than entries, so the results only mean something
    // against that same vector.
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const TFileInfo &entry = directory[i];
        const auto found = documentOf.find(TZip::BareName(entry.FileName).toLower());
        if (found != documentOf.end())
            m_entries[found->second].push_back(i);
        else if (TZip::UnextractableReason(entry) != u"folder"_s)
            m_others.append(entry.FileName);
    }
    for (const QString &name : documentNames) {
        const std::vector<std::size_t> &entries = entriesOf(name);
        // A document with no entry at all appears in neither chosen() nor notRestorable().
        if (entries.empty())
            continue;
        bool found = false;
        for (const std::size_t i : entries) {
            if (TZip::UnextractableReason(directory[i]).isEmpty()) {
                m_chosen.push_back({ name, i });
                found = true;
                break;
            }
        }
        if (!found)
            m_notRestorable.append(
                u"%1 (%2)"_s.arg(name, TZip::UnextractableReason(directory[entries.front()])));
    }
}

const std::vector<std::size_t> &DocumentEntries::entriesOf(const QString &document) const
{
    // A static empty vector lets a missing document be answered by reference without inserting a
    // key into the map.
    static const std::vector<std::size_t> none;
    const auto found = m_entries.find(document);
    return found == m_entries.end() ? none : found->second;
}
