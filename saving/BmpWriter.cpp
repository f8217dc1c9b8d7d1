#include "saving/BmpWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// Pixels go to the file as they lie in memory: B, G, R, top byte.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::size_t kStripBytes = 256 * 1024;

void PutU16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of a width x height picture.
void WriteHeaders(std::uint32_t width, std::uint32_t height, TStream& stream) {
  const std::uint64_t imageBytes = std::uint64_t{width} * height * 4;
  // The file size field is 32 bits; a larger file could only be written corrupt.
  if (imageBytes > std::numeric_limits<std::uint32_t>::max() - kPixelOffset)
    throw EInvalidGraphic("Image too large for a bitmap file");

  std::array<std::uint8_t, kPixelOffset> header{};
  std::uint8_t* file = header.data();
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file + 2, kPixelOffset + static_cast<std::uint32_t>(imageBytes));  // bfSize
  PutU32(file + 10, kPixelOffset);                                          // bfOffBits
  std::uint8_t* info = file + kFileHeaderSize;
  PutU32(info + 0, kInfoHeaderSize);                         // biSize
  PutU32(info + 4, width);                                   // biWidth
  PutU32(info + 8, height);                                  // biHeight > 0: bottom-up rows
  PutU16(info + 12, 1);                                      // biPlanes
  PutU16(info + 14, 32);                                     // biBitCount
  PutU32(info + 16, 0);                                      // biCompression = BI_RGB
  PutU32(info + 20, static_cast<std::uint32_t>(imageBytes)); // biSizeImage
  // Resolution, colours used and important colours stay 0.
  stream.WriteBuffer(header.data(), header.size());
}

std::size_t RowsPerStrip(std::size_t rowPixels) {
  return std::max<std::size_t>(1, kStripBytes / (rowPixels * 4));
}

}  // namespace

void WriteBitmapFile(const TBitmap& picture, TStream& stream) {
  if (picture.Empty()) {
    WriteHeaders(static_cast<std::uint32_t>(picture.Width()), static_cast<std::uint32_t>(picture.Height()),
                 stream);
    return;
  }
  // The whole picture is one band: its rows go out in strips, bottom row first.
  BitmapBandWriter writer(picture.Width(), picture.Height(), stream);
  writer.WriteBand(picture.Height(), picture.ScanLine(0));
}

BitmapBandWriter::BitmapBandWriter(std::int32_t width, std::int32_t height, TStream& stream)
    : stream_(stream),
      rowPixels_(static_cast<std::size_t>(width)),
      rowsLeft_(height),
      rowsPerStrip_(RowsPerStrip(rowPixels_)),
      strip_(new TColor32[rowsPerStrip_ * rowPixels_]) {
  WriteHeaders(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), stream);
}

void BitmapBandWriter::WriteBand(std::int32_t rows, const TColor32* pixels) {
  if (rows > rowsLeft_) throw EInvalidGraphic("More rows than the bitmap file has");
  rowsLeft_ -= rows;
  for (std::int32_t row = rows - 1; row >= 0; --row) {
    const TColor32* source = pixels + static_cast<std::size_t>(row) * rowPixels_;
    TColor32* target = strip_.get() + filled_ * rowPixels_;
    for (std::size_t x = 0; x < rowPixels_; ++x) target[x] = source[x] & 0x00FFFFFFu;
    if (++filled_ == rowsPerStrip_ || (rowsLeft_ == 0 && row == 0)) {
      stream_.WriteBuffer(strip_.get(), filled_ * rowPixels_ * sizeof(TColor32));
      filled_ = 0;
    }
  }
}

}  // namespace snaplark
