#include "quantize/NearestColorSearch.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace snaplark {

namespace {

std::int32_t Square(std::int32_t v) { return v * v; }

// Distance along one axis from value e to the nearest point of lo..hi.
std::int32_t AxisNear(std::int32_t e, std::int32_t lo, std::int32_t hi) {
  return std::max(lo - e, 0) + std::max(e - hi, 0);
}

// Distance along one axis from value e to the farthest point of lo..hi.
std::int32_t AxisFar(std::int32_t e, std::int32_t lo, std::int32_t hi) {
  return std::max(e - lo, hi - e);
}

}  // namespace

NearestColorSearch::NearestColorSearch(const Palette& palette) {
  const std::int32_t count = palette.EntryCount();
  if (count == 0) {
    entries_.push_back({0, 0, 0, 0});  // an empty table answers black, value 0
  } else {
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      const std::uint32_t components = palette.Value(i) & 0xFFFFFFu;
      if (!seen.insert(components).second) continue;  // a lower index holds these components
      entries_.push_back({palette.Blue(i), palette.Green(i), palette.Red(i), palette.Value(i)});
    }
  }

  // Answers the palette already remembers for colours of top byte 0 stay its
  // answers; only those that differ from a fresh search need keeping here.
  for (const auto& [key, value] : palette.Cache()) {
    if ((key >> 24) == 0 && value != SearchAll(key)) remembered_.emplace_back(key, value);
  }
  std::sort(remembered_.begin(), remembered_.end());

  // Cells pay off for palettes of GIF size; a huge table falls back to the plain search.
  useCells_ = entries_.size() <= kMaxCellEntries;
  if (useCells_) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      all_.push_back({static_cast<std::int16_t>(e.blue), static_cast<std::int16_t>(e.green),
                      static_cast<std::int16_t>(e.red), static_cast<std::uint16_t>(i)});
    }
    const std::size_t blocks = std::size_t{1} << (3 * (8 - kBlockShift));
    const std::size_t cells = std::size_t{1} << (3 * (8 - kCellShift));
    blocks_.resize(blocks);
    cells_.resize(cells);
    // Room for the worst case up front; pages that are never written cost nothing.
    blockCandidates_.reserve(blocks * entries_.size());
    cellCandidates_.reserve(cells * entries_.size());
  }
  cache_.assign(std::size_t{1} << kCacheBits, CacheSlot{0xFFFFFFFFu, 0});
}

std::size_t NearestColorSearch::RegionIndex(std::int32_t blue, std::int32_t green,
                                            std::int32_t red, int shift) {
  const int bits = 8 - shift;
  return static_cast<std::size_t>((((red >> shift) << bits | (green >> shift)) << bits) |
                                  (blue >> shift));
}

TColor32 NearestColorSearch::Search(TColor32 colour) {
  if (!remembered_.empty()) {
    const auto it = std::lower_bound(remembered_.begin(), remembered_.end(),
                                     std::make_pair(colour, TColor32{0}));
    if (it != remembered_.end() && it->first == colour) return it->second;
  }
  return useCells_ ? SearchCell(colour) : SearchAll(colour);
}

TColor32 NearestColorSearch::SearchAll(TColor32 colour) const {
  const std::int32_t qb = BlueOf(colour);
  const std::int32_t qg = GreenOf(colour);
  const std::int32_t qr = RedOf(colour);
  const Entry* best = &entries_[0];
  std::int32_t minimum = std::numeric_limits<std::int32_t>::max();
  for (const Entry& e : entries_) {
    const std::int32_t d = Square(e.blue - qb) + Square(e.green - qg) + Square(e.red - qr);
    if (d < minimum) {
      minimum = d;
      best = &e;
    }
  }
  return best->value;
}

TColor32 NearestColorSearch::SearchCell(TColor32 colour) {
  const std::int32_t qb = BlueOf(colour);
  const std::int32_t qg = GreenOf(colour);
  const std::int32_t qr = RedOf(colour);
  Region& cell = cells_[RegionIndex(qb, qg, qr, kCellShift)];
  if (cell.length == 0) {
    Region& block = blocks_[RegionIndex(qb, qg, qr, kBlockShift)];
    if (block.length == 0) {
      BuildRegion(block, all_.data(), all_.size(), blockCandidates_, qb, qg, qr, kBlockShift);
    }
    BuildRegion(cell, blockCandidates_.data() + block.start, block.length, cellCandidates_, qb,
                qg, qr, kCellShift);
  }
  const Candidate* list = cellCandidates_.data() + cell.start;
  const Candidate* end = list + cell.length;
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  for (; list != end; ++list) {
    const std::int32_t d =
        Square(list->blue - qb) + Square(list->green - qg) + Square(list->red - qr);
    best = std::min(best, (d << kOrdinalBits) | list->ordinal);
  }
  return entries_[static_cast<std::size_t>(best & ((1 << kOrdinalBits) - 1))].value;
}

void NearestColorSearch::BuildRegion(Region& region, const Candidate* from, std::size_t fromCount,
                                     std::vector<Candidate>& into, std::int32_t blue,
                                     std::int32_t green, std::int32_t red, int shift) {
  const std::int32_t mask = ~((1 << shift) - 1);
  const std::int32_t edge = (1 << shift) - 1;
  const std::int32_t b0 = blue & mask, g0 = green & mask, r0 = red & mask;
  const std::int32_t b1 = b0 + edge, g1 = g0 + edge, r1 = r0 + edge;

  std::int32_t bound = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < fromCount; ++i) {
    const Candidate& e = from[i];
    bound = std::min(bound, Square(AxisFar(e.blue, b0, b1)) + Square(AxisFar(e.green, g0, g1)) +
                                Square(AxisFar(e.red, r0, r1)));
  }
  region.start = static_cast<std::uint32_t>(into.size());
  for (std::size_t i = 0; i < fromCount; ++i) {
    const Candidate& e = from[i];
    const std::int32_t near = Square(AxisNear(e.blue, b0, b1)) +
                              Square(AxisNear(e.green, g0, g1)) + Square(AxisNear(e.red, r0, r1));
    if (near <= bound) into.push_back(e);
  }
  region.length = static_cast<std::uint32_t>(into.size()) - region.start;
}

}  // namespace snaplark
