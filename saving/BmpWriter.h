#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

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

// The same file for a width x height picture (both above 0) that is not held
// whole: the headers are written at once, then the rows as they come, a band
// at a time from the bottom band up (each band's rows top to bottom, directly
// above the band before). The file is complete once `height` rows are in.
class BitmapBandWriter {
 public:
  BitmapBandWriter(std::int32_t width, std::int32_t height, TStream& stream);
  void WriteBand(std::int32_t rows, const TColor32* pixels);
  bool Complete() const { return rowsLeft_ == 0; }

 private:
  TStream& stream_;
  std::size_t rowPixels_;
  std::int32_t rowsLeft_;
  std::size_t rowsPerStrip_;
  std::unique_ptr<TColor32[]> strip_;  // rows bottom to top, written when full
  std::size_t filled_ = 0;             // rows in strip_
};

}  // namespace snaplark
