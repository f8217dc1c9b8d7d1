#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/LargeBlock.h"
#include "imaging/TColor32.h"
#include "quantize/CellLine.h"
#include "quantize/Palette.h"

namespace snaplark {

// A fast, exact stand-in for Palette::NearestColor over a palette that does not
// change while it is in use (one remapping pass). It answers what the palette
// would answer for a colour with a top byte of 0: the remembered answer if the
// palette's cache holds one, else the entry nearest under squared distance with
// the lowest index winning a tie (never-set entries act as black, value 0).
//
// How: entries with equal components are reduced to the lowest index (only it
// can ever win). The colour cube is cut into blocks of 32^3 and those into
// cells of 8^3. A region's candidate list, built on first use, holds every
// entry whose distance to the region's nearest point is at most the smallest
// farthest-point distance of any entry: it contains the nearest entry and every
// tie for any colour of the region. A cell picks its candidates from its
// block's list; when the cells' fixed pool is full, a cell searches its block's
// list instead (a superset, so still exact). For a palette of at most 256
// distinct entries a cell of up to 16 candidates keeps them in one cache line
// of its own (CellLine), searched in one go with no loop and no list to
// follow; longer lists are kept in groups of four for a SIMD distance search.
// A direct-mapped cache in front catches repeated colours.
//
// All memory is taken in the constructor, so Find cannot fail.
class NearestColorSearch {
 public:
  // Room for the cells' candidates, in groups of four (3 MiB; a photograph
  // needs about a twentieth of it).
  static constexpr std::size_t kCellPoolQuads = std::size_t{1} << 16;

  // The instructions the search may use: the best the processor has, or SSE2
  // and plain C++ only (for tests of that code on any machine).
  enum class SearchCode { kBest, kBaseline };

  // linesUse: Filled when most cells will be visited (a large picture), so
  // that the 2 MiB of cell lines fault in as one huge page.
  explicit NearestColorSearch(const Palette& palette, std::size_t cellPoolQuads = kCellPoolQuads,
                              SearchCode code = SearchCode::kBest,
                              LargeBlockUse linesUse = LargeBlockUse::Sparse);

  // colour: blue | green << 8 | red << 16, top byte 0.
  TColor32 Find(TColor32 colour) {
    CacheSlot& slot = cache_[CacheIndex(colour)];
    if (slot.key == colour) return slot.value;
    const TColor32 answer = Search(colour);
    slot.key = colour;
    slot.value = answer;
    return answer;
  }

  // An answer's value and its components.
  struct Found {
    TColor32 value;
    std::int32_t blue;
    std::int32_t green;
    std::int32_t red;

    static Found Of(TColor32 value) { return {value, BlueOf(value), GreenOf(value), RedOf(value)}; }
  };

  // Whether FindSse41 may be used: the processor has SSE4.1, cells keep
  // lines, and the palette remembered no answers of its own.
  bool SearchesLinesInPlace() const { return useSse41_ && useLines_ && remembered_.empty(); }

#if defined(SNAPLARK_HAS_SSE41_LINES)
  // Find, for a caller's inner loop built for SSE4.1 (SNAPLARK_SSE41_ENTRY),
  // where SearchesLinesInPlace(): a built cell's line is searched right here,
  // inlined into the loop, with the components read from the line; a line
  // answers faster than the cache would, so the cache is left to other cells.
  __attribute__((target("sse4.1"))) Found FindSse41(TColor32 colour, std::int32_t blue,
                                                    std::int32_t green, std::int32_t red) {
    // The line's byte offset straight from the components: fewer steps to
    // its load than the cell's index times the line's size.
    static_assert(sizeof(CellLine) == 64 && kCellShift == 3);
    // (Unsigned 32-bit, so that it widens to an address for free.)
    const std::size_t offset = (static_cast<std::uint32_t>(red) & 0xF8u) << 13 |
                               (static_cast<std::uint32_t>(green) & 0xF8u) << 8 |
                               (static_cast<std::uint32_t>(blue) & 0xF8u) << 3;
    if (cellKinds_[offset / sizeof(CellLine)] == kInLine) {
      const CellLine& line =
          *reinterpret_cast<const CellLine*>(reinterpret_cast<const char*>(lines_.Data()) + offset);
      const std::size_t at = NearestInLineSse41(line, blue, green, red);
      return {entries_[line.ordinal[at]].value, line.blue[at], line.green[at], line.red[at]};
    }
    return Found::Of(Find(colour));
  }
#endif

