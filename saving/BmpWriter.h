#pragma once
#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Writes the picture as a Windows bitmap file: BITMAPFILEHEADER, a 40-byte
// BITMAPINFOHEADER (BI_RGB, no colour table) and the rows bottom to top at
// 32 bits per pixel, each pixel blue, green, red and a 0 byte.
//
// 32 bits is the picture's own depth in both of its formats: a 32-bit
// device-independent bitmap (after a GIF save) obviously, and a fresh capture
// too, because an X11 screen of depth 24 hands out 32 bits per pixel
// (B, G, R, X). The fourth byte is written as 0 rather than as held: in a
// BI_RGB file it is reserved, and readers that take a non-zero byte for alpha
// would otherwise give back different pixels.
void WriteBitmapFile(const TBitmap& picture, TStream& stream);

}  // namespace snaplark
