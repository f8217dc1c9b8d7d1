/*
 * Runs xwd on the root window, collects its output up to end of file and turns it into 0x00RRGGBB
 * pixels. Decoding goes by the header's own account of the layout: row length, byte order, bytes
 * per pixel and channel masks.
 */
#include "tests/support/XwdCapture.h"

#include <unistd.h>

#include <cerrno>

#include <stdexcept>

#include "tests/support/Subprocess.h"

namespace snaplark::testing {

namespace {

// Most significant byte first: 00 00 00 07 gives 7. The caller must make sure that four bytes
// exist from `at` on.
std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Counts the zero bits below the mask: 0xff0000 gives 16. A zero mask gives 0, where the loop
// would otherwise never end.
int ShiftOf(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

ScreenShot DecodeXwd(const std::vector<std::uint8_t>& bytes) {
  // The header: 25 big-endian 32-bit fields.
  if (bytes.size() < 100) throw std::runtime_error("xwd: short header");
  auto field = [&](int i) { return Big32(bytes, static_cast<std::size_t>(i) * 4); };
  const std::uint32_t headerSize = field(0), version = field(1), format = field(2);
  const std::uint32_t width = field(4), height = field(5), byteOrder = field(7);
  const std::uint32_t bitsPerPixel = field(11), bytesPerLine = field(12);
  const std::uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
  const std::uint32_t colors = field(19);
  if (version != 7 || format != 2 /* ZPixmap */) throw std::runtime_error("xwd: not a ZPixmap");
  if (bitsPerPixel != 32 && bitsPerPixel != 24) throw std::runtime_error("xwd: unsupported depth");
  // The pixels follow the header and a colour table of 12 bytes per entry: a header of 100 bytes
  // with 256 colours puts them at 3172.
  const std::size_t data = std::size_t{headerSize} + std::size_t{colors} * 12;
  if (bytes.size() < data + std::size_t{bytesPerLine} * height) {
    throw std::runtime_error("xwd: short image data");
  }
  ScreenShot shot;
  shot.width = static_cast<std::int32_t>(width);
  shot.height = static_cast<std::int32_t>(height);
  shot.pixels.resize(std::size_t{width} * height);
  const std::size_t step = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are bytesPerLine apart, not width * step, because they may end in padding.
    const std::uint8_t* row = bytes.data() + data + std::size_t{y} * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * step;
      std::uint32_t v = 0;
      for (std::size_t k = 0; k < step; ++k) {
        // The bytes 10 20 30 00 (hex) make 0x00302010 when LSBFirst and 0x10203000 otherwise.
        const std::size_t shift = byteOrder == 0 ? k : step - 1 - k;  // 0 = LSBFirst
        v |= std::uint32_t{p[k]} << (8 * shift);
      }
      // Shifting each channel down by its mask's position makes the result independent of the
      // server's channel order. The packing expects masks of at most 8 bits.
      const std::uint32_t r = (v & redMask) >> ShiftOf(redMask);
      const std::uint32_t g = (v & greenMask) >> ShiftOf(greenMask);
      const std::uint32_t b = (v & blueMask) >> ShiftOf(blueMask);
      shot.pixels[std::size_t{y} * width + x] = (r << 16) | (g << 8) | b;
    }
  }
  return shot;
}

ScreenShot XwdRootCapture() {
  Subprocess::Options o;
  o.pipeStdout = true;
  Subprocess xwd({"xwd", "-root", "-silent"}, o);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = read(xwd.StdoutFd(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("xwd: read failed");
    // Zero means that xwd has closed its output. If it failed without writing, the empty buffer is
    // rejected by DecodeXwd's header check.
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return DecodeXwd(bytes);
}

}  // namespace snaplark::testing
