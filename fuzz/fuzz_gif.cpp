// Import + LZW + file layout of the GIF encoder, read back by giflib.
// Input: byte 0 picks the palette size (1..256), byte 1 the width (1..256),
// the rest are palette positions, one per pixel (a last partial row is
// dropped). The decoded pixels must equal the picture's colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include "GiflibDecode.h"
#include "gif/TGIFImage.h"
#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

using namespace snaplark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int colors = data[0] + 1;
  const int width = data[1] + 1;
  const std::size_t pixels = size - 2;
  const int height = static_cast<int>(pixels / static_cast<std::size_t>(width));
  if (height == 0) return 0;

  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf32bit);
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t byte = data[2 + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)];
      const auto i = static_cast<std::uint32_t>(byte % colors);
      // Distinct colours per position; the top byte varies and must not matter.
      picture.ScanLine(y)[x] = MakeColor32(i, (i * 37u) & 0xFF, (i * 101u) & 0xFF, byte);
    }
  }

  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(picture);
  TMemoryStream stream;
  image.SaveToStream(stream);

  const test::DecodedGif gif = test::DecodeWithGiflib(stream.Bytes());
  if (!gif.ok || gif.width != width || gif.height != height) {
    std::fprintf(stderr, "giflib: %s (%dx%d)\n", gif.error.c_str(), gif.width, gif.height);
    std::abort();
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (gif.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] !=
          (picture.ScanLine(y)[x] & 0xFFFFFFu)) {
        std::fprintf(stderr, "pixel %d,%d differs\n", x, y);
        std::abort();
      }
  return 0;
}
