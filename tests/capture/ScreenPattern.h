#pragma once
// A fake desktop screen whose pixel at (x, y) tells its own coordinates, so a
// copied picture shows where each of its pixels came from.
#include <cstdint>

#include "platform/fake/FakePlatform.h"

namespace snaplark::testing {

// Unique for screens up to 65536 x 256 pixels (the copy keeps 24 bits).
inline TColor32 ScreenPixel(std::int32_t x, std::int32_t y) {
  return static_cast<TColor32>(((static_cast<std::uint32_t>(y) & 0xFFu) << 16) |
                               (static_cast<std::uint32_t>(x) & 0xFFFFu));
}

inline void PaintCoordinatePattern(FakePlatform& desktop) {
  PixelBuffer& screen = desktop.Screen();
  for (std::int32_t y = 0; y < screen.Height(); ++y) {
    for (std::int32_t x = 0; x < screen.Width(); ++x) screen.SetPixel(x, y, ScreenPixel(x, y));
  }
}

}  // namespace snaplark::testing
