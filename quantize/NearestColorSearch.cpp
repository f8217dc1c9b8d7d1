/*
 * Reduces a palette to its distinct colours and answers nearest-colour lookups, building the
 * candidate lists for a part of the colour cube when a colour first lands there. Search tries the
 * remembered answers first, then scans the whole table or goes through SearchCell. BuildCell
 * narrows the list that EnsureBlock made; both use ChooseCandidates, which leaves its result in
 * scratch_ to be copied out before the next choice overwrites it. Lookups write to scratch_, the
 * pools and the last-cell fields, so one object must not serve two threads at once.
 */
#include "quantize/NearestColorSearch.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "imaging/ProcessorFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
// Keeps the block and cell builders as real calls, so that flatten does not copy them into the
// SSE4.1 search.
#define SNAPLARK_NOT_INLINED __attribute__((noinline))
#else
#define SNAPLARK_NOT_INLINED
#endif

namespace snaplark {

namespace {

std::int32_t Square(std::int32_t v) { return v * v; }

// Distance along one axis from value e to the nearest point of lo..hi.
std::int32_t AxisNear(std::int32_t e, std::int32_t lo, std::int32_t hi) {
  // At most one term is positive, and inside the range both are 0: value 20 against 32..39 gives
  // 12 + 0.
  return std::max(lo - e, 0) + std::max(e - hi, 0);
}

// Distance along one axis from value e to the farthest point of lo..hi.
std::int32_t AxisFar(std::int32_t e, std::int32_t lo, std::int32_t hi) {
  // The farthest point is an end of the range: value 34 against 32..39 gives max(2, 5) = 5.
  return std::max(e - lo, hi - e);
}

std::size_t QuadsFor(std::size_t candidates) { return (candidates + 3) / 4; }

// The nearest in a cell's line, in plain C++.
struct PlainLine {
  static std::size_t InLine(const CellLine& line, std::int32_t blue, std::int32_t green,
                            std::int32_t red) {
    return NearestInLine(line, blue, green, red);
  }
};

// The searches' per-lane minimum of packed keys (all non-negative): three
// instructions with SSE2, one with SSE4.1; and the nearest in a cell's line.
#if defined(__SSE2__)
struct Sse2Lanes : PlainLine {
  static __m128i Lower(__m128i p, __m128i q) {
    // The mask is all ones in lanes where p is smaller, so the OR joins p from those lanes with q
    // from the rest.
    const __m128i less = _mm_cmplt_epi32(p, q);
    return _mm_or_si128(_mm_and_si128(less, p), _mm_andnot_si128(less, q));
  }
};
#if defined(SNAPLARK_HAS_SSE41_LINES)
struct Sse41Lanes {
  __attribute__((target("sse4.1"))) static __m128i Lower(__m128i p, __m128i q) {
    return _mm_min_epi32(p, q);
  }
  __attribute__((target("sse4.1"))) static std::size_t InLine(const CellLine& line,
                                                               std::int32_t blue,
                                                               std::int32_t green,
                                                               std::int32_t red) {
    return NearestInLineSse41(line, blue, green, red);
  }
};
#endif
#else
struct Sse2Lanes : PlainLine {};
#endif

}  // namespace

NearestColorSearch::NearestColorSearch(const Palette& palette, std::size_t cellPoolQuads,
                                       SearchCode code, LargeBlockUse linesUse) {
  const std::int32_t count = palette.EntryCount();
  if (count == 0) {
    entries_.push_back({0, 0, 0, 0});  // an empty table answers black, value 0
  } else {
    std::unordered_set<std::uint32_t> seen;
    seen.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      // The top byte is left out of the comparison, so a set black (0x02000000) and a never-set
      // entry (0) count as duplicates, and the one with the lower index supplies the value.
      const std::uint32_t components = palette.Value(i) & 0xFFFFFFu;
      if (!seen.insert(components).second) continue;  // a lower index holds these components
      entries_.push_back({palette.Blue(i), palette.Green(i), palette.Red(i), palette.Value(i)});
    }
  }

  // Answers the palette already remembers for colours of top byte 0 stay its
  // answers; only those that differ from a fresh search need keeping here.
  for (const auto& [key, value] : palette.Cache()) {
    // This has to follow the filling of entries_, which SearchAll scans; the cells are not set up
    // yet, so Search could not be used here.
    if ((key >> 24) == 0 && value != SearchAll(key)) remembered_.emplace_back(key, value);
  }
  std::sort(remembered_.begin(), remembered_.end());

