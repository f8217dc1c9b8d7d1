#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/Stream.h"
#include "saving/JpegEntropyJoin.h"
#include "saving/JpegWriter.h"

namespace snaplark {

// Picture rows in one MCU row, at the default 2x2 chroma subsampling.
constexpr std::int32_t kJpegMcuRowHeight = 16;

// What the top part's compression leaves for the join with the bottom part.
struct HeldTopEnd {
  std::uint16_t pictureHeight = 0;  // written into the frame header
  std::vector<std::uint8_t> tail;   // the bytes held back
  std::size_t written = 0;          // the bytes the stream took before them
  bool headersWritten = false;      // whether those held the headers
};

// Compresses a width x height picture (or a part of one, as a picture of its
// own) from the source into the stream; nothing is written for an empty one.
// Returns whether the scan's layout was read as expected, when `layout` is
// given. With `held`, the end of the file is held back there. Library errors
// are raised as Exception with libjpeg's own message.
bool CompressJpegRows(std::int32_t width, std::int32_t height, JpegRowSource& source, TStream& stream,
                      JpegScanLayout* layout = nullptr, HeldTopEnd* held = nullptr);

}  // namespace snaplark
