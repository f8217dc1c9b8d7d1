#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/TColor32.h"
#include "quantize/Palette.h"

namespace snaplark {

// A fast, exact stand-in for Palette::NearestColor over a palette that does not
// change while it is in use (one remapping pass). It answers what the palette
// would answer for a colour with a top byte of 0: the remembered answer if the
// palette's cache holds one, else the entry nearest under squared distance with
// the lowest index winning a tie (never-set entries act as black, value 0).
//
// How: entries with equal components are reduced to the lowest index (only it
// can ever win). The colour cube is cut into cells of 8 x 8 x 8; a cell's
// candidate list, built on first use, holds every entry whose distance to the
// cell's nearest corner is at most the smallest "farthest-corner" distance of
// any entry, which contains the nearest entry and every tie for any point of
// the cell. A small direct-mapped cache in front catches repeated colours.
//
// All memory is taken in the constructor, so Find cannot fail.
class NearestColorSearch {
 public:
  explicit NearestColorSearch(const Palette& palette);

  // colour: blue | green << 8 | red << 16, top byte 0.
  TColor32 Find(TColor32 colour) {
    CacheSlot& slot = cache_[CacheIndex(colour)];
    if (slot.key == colour) return slot.value;
    const TColor32 answer = Search(colour);
    slot.key = colour;
    slot.value = answer;
    return answer;
  }

 private:
  struct Entry {
    std::int32_t blue;
    std::int32_t green;
    std::int32_t red;
    TColor32 value;
  };
  struct CacheSlot {
    TColor32 key;
    TColor32 value;
  };

  static constexpr int kCellShift = 3;  // cell edge 8
  static constexpr int kCellsPerAxis = 256 >> kCellShift;
  static constexpr int kCellCount = kCellsPerAxis * kCellsPerAxis * kCellsPerAxis;
  static constexpr int kCacheBits = 14;
  static constexpr std::size_t kMaxCellEntries = 4096;

  static std::size_t CacheIndex(TColor32 colour) {
    return static_cast<std::size_t>((colour * 2654435761u) >> (32 - kCacheBits));
  }

  TColor32 Search(TColor32 colour);
  TColor32 SearchCell(TColor32 colour);
  void BuildCell(std::size_t cell, std::int32_t blue, std::int32_t green, std::int32_t red);
  TColor32 SearchAll(TColor32 colour) const;

  std::vector<Entry> entries_;  // distinct components, in index order
  bool useCells_ = false;
  std::vector<std::uint32_t> cellStart_;   // offset into candidates_
  std::vector<std::uint16_t> cellLength_;  // 0: not built yet
  std::vector<std::uint16_t> candidates_;  // ordinals into entries_, ascending per cell
  std::vector<std::pair<TColor32, TColor32>> remembered_;  // cache answers that differ, sorted
  std::vector<CacheSlot> cache_;
};

}  // namespace snaplark
