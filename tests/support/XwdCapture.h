#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace snaplark::testing {

// A picture taken by an independent tool, pixels as 0x00RRGGBB.
struct ScreenShot {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Runs `xwd -root -silent` on the current DISPLAY and decodes its output
// (ZPixmap, 24 or 32 bits per pixel, either byte order). Raises
// std::runtime_error when xwd fails or writes something else.
ScreenShot XwdRootCapture();

// Decodes an XWD file image held in memory (exposed for its own tests).
ScreenShot DecodeXwd(const std::vector<std::uint8_t>& bytes);

}  // namespace snaplark::testing