  // Cells pay off for palettes of GIF size; a huge table falls back to the plain search.
  useCells_ = entries_.size() <= kMaxCellEntries;
  // Past 4096 entries an ordinal would no longer fit in the low 12 bits of a packed key.
  if (useCells_) {
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) allOrdinals_.push_back(static_cast<std::uint16_t>(i));
    // Three bits per axis make 512 blocks; five bits per axis make 32768 cells.
    const std::size_t blocks = std::size_t{1} << (3 * (8 - kBlockShift));
    const std::size_t cells = std::size_t{1} << (3 * (8 - kCellShift));
    blocks_.resize(blocks);
    blockLists_.resize(blocks);
    cells_.resize(cells);
    // A line stores its ordinals as bytes, so 255 is the highest it can hold.
    useLines_ = n <= 256;
    if (useLines_) {
      cellKinds_.assign(cells, kUnbuilt);
      lines_ = LargeArray<CellLine>(cells, linesUse);
    }
    // Every block may list every entry; cells share a fixed pool.
    blockOrdinals_.reserve(blocks * n);
    // Each block is appended once, so this reserve is never outgrown. That matters beyond
    // allocation: lastQuads_ points into the pools, and a reallocation would leave it dangling.
    blockQuads_.reserve(blocks * QuadsFor(n));
    cellQuads_.reserve(cellPoolQuads);
    scratch_.reserve(n);
  }
  // The key of an empty slot has a non-zero top byte, so no valid colour can match it by accident.
  cache_.assign(std::size_t{1} << kCacheBits, CacheSlot{0xFFFFFFFFu, 0});
#if defined(SNAPLARK_HAS_SSE41_LINES)
  useSse41_ = code == SearchCode::kBest && ProcessorHas(ProcessorFeature::kSse41);
#else
  static_cast<void>(code);
#endif
}

TColor32 NearestColorSearch::Search(TColor32 colour) {
  if (!remembered_.empty()) {
    // Paired with value 0, the colour sorts no later than its own stored pair, so lower_bound
    // lands on that pair if there is one.
    const auto it = std::lower_bound(remembered_.begin(), remembered_.end(),
                                     std::make_pair(colour, TColor32{0}));
    if (it != remembered_.end() && it->first == colour) return it->second;
  }
  if (!useCells_) return SearchAll(colour);
  return useSse41_ ? SearchCellSse41(colour) : SearchCellPortable(colour);
}

TColor32 NearestColorSearch::SearchCellPortable(TColor32 colour) {
  return SearchCell<Sse2Lanes>(colour);
}

#if defined(SNAPLARK_HAS_SSE41_LINES)
// flatten puts the search's body, and the Sse41Lanes functions in it, into
// this one SSE4.1 function; building a cell stays a call.
SNAPLARK_SSE41_ENTRY TColor32 NearestColorSearch::SearchCellSse41(TColor32 colour) {
  return SearchCell<Sse41Lanes>(colour);
}
#else
TColor32 NearestColorSearch::SearchCellSse41(TColor32 colour) { return SearchCellPortable(colour); }
#endif

TColor32 NearestColorSearch::SearchAll(TColor32 colour) const {
  const std::int32_t qb = BlueOf(colour);
  const std::int32_t qg = GreenOf(colour);
  const std::int32_t qr = RedOf(colour);
  const Entry* best = &entries_[0];
  std::int32_t minimum = std::numeric_limits<std::int32_t>::max();
  for (const Entry& e : entries_) {
    const std::int32_t d = Square(e.blue - qb) + Square(e.green - qg) + Square(e.red - qr);
    // Strictly less, so on a tie the earlier entry, which has the lower palette index, stays.
    if (d < minimum) {
      minimum = d;
      best = &e;
    }
  }
  return best->value;
}

SNAPLARK_NOT_INLINED std::size_t NearestColorSearch::EnsureBlock(std::int32_t blue, std::int32_t green,
                                            std::int32_t red) {
  const std::size_t index = RegionIndex(blue, green, red, kBlockShift);
  // A count of 0 can stand for "not built" because a built list is never empty: the entry that
  // sets the bound in ChooseCandidates also passes it.
  if (blocks_[index].count == 0) {
    ChooseCandidates(allOrdinals_.data(), allOrdinals_.size(), blue, green, red, kBlockShift);
    blockLists_[index] = {static_cast<std::uint32_t>(blockOrdinals_.size()),
                          static_cast<std::uint32_t>(scratch_.size())};
    blockOrdinals_.insert(blockOrdinals_.end(), scratch_.begin(), scratch_.end());
    blocks_[index] = AppendQuads(blockQuads_);
  }
  return index;
}

