#pragma once

#include <QRect>
#include <QtGlobal>

// The two messages the shell posts to a document program's window. Both sides include
// this header, so the numbers and the packing have one definition.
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
