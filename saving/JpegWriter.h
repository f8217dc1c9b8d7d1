#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Compresses the picture as a baseline JFIF file with libjpeg: the library's
// defaults, the floating-point DCT and quality 90 with baseline tables.
// An empty picture (width or height 0) gives no bytes. Library errors are
// raised as Exception with libjpeg's own message.
std::vector<std::uint8_t> CompressJpeg(const TBitmap& picture);

// How a file was made: in one piece, or a large picture in two halves at
// once (on two threads) joined into the same bytes, or, when the halves did
// not join (not expected), finished again in one piece.
enum class JpegCompression { kOnePiece, kInTwo, kInTwoRedone };

// Compresses the picture and writes the file to the stream in 64 KiB blocks
// as it is made; a refused write stops the compression and is raised again.
JpegCompression WriteJpegFile(const TBitmap& picture, TStream& stream);

// Rows of a picture that is not held whole (a file being read), top to
// bottom: each call fills the next `count` rows, width x 3 bytes each in
// R, G, B order, and may raise to stop the compression.
class JpegRowSource {
 public:
  virtual ~JpegRowSource() = default;
  virtual void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) = 0;
  // Another reader of the same rows, from `row` on, that may be read on
  // another thread beside this one: a large picture is then compressed in
  // two halves at once. nullptr for a source that reads only top to bottom.
  virtual std::unique_ptr<JpegRowSource> RowsFrom(std::int32_t /*row*/) const { return nullptr; }
};

// The rows of a picture held whole: its B, G, R(, X) pixels as R, G, B
// samples, from row `first` on.
class PictureRows final : public JpegRowSource {
 public:
  explicit PictureRows(const TBitmap& picture, std::int32_t first = 0) : picture_(picture), next_(first) {}
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override;
  std::unique_ptr<JpegRowSource> RowsFrom(std::int32_t row) const override {
    return std::make_unique<PictureRows>(picture_, row);
  }

 private:
  const TBitmap& picture_;
  std::int32_t next_;
};

// The same compression of a width x height picture (both above 0) taken from
// the source a strip at a time, written to the stream as it is made.
JpegCompression WriteJpegFile(std::int32_t width, std::int32_t height, JpegRowSource& rows,
                              TStream& stream);

}  // namespace snaplark
