#pragma once
#include <cstdint>

namespace snaplark {

// A 32-bit pixel: blue in the low byte, then green, red and a top byte.
using TColor32 = std::uint32_t;

constexpr std::uint8_t BlueOf(TColor32 c) { return static_cast<std::uint8_t>(c & 0xFFu); }
constexpr std::uint8_t GreenOf(TColor32 c) { return static_cast<std::uint8_t>((c >> 8) & 0xFFu); }
constexpr std::uint8_t RedOf(TColor32 c) { return static_cast<std::uint8_t>((c >> 16) & 0xFFu); }
constexpr std::uint8_t TopByteOf(TColor32 c) { return static_cast<std::uint8_t>(c >> 24); }

constexpr TColor32 MakeColor32(std::uint32_t blue, std::uint32_t green, std::uint32_t red,
                               std::uint32_t top = 0) {
  return (blue & 0xFFu) | ((green & 0xFFu) << 8) | ((red & 0xFFu) << 16) | ((top & 0xFFu) << 24);
}

}  // namespace snaplark
