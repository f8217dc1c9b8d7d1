#pragma once
#include <cstdint>

namespace snaplark::testing {

// The known picture the test client paints into a `pattern=1` window: every
// pixel differs from its neighbours in all three channels, so an offset, a
// swapped channel or a mirrored row shows at once. 0x00RRGGBB.
constexpr std::uint32_t PatternPixel(std::int32_t x, std::int32_t y) {
  const auto ux = static_cast<std::uint32_t>(x);
  const auto uy = static_cast<std::uint32_t>(y);
  const std::uint32_t red = (ux * 7u + uy * 3u) & 0xFFu;
  const std::uint32_t green = (ux * 5u + uy * 11u + 64u) & 0xFFu;
  const std::uint32_t blue = ((ux ^ uy) * 13u + 128u) & 0xFFu;
  return (red << 16) | (green << 8) | blue;
}

}  // namespace snaplark::testing
