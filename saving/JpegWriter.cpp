/*
 * Feeds a bitmap's rows to the JPEG compressors as R, G, B bytes and chooses how to compress: in
 * two halves at once where that is possible, otherwise in one piece.
 */
#include "saving/JpegWriter.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "saving/JpegCompressor.h"
#include "saving/JpegInTwoHalves.h"

namespace snaplark {

void PictureRows::ReadRgbRows(std::int32_t count, std::uint8_t* rgb) {
  const auto width = static_cast<std::size_t>(picture_.Width());
  for (std::int32_t r = 0; r < count; ++r, ++next_) {
    const TColor32* source = picture_.ScanLine(next_);
    std::uint8_t* target = rgb + static_cast<std::size_t>(r) * width * 3;
    for (std::size_t x = 0; x < width; ++x, target += 3) {
      const TColor32 pixel = source[x];
      // Blue is in the low byte: a pixel 0x00112233 gives the bytes 11, 22, 33, and its top byte
      // is dropped.
      target[0] = static_cast<std::uint8_t>(pixel >> 16);
      target[1] = static_cast<std::uint8_t>(pixel >> 8);
      target[2] = static_cast<std::uint8_t>(pixel);
    }
  }
}

std::vector<std::uint8_t> CompressJpeg(const TBitmap& picture) {
  TMemoryStream bytes;
  WriteJpegFile(picture, bytes);
  return std::move(bytes.Bytes());
}

JpegCompression WriteJpegFile(const TBitmap& picture, TStream& stream) {
  PictureRows rows(picture);
  return WriteJpegFile(picture.Width(), picture.Height(), rows, stream);
}

JpegCompression WriteJpegFile(std::int32_t width, std::int32_t height, JpegRowSource& rows,
                              TStream& stream) {
  // An empty result comes before any row is read or byte written, so the one-piece run below can
  // still start at the first row.
  if (const auto inTwo = CompressJpegInTwoHalves(width, height, rows, stream)) return *inTwo;
  CompressJpegRows(width, height, rows, stream);
  return JpegCompression::kOnePiece;
}

}  // namespace snaplark
