#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The three document programs are one program that takes its kind from its file name.
enum class DocKind
{
    PZ,
    RW,
    ZW,
};

// "pz", "/opt/app/RW.exe" and the like; nullopt for any other name.
std::optional<DocKind> kindFromProgramName(const QString &programPath);
std::optional<DocKind> kindFromText(const QString &text);

QString kindName(DocKind kind); // "PZ": also the window title
QString kindDescription(DocKind kind);
QString exportFileName(DocKind kind); // "baza_materialow.pz"

// The five data files of the kind, in the order documents, positions, materials,
// where from, for whom.
struct DataFileNames
{
    QString documents;
    QString positions;
    QString materials;
    QString sources;
    QString destinations;
};
DataFileNames dataFileNames(DocKind kind);
