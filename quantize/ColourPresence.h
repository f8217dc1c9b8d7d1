#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/LargeBlock.h"
#include "imaging/PixelBuffer.h"
#include "imaging/TColor32.h"
#include "quantize/TreeKey.h"

namespace snaplark {

// Rows [first, end) of a picture.
struct RowRange {
  std::int32_t first;
  std::int32_t end;
};

// Calls visit(colour, run) for each run of equal colours (top byte ignored)
// in the rows; a run never crosses a row's end.
template <typename Visit>
void ForEachRun(const PixelBuffer& pixels, RowRange rows, Visit&& visit) {
  const auto width = static_cast<std::size_t>(pixels.Width());
  for (std::int32_t y = rows.first; y < rows.end; ++y) {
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

// The colour keys (TreeKey) present in some rows: a bitmap over the 2^24
// keys, and which of its 4 KiB chunks hold any. The bitmap is fresh from the
// kernel, in 4 KiB pages: a picture of few colours touches only a few.
struct ColourPresence {
  static constexpr std::size_t kKeyCount = std::size_t{1} << 24;
  static constexpr std::size_t kWordCount = kKeyCount / 64;
  static constexpr std::size_t kWordsPerChunk = 512;  // one 4 KiB page of the bitmap
  static constexpr std::size_t kChunkCount = kWordCount / kWordsPerChunk;

  ColourPresence()
      : present(LargeArray<std::uint64_t>::Zeroed(kWordCount, LargeBlockUse::Sparse)), chunkUsed(kChunkCount, 0) {}

  void Mark(const PixelBuffer& pixels, RowRange rows) {
    ForEachRun(pixels, rows, [&](TColor32 colour, std::size_t) {
      const std::uint32_t key = TreeKey(colour);
      present[key >> 6] |= std::uint64_t{1} << (key & 63u);
      chunkUsed[key / (64 * kWordsPerChunk)] = 1;
    });
  }
  void Merge(const ColourPresence& other) {
    for (std::size_t chunk = 0; chunk < kChunkCount; ++chunk) {
      if (other.chunkUsed[chunk] == 0) continue;
      chunkUsed[chunk] = 1;
      for (std::size_t w = chunk * kWordsPerChunk; w < (chunk + 1) * kWordsPerChunk; ++w)
        present[w] |= other.present[w];
    }
  }

  LargeArray<std::uint64_t> present;
  std::vector<std::uint8_t> chunkUsed;
};

}  // namespace snaplark
