#include "quantize/ColorHistogram.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <new>

#include "quantize/TreeKey.h"

namespace snaplark {

namespace {

constexpr std::size_t kKeyCount = std::size_t{1} << 24;
constexpr std::size_t kWordCount = kKeyCount / 64;
constexpr std::size_t kWordsPerChunk = 512;  // one 4 KiB page of the bitmap
constexpr std::size_t kChunkCount = kWordCount / kWordsPerChunk;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// Zeroed memory from calloc: large blocks come straight from the kernel's zero
// pages, so only the pages written are ever faulted in.
template <typename T>
std::unique_ptr<T[], FreeDeleter> ZeroedArray(std::size_t count) {
  void* p = std::calloc(count, sizeof(T));
  if (p == nullptr) throw std::bad_alloc();
  return std::unique_ptr<T[], FreeDeleter>(static_cast<T*>(p));
}

// Calls visit(colour, run) for each run of equal colours (top byte ignored).
template <typename Visit>
void ForEachRun(const PixelBuffer& pixels, Visit&& visit) {
  const auto width = static_cast<std::size_t>(pixels.Width());
  for (std::int32_t y = 0; y < pixels.Height(); ++y) {
    const TColor32* row = pixels.ScanLine(y);
    std::size_t x = 0;
    while (x < width) {
      const TColor32 colour = row[x] & 0xFFFFFFu;
      std::size_t end = x + 1;
      while (end < width && (row[end] & 0xFFFFFFu) == colour) ++end;
      visit(colour, end - x);
      x = end;
    }
  }
}

// Bits set in a word, without a library call on machines built for without popcnt.
inline std::uint32_t BitCount(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555u);
  v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::uint32_t>((v * 0x0101010101010101u) >> 56);
}

// The second pass: adds each run to the count at its key's rank. Count is
// 32-bit when the picture has fewer than 2^32 pixels (the usual case, and a
// smaller array to scatter into), else 64-bit.
template <typename Count>
std::vector<Count> CountRuns(const PixelBuffer& pixels, const std::uint64_t* present,
                             const std::uint32_t* rank, std::size_t distinct) {
  std::vector<Count> counts(distinct, 0);
  ForEachRun(pixels, [&](TColor32 colour, std::size_t run) {
    const std::uint32_t key = TreeKey(colour);
    const std::uint64_t below = present[key >> 6] & ((std::uint64_t{1} << (key & 63u)) - 1);
    counts[rank[key >> 6] + BitCount(below)] += static_cast<Count>(run);
  });
  return counts;
}

template <typename Count>
void EmitColours(std::vector<ColorCount>& colours, const std::vector<Count>& counts,
                 const std::uint64_t* present, const std::vector<std::uint8_t>& chunkUsed) {
  std::size_t i = 0;
  for (std::size_t chunk = 0; chunk < kChunkCount; ++chunk) {
    if (chunkUsed[chunk] == 0) continue;
    for (std::size_t w = chunk * kWordsPerChunk; w < (chunk + 1) * kWordsPerChunk; ++w) {
      for (std::uint64_t bits = present[w]; bits != 0; bits &= bits - 1) {
        const auto key =
            static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        colours[i] = {key, ColourOfTreeKey(key), counts[i]};
        ++i;
      }
    }
  }
}

}  // namespace

std::vector<ColorCount> CountColours(const PixelBuffer& pixels) {
  constexpr std::size_t kSmallPicture = std::size_t{1} << 16;
  return pixels.PixelCount() <= kSmallPicture ? CountColoursBySorting(pixels)
                                               : CountColoursWithBitmap(pixels);
}

std::vector<ColorCount> CountColoursBySorting(const PixelBuffer& pixels) {
  std::vector<ColorCount> colours;
  if (pixels.Empty()) return colours;
  std::vector<std::uint32_t> keys;
  keys.reserve(pixels.PixelCount());
  ForEachRun(pixels, [&](TColor32 colour, std::size_t run) {
    keys.insert(keys.end(), run, TreeKey(colour));
  });
  std::sort(keys.begin(), keys.end());
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t end = i + 1;
    while (end < keys.size() && keys[end] == keys[i]) ++end;
    colours.push_back({keys[i], ColourOfTreeKey(keys[i]), end - i});
    i = end;
  }
  return colours;
}

std::vector<ColorCount> CountColoursWithBitmap(const PixelBuffer& pixels) {
  std::vector<ColorCount> colours;
  if (pixels.Empty()) return colours;

  auto present = ZeroedArray<std::uint64_t>(kWordCount);
  auto rank = ZeroedArray<std::uint32_t>(kWordCount);
  std::vector<std::uint8_t> chunkUsed(kChunkCount, 0);

  ForEachRun(pixels, [&](TColor32 colour, std::size_t) {
    const std::uint32_t key = TreeKey(colour);
    present[key >> 6] |= std::uint64_t{1} << (key & 63u);
    chunkUsed[key / (64 * kWordsPerChunk)] = 1;
  });

  std::uint32_t distinct = 0;
  for (std::size_t chunk = 0; chunk < kChunkCount; ++chunk) {
    if (chunkUsed[chunk] == 0) continue;
    for (std::size_t w = chunk * kWordsPerChunk; w < (chunk + 1) * kWordsPerChunk; ++w) {
      rank[w] = distinct;
      distinct += BitCount(present[w]);
    }
  }

  colours.resize(distinct);
  if (pixels.PixelCount() <= 0xFFFFFFFFu) {
    EmitColours(colours, CountRuns<std::uint32_t>(pixels, present.get(), rank.get(), distinct),
                present.get(), chunkUsed);
  } else {
    EmitColours(colours, CountRuns<std::uint64_t>(pixels, present.get(), rank.get(), distinct),
                present.get(), chunkUsed);
  }
  return colours;
}

}  // namespace snaplark
