#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>

// The protocol between the shell and the three document programs: their kinds, the names
// by which the shell starts and finds them, the files they export, and the two messages
// the shell posts to their windows. Both sides include this header, so every name, number
// and packing has one definition.

// One document program per kind of warehouse document.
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
// The program's file name in the application folder: "pz", "rw", "zw" ("pz.exe" on Windows).
QString documentProgram(DocumentKind kind);
// The file its export mode writes into the application folder: "baza_materialow.pz".
QString exportFileName(DocumentKind kind);

// The single argument a document program is started with.
QString embeddedArgument(); // "embedded": a window the shell docks and closes
QString exportArgument(); // "export": writes the export file, then ends

inline constexpr quint32 WM_DOC_CLOSE = 1048;
inline constexpr quint32 WM_DOC_PLACE = 1049;

// The parameters of WM_DOC_PLACE: each parameter holds two signed 16-bit values, the
// first in its low half. Values outside 16 bits keep only their low 16 bits.
struct DocPlaceParams
{
    quint32 wParam = 0; // low: left, high: top
    quint32 lParam = 0; // low: width, high: height

    friend constexpr bool operator==(const DocPlaceParams &, const DocPlaceParams &) = default;
};

constexpr quint32 packSigned16Pair(int low, int high)
{
    return (quint32(high) & 0xFFFFu) << 16 | (quint32(low) & 0xFFFFu);
}

constexpr qint16 lowSigned16(quint32 packed)
{
    return qint16(quint16(packed & 0xFFFFu));
}

constexpr qint16 highSigned16(quint32 packed)
{
    return qint16(quint16(packed >> 16));
}

constexpr DocPlaceParams packDocPlace(int left, int top, int width, int height)
{
    return { packSigned16Pair(left, top), packSigned16Pair(width, height) };
}

inline QRect unpackDocPlace(quint32 wParam, quint32 lParam)
{
    return { lowSigned16(wParam), highSigned16(wParam), lowSigned16(lParam), highSigned16(lParam) };
}
