#include "saving/JpegWriter.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "saving/JpegCompressor.h"
#include "saving/JpegInTwoHalves.h"

namespace snaplark {

namespace {

// The rows of a picture held whole: its B, G, R(, X) pixels as R, G, B samples.
class BitmapRows final : public JpegRowSource {
 public:
  explicit BitmapRows(const TBitmap& picture, std::int32_t first = 0) : picture_(picture), next_(first) {}
  std::unique_ptr<JpegRowSource> RowsFrom(std::int32_t row) const override {
    return std::make_unique<BitmapRows>(picture_, row);
  }
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
    const auto width = static_cast<std::size_t>(picture_.Width());
    for (std::int32_t r = 0; r < count; ++r, ++next_) {
      const TColor32* source = picture_.ScanLine(next_);
      std::uint8_t* target = rgb + static_cast<std::size_t>(r) * width * 3;
      for (std::size_t x = 0; x < width; ++x, target += 3) {
        const TColor32 pixel = source[x];
        target[0] = static_cast<std::uint8_t>(pixel >> 16);
        target[1] = static_cast<std::uint8_t>(pixel >> 8);
        target[2] = static_cast<std::uint8_t>(pixel);
      }
    }
  }

 private:
  const TBitmap& picture_;
  std::int32_t next_;
};

}  // namespace

std::vector<std::uint8_t> CompressJpeg(const TBitmap& picture) {
  TMemoryStream bytes;
  WriteJpegFile(picture, bytes);
  return std::move(bytes.Bytes());
}

JpegCompression WriteJpegFile(const TBitmap& picture, TStream& stream) {
  BitmapRows rows(picture);
  return WriteJpegFile(picture.Width(), picture.Height(), rows, stream);
}

JpegCompression WriteJpegFile(std::int32_t width, std::int32_t height, JpegRowSource& rows,
                              TStream& stream) {
  if (const auto inTwo = CompressJpegInTwoHalves(width, height, rows, stream)) return *inTwo;
  CompressJpegRows(width, height, rows, stream);
  return JpegCompression::kOnePiece;
}

}  // namespace snaplark
