#pragma once
#include <cstdint>
#include <vector>

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Compresses the picture as a baseline JFIF file with libjpeg: the library's
// defaults, the floating-point DCT and quality 90 with baseline tables.
// An empty picture (width or height 0) gives no bytes. Library errors are
// raised as Exception with libjpeg's own message.
std::vector<std::uint8_t> CompressJpeg(const TBitmap& picture);

// Compresses the picture and writes the whole file to the stream in one call.
void WriteJpegFile(const TBitmap& picture, TStream& stream);

}  // namespace snaplark
