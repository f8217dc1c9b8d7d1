// Builds a small picture from the input and reduces it: the result must hold
// only palette values (at most 256 colours, top byte 0x02, or 0 for the
// never-set entry), keep its size, and for small pictures equal the
// step-by-step reduction in tests/quantize/LiteralQuantizer.
//
// Input: width byte, height byte, mode byte, then pixel data. Mode bit 0
// chooses raw 4-byte pixels, else one byte per pixel indexing a table of up
// to 16 colours given first (fewer colours, more ties and equal counts).
// Mode bit 1 repeats the picture 5 x 5 times, so large pictures (counted
// with the presence bitmap rather than by sorting) are covered too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "imaging/TBitmap.h"
#include "quantize/OctreePalette.h"
#include "quantize/QuantizeGraphic.h"
#include "tests/quantize/LiteralQuantizer.h"

using namespace snaplark;

namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint32_t Word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{Byte()} << (8 * i);
    return v;
  }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::int32_t width = in.Byte() % 65;
  const std::int32_t height = in.Byte() % 65;
  const std::uint8_t mode = in.Byte();

  std::uint32_t table[16] = {};
  const std::uint32_t tableSize = 1u + (mode >> 4);
  if ((mode & 1) == 0) {
    for (std::uint32_t i = 0; i < tableSize; ++i) table[i] = in.Word();
  }
  TBitmap tile;
  tile.SetSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      tile.ScanLine(y)[x] = (mode & 1) ? in.Word() : table[in.Byte() % tableSize];
    }
  }
  TBitmap picture = tile;
  if (mode & 2) {
    picture.SetSize(5 * width, 5 * height);
    for (std::int32_t y = 0; y < 5 * height; ++y) {
      for (std::int32_t x = 0; x < 5 * width; ++x) {
        picture.ScanLine(y)[x] = tile.ScanLine(y % height)[x % width];
      }
    }
  }
  const std::int32_t fullWidth = picture.Width();
  const std::int32_t fullHeight = picture.Height();
  const TBitmap original = picture;

  const auto palette = BuildOctreePalette(original);
  std::set<TColor32> values;
  for (std::int32_t i = 0; i < 256; ++i) values.insert(palette->Value(i));

  QuantizeGraphic(picture);
  Check(picture.PixelFormat() == TPixelFormat::pf32bit);
  Check(picture.Width() == fullWidth && picture.Height() == fullHeight);
  std::set<TColor32> seen;
  for (std::int32_t y = 0; y < fullHeight; ++y) {
    for (std::int32_t x = 0; x < fullWidth; ++x) {
      const TColor32 c = picture.ScanLine(y)[x];
      Check(values.count(c) == 1);
      Check((c >> 24) == 0x02 || c == 0);
      seen.insert(c);
    }
  }
  Check(seen.size() <= 256);

  if (static_cast<std::int64_t>(fullWidth) * fullHeight <= 1024) {
    TBitmap slow = original;
    literal::QuantizeGraphic(slow);
    Check(slow.Pixels() == picture.Pixels());
  }
  return 0;
}