SNAPLARK_NOT_INLINED void NearestColorSearch::BuildCell(std::size_t index, std::int32_t blue, std::int32_t green,
                                   std::int32_t red) {
  // EnsureBlock may overwrite scratch_, so it runs before the cell's own choice. The list passed
  // on lies in blockOrdinals_, which that choice does not touch.
  const Region list = blockLists_[EnsureBlock(blue, green, red)];
  ChooseCandidates(blockOrdinals_.data() + list.start, list.count, blue, green, red, kCellShift);
  if (useLines_ && scratch_.size() <= CellLine::kCandidates) {
    CellLine& line = lines_[index];
    for (std::size_t i = 0; i < CellLine::kCandidates; ++i) {
      // Spare places repeat the last candidate: with 3 candidates, places 3 to 15 all hold the
      // third, so whichever place wins names a real entry.
      const std::uint16_t ordinal = scratch_[std::min(i, scratch_.size() - 1)];
      const Entry& e = entries_[ordinal];
      line.blue[i] = static_cast<std::uint8_t>(e.blue);
      line.green[i] = static_cast<std::uint8_t>(e.green);
      line.red[i] = static_cast<std::uint8_t>(e.red);
      line.ordinal[i] = static_cast<std::uint8_t>(ordinal);
    }
    // Set once the line is filled, since the searches read the line as soon as they see this kind.
    cellKinds_[index] = kInLine;
    return;
  }
  Region& cell = cells_[index];
  // Staying within the reserved capacity means push_back never reallocates, which keeps lastQuads_
  // valid and lookups free of allocation.
  if (cellQuads_.size() + QuadsFor(scratch_.size()) <= cellQuads_.capacity()) {
    cell = AppendQuads(cellQuads_);
  } else {
    // The 1 only marks the cell as built; SearchCell takes the real count from the block.
    cell = {kUseBlock, 1};
  }
  if (useLines_) cellKinds_[index] = kInPool;
}

template <typename Lanes>
TColor32 NearestColorSearch::SearchCell(TColor32 colour) {
  const std::int32_t qb = BlueOf(colour);
  const std::int32_t qg = GreenOf(colour);
  const std::int32_t qr = RedOf(colour);
  const std::size_t index = RegionIndex(qb, qg, qr, kCellShift);
  if (useLines_) {
    if (cellKinds_[index] == kUnbuilt) BuildCell(index, qb, qg, qr);
    if (cellKinds_[index] == kInLine) {
      const CellLine& line = lines_[index];
      return entries_[line.ordinal[Lanes::InLine(line, qb, qg, qr)]].value;
    }
  }
  // Neighbouring pixels mostly fall in the same cell; its list is at hand.
  if (index != lastCell_) {
    const Region& cell = cells_[index];
    // With lines in use the cell was already built above, so this builds only when there are no
    // lines.
    if (cell.count == 0) BuildCell(index, qb, qg, qr);
    if (cell.start == kUseBlock) {
      const Region& block = blocks_[EnsureBlock(qb, qg, qr)];
      lastQuads_ = blockQuads_.data() + block.start;
      lastCount_ = block.count;
    } else {
      lastQuads_ = cellQuads_.data() + cell.start;
      lastCount_ = cell.count;
    }
    lastCell_ = index;
  }
  return SearchQuads<Lanes>(lastQuads_, lastCount_, qb, qg, qr);
}

template <typename Lanes>
TColor32 NearestColorSearch::SearchQuads(const Quad* quads, std::uint32_t count,
                                         std::int32_t blue, std::int32_t green,
                                         std::int32_t red) const {
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
#if defined(__SSE2__)
  // Per lane: (b - qb)^2 + (g - qg)^2 and (r - qr)^2 + 0 by multiply-add of
  // 16-bit differences, then the packed (distance, ordinal) minimum.
  const __m128i queryBlueGreen = _mm_set1_epi32(blue | (green << 16));
  const __m128i queryRed = _mm_set1_epi32(red);
  __m128i lowest = _mm_set1_epi32(best);
  for (const Quad* q = quads; q != quads + count; ++q) {
    const __m128i bg = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(q->blueGreen)),
                                     queryBlueGreen);
    const __m128i r = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(q->red)),
                                    queryRed);
    const __m128i d = _mm_add_epi32(_mm_madd_epi16(bg, bg), _mm_madd_epi16(r, r));
    // The largest key stays positive as a signed int: 195075 << 12 is 799027200, below 2^31, and
    // the ordinal fills only the 12 cleared bits.
    const __m128i key = _mm_or_si128(_mm_slli_epi32(d, kOrdinalBits),
                                     _mm_load_si128(reinterpret_cast<const __m128i*>(q->ordinal)));
    lowest = Lanes::Lower(key, lowest);
  }
  // Swapping halves and then neighbours brings the minimum of all four lanes into lane 0, which is
  // read below.
  lowest = Lanes::Lower(lowest, _mm_shuffle_epi32(lowest, _MM_SHUFFLE(1, 0, 3, 2)));
  lowest = Lanes::Lower(lowest, _mm_shuffle_epi32(lowest, _MM_SHUFFLE(2, 3, 0, 1)));
  best = _mm_cvtsi128_si32(lowest);
