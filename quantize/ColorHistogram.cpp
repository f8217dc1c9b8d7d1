#include "quantize/ColorHistogram.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "imaging/LargeBlock.h"
#include "imaging/ProcessorFeatures.h"
#include "imaging/ThreadBeside.h"
#include "quantize/ColourMarking.h"
#include "quantize/ColourPresence.h"
#include "quantize/TreeKey.h"

namespace snaplark {

namespace {

constexpr std::size_t kWordCount = ColourPresence::kWordCount;
constexpr std::size_t kWordsPerChunk = ColourPresence::kWordsPerChunk;
constexpr std::size_t kChunkCount = ColourPresence::kChunkCount;

// Above this many pixels the lower half of the rows is counted on a second
// thread; below it starting the thread costs more than it saves.
constexpr std::size_t kSplitMinimumPixels = std::size_t{1} << 18;

bool SplitPays(const PixelBuffer& pixels) {
  return pixels.PixelCount() >= kSplitMinimumPixels && pixels.Height() >= 2;
}

// work(upper, 0) here and work(lower, 1) on a second thread, halving the rows;
// both here, one after the other, when no thread can be had. work must not throw.
template <typename Work>
void OnBothHalves(const PixelBuffer& pixels, Work&& work) {
  const std::int32_t middle = pixels.Height() / 2;
  const RowRange upper{0, middle};
  const RowRange lower{middle, pixels.Height()};
  std::thread helper;
  try {
    helper = StartThreadBeside([&] { work(lower, 1); });
  } catch (const std::system_error&) {
    work(upper, 0);
    work(lower, 1);
    return;
  }
  work(upper, 0);
  helper.join();
}

// Bits set in a word, without a library call on machines built for without popcnt.
inline std::uint32_t BitCount(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::uint32_t>((v * 0x0101010101010101u) >> 56);
}

// Counts by rank, in big-buffer memory, all zero to start with.
template <typename Count>
using CountList = LargeArray<Count>;

// The second pass: adds each run in the rows to the count at its key's rank.
// Count is 32-bit when the picture has fewer than 2^32 pixels (the usual case,
// and a smaller array to scatter into), else 64-bit.
template <typename Count, typename Bits>
void CountRunsWith(const PixelBuffer& pixels, RowRange rows, const std::uint64_t* present,
                   const std::uint32_t* rank, CountList<Count>& counts) {
  ForEachRun(pixels, rows, [&](TColor32 colour, std::size_t run) {
    const std::uint32_t key = TreeKey(colour);
    const std::uint64_t below = present[key >> 6] & ((std::uint64_t{1} << (key & 63u)) - 1);
    counts[rank[key >> 6] + Bits::Count(below)] += static_cast<Count>(run);
  });
}

struct PortableBits {
  static std::uint32_t Count(std::uint64_t v) { return BitCount(v); }
};

#if defined(__x86_64__) && defined(__GNUC__)
// The processor's popcnt, one instruction for the dozen of BitCount; chosen at
// run time, the build itself being for any x86-64 processor.
struct PopcntBits {
  __attribute__((target("popcnt"))) static std::uint32_t Count(std::uint64_t v) {
    return static_cast<std::uint32_t>(__builtin_popcountll(v));
  }
};

template <typename Count>
__attribute__((target("popcnt"), flatten)) void CountRunsPopcnt(
    const PixelBuffer& pixels, RowRange rows, const std::uint64_t* present,
    const std::uint32_t* rank, CountList<Count>& counts) {
  CountRunsWith<Count, PopcntBits>(pixels, rows, present, rank, counts);
}
#endif

template <typename Count>
void CountRuns(const PixelBuffer& pixels, RowRange rows, const std::uint64_t* present,
               const std::uint32_t* rank, CountList<Count>& counts) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (ProcessorHas(ProcessorFeature::kPopcnt)) return CountRunsPopcnt(pixels, rows, present, rank, counts);
#endif
  CountRunsWith<Count, PortableBits>(pixels, rows, present, rank, counts);
}

template <typename Count>
CountList<Count> CountAllRuns(const PixelBuffer& pixels, const std::uint64_t* present,
                                const std::uint32_t* rank, std::size_t distinct) {
  CountList<Count> counts = CountList<Count>::Zeroed(distinct);
  if (!SplitPays(pixels)) {
    CountRuns(pixels, RowRange{0, pixels.Height()}, present, rank, counts);
    return counts;
  }
  CountList<Count> lowerCounts = CountList<Count>::Zeroed(distinct);
  OnBothHalves(pixels, [&](RowRange rows, int half) {
    CountRuns(pixels, rows, present, rank, half == 0 ? counts : lowerCounts);
  });
  for (std::size_t i = 0; i < distinct; ++i) counts[i] += lowerCounts[i];
  return counts;
}

template <typename Count>
void EmitColours(ColorCounts& colours, const CountList<Count>& counts,
                 const std::uint64_t* present, const std::vector<std::uint8_t>& chunkUsed) {
  colours.reserve(counts.Count());
  std::size_t i = 0;
  for (std::size_t chunk = 0; chunk < kChunkCount; ++chunk) {
    if (chunkUsed[chunk] == 0) continue;
    for (std::size_t w = chunk * kWordsPerChunk; w < (chunk + 1) * kWordsPerChunk; ++w) {
      for (std::uint64_t bits = present[w]; bits != 0; bits &= bits - 1) {
        const auto key =
            static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        colours.push_back({key, counts[i]});
        ++i;
      }
    }
  }
}

// The second pass and the list of colours. The ranks are let go once the
// runs are counted, before the list is made: a large picture's peak memory.
template <typename Count>
ColorCounts CountAndList(const PixelBuffer& pixels, const ColourPresence& marks,
                                     LargeArray<std::uint32_t> rank, std::size_t distinct) {
  const CountList<Count> counts =
      CountAllRuns<Count>(pixels, marks.present.Data(), rank.Data(), distinct);
  rank = {};
  ColorCounts colours;
  EmitColours(colours, counts, marks.present.Data(), marks.chunkUsed);
  return colours;
}

// The first pass over all rows, in two halves on two threads when that pays.
ColourPresence MarkAllRows(const PixelBuffer& pixels) {
  ColourPresence marks;
  if (SplitPays(pixels)) {
    ColourPresence lowerMarks;
    OnBothHalves(pixels, [&](RowRange rows, int half) { (half == 0 ? marks : lowerMarks).Mark(pixels, rows); });
    marks.Merge(lowerMarks);
  } else {
    marks.Mark(pixels, RowRange{0, pixels.Height()});
  }
  return marks;
}

}  // namespace

