// Builds a picture large enough to be compressed in two halves and checks
// that the joined file is byte for byte the file of one compression, made
// from a source that can be read only in order.
//
// Input: two bytes of width (1024 to 2047), a byte of height (512 to 767),
// a mode byte, then pixel data. Mode bit 0 repeats the pixel data as raw
// B, G, R bytes; else each byte picks one of four colours given first (flat
// areas: the same few codes over and over, and runs of ones). The data is
// laid out row after row from the split's rows on (mode bit 1) or from the
// top, so that what lies at the join varies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"
#include "saving/JpegWriter.h"
#include "tests/saving/RowsInOrder.h"

using namespace snaplark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::int32_t width = 1024 + ((data[0] | (data[1] << 8)) & 1023);
  const std::int32_t height = 512 + data[2];
  const std::uint8_t mode = data[3];
  const std::uint8_t* pixels = data + 4;
  std::size_t count = size - 4;
  TColor32 colours[4] = {0, 0xFFFFFF, 0x808080, 0x2040C0};
  if ((mode & 1) == 0 && count > 12) {
    for (int c = 0; c < 4; ++c)
      colours[c] = MakeColor32(pixels[3 * c + 2], pixels[3 * c + 1], pixels[3 * c]);
    pixels += 12;
    count -= 12;
  }
  if (count < 3) return 0;

  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(width, height);
  // The data starts near the middle, where the halves meet, or at the top.
  const std::int32_t startRow = (mode & 2) != 0 ? height / 2 - 8 : 0;
  std::size_t at = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    TColor32* line = picture.ScanLine((startRow + row) % height);
    for (std::int32_t x = 0; x < width; ++x) {
      if ((mode & 1) != 0) {
        const std::uint8_t* p = pixels + (at % (count / 3)) * 3;
        line[x] = MakeColor32(p[2], p[1], p[0]);
      } else {
        const std::uint8_t byte = pixels[at % count];
        line[x] = colours[(byte >> ((x & 3) * 2)) & 3];
      }
      ++at;
    }
  }

  TMemoryStream halves;
  const JpegCompression how = WriteJpegFile(picture, halves);
  testing::RowsInOrder rows(picture);
  TMemoryStream whole;
  WriteJpegFile(width, height, rows, whole);
  // Halves of one consistent picture always join.
  if (how != JpegCompression::kInTwo || halves.Bytes() != whole.Bytes()) std::abort();
  return 0;
}
