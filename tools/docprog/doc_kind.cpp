#include "tools/docprog/doc_kind.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

std::optional<DocKind> kindFromText(const QString &text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper == u"PZ"_s)
        return DocKind::PZ;
    if (upper == u"RW"_s)
        return DocKind::RW;
    if (upper == u"ZW"_s)
        return DocKind::ZW;
    return std::nullopt;
}

std::optional<DocKind> kindFromProgramName(const QString &programPath)
{
    // "pz.exe" as well as "pz": everything from the first dot on is dropped.
    return kindFromText(QFileInfo(programPath).baseName());
}

QString kindName(DocKind kind)
{
    switch (kind) {
    case DocKind::PZ:
        return u"PZ"_s;
    case DocKind::RW:
        return u"RW"_s;
    case DocKind::ZW:
        return u"ZW"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString kindDescription(DocKind kind)
{
    switch (kind) {
    case DocKind::PZ:
        return u"Przyjęcie z zewnątrz"_s;
    case DocKind::RW:
        return u"Rozchód wewnętrzny"_s;
    case DocKind::ZW:
        return u"Zwrot wewnętrzny"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QString exportFileName(DocKind kind)
{
    return u"baza_materialow."_s + kindName(kind).toLower();
}

DataFileNames dataFileNames(DocKind kind)
{
    const QString suffix = kindName(kind).toLower();
    return {
        suffix + u".tbl"_s,
        u"dane_"_s + suffix + u".tbl"_s,
        u"materialy_"_s + suffix + u".tbl"_s,
        u"skad_"_s + suffix + u".tbl"_s,
        u"dlakogo_"_s + suffix + u".tbl"_s,
    };
}
