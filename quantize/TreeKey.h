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

// For each byte of a key (0 lowest), the colour bits its eight key bits
// stand for: key bit i is bit i / 3 of red, green or blue (i % 3 = 0, 1, 2).
constexpr std::array<std::array<TColor32, 256>, 3> MakeUnspread() {
  std::array<std::array<TColor32, 256>, 3> colours{};
  for (std::uint32_t byte = 0; byte < 3; ++byte) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      for (std::uint32_t t = 0; t < 8; ++t) {
        if (((v >> t) & 1u) == 0) continue;
        const std::uint32_t i = 8 * byte + t;
        const std::uint32_t channelShift = 16 - 8 * (i % 3);  // red 16, green 8, blue 0
        colours[byte][v] |= (1u << (i / 3)) << channelShift;
      }
    }
  }
  return colours;
}

inline constexpr std::array<std::array<TColor32, 256>, 3> kUnspread = MakeUnspread();

}  // namespace tree_key_detail

constexpr std::uint32_t TreeKey(TColor32 colour) {
  using tree_key_detail::kSpread;
  return (kSpread[BlueOf(colour)] << 2) | (kSpread[GreenOf(colour)] << 1) | kSpread[RedOf(colour)];
}

// The colour (top byte 0) whose key this is.
constexpr TColor32 ColourOfTreeKey(std::uint32_t key) {
  using tree_key_detail::kUnspread;
  return kUnspread[0][key & 0xFFu] | kUnspread[1][(key >> 8) & 0xFFu] |
         kUnspread[2][(key >> 16) & 0xFFu];
}

static_assert(ColourOfTreeKey(TreeKey(0x00123456u)) == 0x00123456u);
static_assert(ColourOfTreeKey(TreeKey(0x00FF00A5u)) == 0x00FF00A5u);
static_assert(TreeKey(0x00FFFFFFu) == 0xFFFFFFu && TreeKey(0x00000001u) == 4u);

}  // namespace snaplark
