/*
 * Maps program paths and title text to document kinds, and derives each kind's description and
 * data file names. kindFromProgramName cuts a path down to its base name and passes it to
 * kindFromText, which compares it against each kind's title ignoring case; dataFileNames builds
 * all five names from the lowercased title.
 */
#include "tools/docprog/doc_kind.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

std::optional<DocumentKind> kindFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The text is trimmed first, so surrounding spaces do not prevent a match.
    for (const DocumentKind kind : kDocumentKinds) {
        if (trimmed.compare(documentTitle(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

std::optional<DocumentKind> kindFromProgramName(const QString &programPath)
{
    // "pz.exe" as well as "pz": everything from the first dot on is dropped.
    return kindFromText(QFileInfo(programPath).baseName());
}

QString kindDescription(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::PZ:
        return u"Przyjęcie z zewnątrz"_s;
    case DocumentKind::RW:
        return u"Rozchód wewnętrzny"_s;
    case DocumentKind::ZW:
        return u"Zwrot wewnętrzny"_s;
    }
    Q_UNREACHABLE();
    return {};
}

DataFileNames dataFileNames(DocumentKind kind)
{
    const QString suffix = documentTitle(kind).toLower();
    return {
        suffix + u".tbl"_s,
        u"dane_"_s + suffix + u".tbl"_s,
        u"materialy_"_s + suffix + u".tbl"_s,
        u"skad_"_s + suffix + u".tbl"_s,
        u"dlakogo_"_s + suffix + u".tbl"_s,
    };
}
