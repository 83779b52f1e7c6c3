#pragma once

#include <QString>

#include <array>

// The three document programs, one per kind of warehouse document.
enum class DocumentKind
{
    PZ, // goods received from outside
    RW, // internal issue
    ZW, // internal return
};

inline constexpr std::array<DocumentKind, 3> kDocumentKinds { DocumentKind::PZ, DocumentKind::RW,
    DocumentKind::ZW };

// The exact title of the kind's top-level window: "PZ", "RW" or "ZW".
QString documentTitle(DocumentKind kind);
// The program's file name in the application folder: "pz", "rw", "zw".
QString documentProgram(DocumentKind kind);
// The file its export mode writes into the application folder: "baza_materialow.pz".
QString exportFileName(DocumentKind kind);

// The single argument a document program is started with.
QString embeddedArgument(); // "embedded": a window the shell docks and closes
QString exportArgument(); // "export": writes the export file, then ends
