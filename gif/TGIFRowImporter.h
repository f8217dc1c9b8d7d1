#pragma once
#include <cstdint>

#include "gif/TColorIndex.h"
#include "gif/TGIFSubImage.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Imports a picture into a frame made ready by TGIFSubImage::BeginImport, a
// band of rows at a time, from the top: each distinct colour becomes one entry
// of the frame's local map in order of first appearance, and each pixel gets
// its colour's index. Raises GIFException ("Color table overflow") at the
// pixel that brings a 257th distinct colour.
class TGIFRowImporter {
 public:
  explicit TGIFRowImporter(TGIFSubImage& frame) : FFrame(frame), FColors(frame.ColorMap()) {}

  // Imports the rows [firstRow, endRow) of the picture, which has the frame's size.
  void ImportRows(const TBitmap& picture, std::int32_t firstRow, std::int32_t endRow) {
    const std::int32_t width = picture.Width();
    std::uint8_t* out = FFrame.IndexData() + std::int64_t{firstRow} * width;
    // Runs of one colour are common in screen pictures: a pixel like the one
    // before it takes the same index without a lookup.
    for (std::int32_t row = firstRow; row < endRow; ++row) {
      const TColor32* in = picture.ScanLine(row);
      for (std::int32_t column = 0; column < width; ++column) {
        const std::uint32_t key = in[column] & 0xFFFFFFu;
        if (key != FLastKey) {
          FLastIndex = FColors.IndexOf(key);
          FLastKey = key;
        }
        *out++ = FLastIndex;
      }
    }
  }

 private:
  TGIFSubImage& FFrame;
  TColorIndex FColors;
  std::uint32_t FLastKey = 0xFFFFFFFFu;  // no 24-bit colour
  std::uint8_t FLastIndex = 0;
};

}  // namespace snaplark