 private:
  struct Entry {
    std::int32_t blue;
    std::int32_t green;
    std::int32_t red;
    TColor32 value;
  };
  // Four candidates: blue and green interleaved, red with zeros between, and
  // their ordinals into entries_ (so in index order). A short list repeats its
  // last candidate to fill the group, which changes no minimum.
  struct alignas(16) Quad {
    std::int16_t blueGreen[8];
    std::int16_t red[8];
    std::int32_t ordinal[4];
  };
  // A run of a pool: quads of a block or cell (count 0 until built), or a
  // block's ordinals.
  struct Region {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
  };
  static constexpr std::uint32_t kUseBlock = 0xFFFFFFFFu;  // a cell's start when the pool was full
  enum CellKind : std::uint8_t { kUnbuilt = 0, kInLine, kInPool };
  struct CacheSlot {
    TColor32 key;
    TColor32 value;
  };

  // A distance (at most 3 * 255 * 255) and an ordinal below 4096 packed in one
  // int32 compare as the pair (distance, index): the minimum is the nearest
  // entry with the lowest index.
  static constexpr int kOrdinalBits = 12;
  static constexpr std::size_t kMaxCellEntries = std::size_t{1} << kOrdinalBits;
  static constexpr int kBlockShift = 5;  // block edge 32
  static constexpr int kCellShift = 3;   // cell edge 8
  static constexpr int kCacheBits = 14;

  static std::size_t CacheIndex(TColor32 colour) {
    return static_cast<std::size_t>((colour * 2654435761u) >> (32 - kCacheBits));
  }
  static std::size_t RegionIndex(std::int32_t blue, std::int32_t green, std::int32_t red,
                                 int shift) {
    const int bits = 8 - shift;
    return static_cast<std::size_t>((((red >> shift) << bits | (green >> shift)) << bits) |
                                    (blue >> shift));
  }

  TColor32 Search(TColor32 colour);
  // The cell search, built for any processor and for SSE4.1 (chosen once, in
  // the constructor), over one body: Lanes gives the SIMD minimum.
  TColor32 SearchCellPortable(TColor32 colour);
  TColor32 SearchCellSse41(TColor32 colour);
  template <typename Lanes>
  TColor32 SearchCell(TColor32 colour);
  TColor32 SearchAll(TColor32 colour) const;
  // Chooses the candidates of the cell `index` holding the colour and keeps
  // them in its line or in the pool.
  void BuildCell(std::size_t index, std::int32_t blue, std::int32_t green, std::int32_t red);
  template <typename Lanes>
  TColor32 SearchQuads(const Quad* quads, std::uint32_t count, std::int32_t blue,
                       std::int32_t green, std::int32_t red) const;
  // Picks from `from` (ordinals) the candidates for the cube of edge 2^shift
  // holding the colour, into scratch_.
  void ChooseCandidates(const std::uint16_t* from, std::size_t fromCount, std::int32_t blue,
                        std::int32_t green, std::int32_t red, int shift);
  // Appends scratch_ as quads to the pool; the region they form.
  Region AppendQuads(std::vector<Quad, SparseBlockAllocator<Quad>>& pool) const;
  // Builds the block holding the colour if needed; the block's index.
  std::size_t EnsureBlock(std::int32_t blue, std::int32_t green, std::int32_t red);

  std::vector<Entry> entries_;  // distinct components, in index order
  std::vector<std::uint16_t> allOrdinals_;
  bool useCells_ = false;
  bool useSse41_ = false;
  // The pools are reserved whole for the worst case and filled as regions are
  // first used: mapped memory, so only the pages used cost anything.
  std::vector<Region> blocks_;       // quads in blockQuads_
  std::vector<Region> blockLists_;   // ordinals in blockOrdinals_
  std::vector<std::uint16_t, SparseBlockAllocator<std::uint16_t>> blockOrdinals_;
  std::vector<Quad, SparseBlockAllocator<Quad>> blockQuads_;
  bool useLines_ = false;
  std::vector<std::uint8_t> cellKinds_;  // a CellKind per cell, when lines are used
  LargeArray<CellLine> lines_;           // a line per cell, written when first used (ordinals into entries_)
  std::vector<Region, LargeBlockAllocator<Region>> cells_;
  std::vector<Quad, SparseBlockAllocator<Quad>> cellQuads_;
  std::vector<std::uint16_t> scratch_;
  std::size_t lastCell_ = ~std::size_t{0};  // the cell searched last and its quads
  const Quad* lastQuads_ = nullptr;
  std::uint32_t lastCount_ = 0;
  std::vector<std::pair<TColor32, TColor32>> remembered_;  // cache answers that differ, sorted
  std::vector<CacheSlot> cache_;
};

}  // namespace snaplark
