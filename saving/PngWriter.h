#pragma once

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Writes the picture as an 8-bit RGB PNG file (no alpha, not interlaced)
// through libpng, a screenshot-friendly fast compression, to the stream as it
// is made. An empty picture (width or height 0) writes nothing. libpng's
// errors are raised as Exception with its message; a refused write is raised
// again as it was.
void WritePngFile(const TBitmap& picture, TStream& stream);

// The compression: zlib's level and strategy, and libpng's filter mask
// (PNG_FILTER_*). Screenshots get kScreenshotPng; the benchmarks try others.
struct PngCompression {
  int level;
  int strategy;
  int filters;
};
extern const PngCompression kScreenshotPng;
void WritePngFile(const TBitmap& picture, TStream& stream, const PngCompression& compression);

}  // namespace snaplark