ColorCounts CountColours(const PixelBuffer& pixels, ColourMarking* marking) {
  constexpr std::size_t kSmallPicture = std::size_t{1} << 16;
  return pixels.PixelCount() <= kSmallPicture ? CountColoursBySorting(pixels)
                                               : CountColoursWithBitmap(pixels, marking);
}

ColorCounts CountColoursBySorting(const PixelBuffer& pixels) {
  ColorCounts colours;
  if (pixels.Empty()) return colours;
  std::vector<std::uint32_t> keys;
  keys.reserve(pixels.PixelCount());
  ForEachRun(pixels, RowRange{0, pixels.Height()}, [&](TColor32 colour, std::size_t run) {
    keys.insert(keys.end(), run, TreeKey(colour));
  });
  std::sort(keys.begin(), keys.end());
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t end = i + 1;
    while (end < keys.size() && keys[end] == keys[i]) ++end;
    colours.push_back({keys[i], end - i});
    i = end;
  }
  return colours;
}

ColorCounts CountColoursWithBitmap(const PixelBuffer& pixels, ColourMarking* marking) {
  if (pixels.Empty()) return {};

  const ColourPresence marks =
      marking != nullptr && marking->Covers(pixels) ? marking->Finish() : MarkAllRows(pixels);
  const std::uint64_t* present = marks.present.Data();
  const std::vector<std::uint8_t>& chunkUsed = marks.chunkUsed;
  // In 4 KiB pages: a picture of few colours touches only a few.
  auto rank = LargeArray<std::uint32_t>::Zeroed(kWordCount, LargeBlockUse::Sparse);

  std::uint32_t distinct = 0;
  for (std::size_t chunk = 0; chunk < kChunkCount; ++chunk) {
    if (chunkUsed[chunk] == 0) continue;
    for (std::size_t w = chunk * kWordsPerChunk; w < (chunk + 1) * kWordsPerChunk; ++w) {
      rank[w] = distinct;
      distinct += BitCount(present[w]);
    }
  }

  if (pixels.PixelCount() <= 0xFFFFFFFFu)
    return CountAndList<std::uint32_t>(pixels, marks, std::move(rank), distinct);
  return CountAndList<std::uint64_t>(pixels, marks, std::move(rank), distinct);
}

}  // namespace snaplark
