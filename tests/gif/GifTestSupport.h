#pragma once
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "gif/TGIFImage.h"
#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark::test {

// A 32-bit picture of width x height with the given pixels, row by row.
inline TBitmap MakePicture(std::int32_t width, std::int32_t height,
                           const std::vector<TColor32>& pixels) {
  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf32bit);
  picture.SetSize(width, height);
  std::size_t i = 0;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) picture.ScanLine(y)[x] = pixels.at(i++);
  return picture;
}

// A picture whose pixels cycle through `colors` distinct colours, in order.
inline TBitmap MakeColorRamp(std::int32_t width, std::int32_t height, int colors) {
  std::vector<TColor32> pixels;
  for (std::int32_t i = 0; i < width * height; ++i) {
    const auto n = static_cast<std::uint32_t>(i % colors);
    pixels.push_back(MakeColor32(n & 0xFF, n >> 8, (n * 7) & 0xFF));
  }
  return MakePicture(width, height, pixels);
}

// Random indices below `colors`.
inline std::vector<std::uint8_t> RandomIndices(std::size_t count, int colors, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> pick(0, colors - 1);
  std::vector<std::uint8_t> indices(count);
  for (auto& index : indices) index = static_cast<std::uint8_t>(pick(random));
  return indices;
}

// A picture of random pixels from `colors` distinct colours.
inline TBitmap MakeNoisePicture(std::int32_t width, std::int32_t height, int colors, std::uint32_t seed) {
  const auto indices = RandomIndices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colors, seed);
  std::vector<TColor32> pixels;
  pixels.reserve(indices.size());
  for (std::uint8_t i : indices) pixels.push_back(MakeColor32(i, 255u - i, (i * 7u) & 0xFF));
  return MakePicture(width, height, pixels);
}

// The whole GIF file of the picture, imported with rmNone.
inline std::vector<std::uint8_t> GifBytesOf(const TBitmap& picture) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(picture);
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}

inline std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// A stream that takes at most `capacity` bytes in all, then takes fewer than given.
class ShortStream : public TStream {
 public:
  explicit ShortStream(std::size_t capacity) : capacity_(capacity) {}
  std::size_t Write(const void* buffer, std::size_t count) override {
    const std::size_t take = std::min(count, capacity_ - bytes_.size());
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), p, p + take);
    return take;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::size_t capacity_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace snaplark::test
