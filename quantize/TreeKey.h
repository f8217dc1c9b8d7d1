#pragma once
#include <array>
#include <cstdint>

#include "imaging/TColor32.h"

namespace snaplark {

// A colour's path down the octree as one 24-bit number: the child index at
// level k (blue bit * 4 + green bit * 2 + red bit) sits in bits 3k..3k+2, so
// level 7 is on top and sorting by key puts colours in tree order, each
// node's colours forming one run.
namespace tree_key_detail {

constexpr std::array<std::uint32_t, 256> MakeSpread() {
  std::array<std::uint32_t, 256> bits{};
  for (std::uint32_t v = 0; v < 256; ++v) {
    for (std::uint32_t k = 0; k < 8; ++k) bits[v] |= ((v >> k) & 1u) << (3 * k);
  }
  return bits;
}

inline constexpr std::array<std::uint32_t, 256> kSpread = MakeSpread();

constexpr std::uint32_t Gather(std::uint32_t key) {
  std::uint32_t v = 0;
  for (std::uint32_t k = 0; k < 8; ++k) v |= ((key >> (3 * k)) & 1u) << k;
  return v;
}

}  // namespace tree_key_detail

constexpr std::uint32_t TreeKey(TColor32 colour) {
  using tree_key_detail::kSpread;
  return (kSpread[BlueOf(colour)] << 2) | (kSpread[GreenOf(colour)] << 1) | kSpread[RedOf(colour)];
}

// The colour (top byte 0) whose key this is.
constexpr TColor32 ColourOfTreeKey(std::uint32_t key) {
  using tree_key_detail::Gather;
  return MakeColor32(Gather(key >> 2), Gather(key >> 1), Gather(key));
}

}  // namespace snaplark
