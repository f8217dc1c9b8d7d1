#pragma once
#include <cstdint>

#include "gif/TGIFColorMap.h"
#include "imaging/TColor32.h"

namespace snaplark {

// Finds the colour map index of a pixel colour during an import, adding the
// colour to the map on its first appearance. An exact hash over the colours
// in the map (at most 256 in 1,024 slots), so the answer is always the
// colour's index in the map and the map's order is the order of first
// appearance; the 257th distinct colour makes the map's Add raise
// "Color table overflow" at the pixel that brings it.
class TColorIndex {
 public:
  explicit TColorIndex(TGIFColorMap& map) : FMap(map) {
    for (auto& key : FKeys) key = EmptyKey;
  }

  // The index of the pixel's blue, green and red bytes; the top byte is ignored.
  std::uint8_t IndexOf(TColor32 pixel) {
    const std::uint32_t key = pixel & 0xFFFFFFu;
    std::uint32_t slot = (key * 0x9E3779B1u) >> (32 - SlotBits);
    for (;;) {
      if (FKeys[slot] == key) return FIndices[slot];
      if (FKeys[slot] == EmptyKey) return AddColor(slot, key);
      slot = (slot + 1) & (SlotCount - 1);
    }
  }

 private:
  static constexpr std::uint32_t SlotBits = 10;
  static constexpr std::uint32_t SlotCount = 1u << SlotBits;
  static constexpr std::uint32_t EmptyKey = 0xFFFFFFFFu;  // no 24-bit colour

  std::uint8_t AddColor(std::uint32_t slot, std::uint32_t key) {
    const std::int32_t index =
        FMap.Add(TGIFColorMap::MakeColor(RedOf(key), GreenOf(key), BlueOf(key)));
    FKeys[slot] = key;
    FIndices[slot] = static_cast<std::uint8_t>(index);
    return FIndices[slot];
  }

  TGIFColorMap& FMap;
  std::uint32_t FKeys[SlotCount];
  std::uint8_t FIndices[SlotCount] = {};
};

}  // namespace snaplark
