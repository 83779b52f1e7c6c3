#pragma once

#include "platform/doc_messages.h"

#include <QString>

#include <optional>

// The three document programs are one program that takes its kind from its file name.
// The names the shell knows them by come from the protocol; what is here is the
// programs' own business.

// "pz", "/opt/app/RW.exe" and the like; nullopt for any other name.
std::optional<DocumentKind> kindFromProgramName(const QString &programPath);
// "PZ", "rw", ...: a window title in any letter case.
std::optional<DocumentKind> kindFromText(const QString &text);

QString kindDescription(DocumentKind kind);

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
DataFileNames dataFileNames(DocumentKind kind);