#else
  for (const Quad* q = quads; q != quads + count; ++q) {
    for (int lane = 0; lane < 4; ++lane) {
      const std::int32_t d = Square(q->blueGreen[2 * lane] - blue) +
                             Square(q->blueGreen[2 * lane + 1] - green) +
                             Square(q->red[2 * lane] - red);
      best = std::min(best, (d << kOrdinalBits) | q->ordinal[lane]);
    }
  }
#endif
  // Distance 5 with ordinal 7 packs to 20487, and the mask brings back 7.
  return entries_[static_cast<std::size_t>(best & ((1 << kOrdinalBits) - 1))].value;
}

void NearestColorSearch::ChooseCandidates(const std::uint16_t* from, std::size_t fromCount,
                                          std::int32_t blue, std::int32_t green,
                                          std::int32_t red, int shift) {
  // With shift 3, blue 37 gives b0 = 32 and b1 = 39.
  const std::int32_t mask = ~((1 << shift) - 1);
  const std::int32_t edge = (1 << shift) - 1;
  const std::int32_t b0 = blue & mask, g0 = green & mask, r0 = red & mask;
  const std::int32_t b1 = b0 + edge, g1 = g0 + edge, r1 = r0 + edge;

  std::int32_t bound = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = 0; i < fromCount; ++i) {
    const Entry& e = entries_[from[i]];
    bound = std::min(bound, Square(AxisFar(e.blue, b0, b1)) + Square(AxisFar(e.green, g0, g1)) +
                                Square(AxisFar(e.red, r0, r1)));
  }
  // Clearing keeps the reserved capacity, so refilling does not allocate; `from` must not point
  // into scratch_.
  scratch_.clear();
  for (std::size_t i = 0; i < fromCount; ++i) {
    const Entry& e = entries_[from[i]];
    const std::int32_t near = Square(AxisNear(e.blue, b0, b1)) +
                              Square(AxisNear(e.green, g0, g1)) + Square(AxisNear(e.red, r0, r1));
    // Equality is kept for ties. Along blue alone in 32..39, entry 34 sets the bound to 25; entry
    // 44 is 5 away at its nearest, 25, and stays because it ties at blue 39, while entry 45 gives
    // 36 and is dropped. The order of `from` is preserved, so ordinals stay ascending.
    if (near <= bound) scratch_.push_back(from[i]);
  }
}

NearestColorSearch::Region NearestColorSearch::AppendQuads(
    std::vector<Quad, SparseBlockAllocator<Quad>>& pool) const {
  const Region region{static_cast<std::uint32_t>(pool.size()),
                      static_cast<std::uint32_t>(QuadsFor(scratch_.size()))};
  // Five candidates make two quads, the second holding the fifth in all four lanes.
  for (std::size_t first = 0; first < scratch_.size(); first += 4) {
    Quad quad{};
    for (std::size_t lane = 0; lane < 4; ++lane) {
      // A short last group repeats the last candidate.
      const std::uint16_t ordinal = scratch_[std::min(first + lane, scratch_.size() - 1)];
      const Entry& e = entries_[ordinal];
      quad.blueGreen[2 * lane] = static_cast<std::int16_t>(e.blue);
      quad.blueGreen[2 * lane + 1] = static_cast<std::int16_t>(e.green);
      quad.red[2 * lane] = static_cast<std::int16_t>(e.red);
      // The query has 0 here too, so this half adds nothing to the distance.
      quad.red[2 * lane + 1] = 0;
      quad.ordinal[lane] = ordinal;
    }
    pool.push_back(quad);
  }
  return region;
}

}  // namespace snaplark
