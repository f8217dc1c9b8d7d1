#pragma once
#include <cstdint>
#include <vector>

#include "imaging/LargeBlock.h"
#include "imaging/PixelBuffer.h"
#include "imaging/TColor32.h"
#include "quantize/TreeKey.h"

namespace snaplark {

class ColourMarking;

// A distinct colour of a picture and how many pixels have it. Packed into 12
// bytes: a large picture has millions of them, all held at once.
#pragma pack(push, 4)
struct ColorCount {
  std::uint32_t key;    // TreeKey of the colour
  std::uint64_t count;

  TColor32 Colour() const { return ColourOfTreeKey(key); }  // blue | green << 8 | red << 16
};
#pragma pack(pop)
static_assert(sizeof(ColorCount) == 12);

// A picture's colours, in big-buffer memory: a photograph's list runs to megabytes.
using ColorCounts = std::vector<ColorCount, LargeBlockAllocator<ColorCount>>;

// Counts the distinct colours of a picture (the top byte ignored) and returns
// them in tree order (ascending TreeKey).
//
// Two passes over the pixels with a presence bitmap over the 2^24 keys: the
// first marks the keys present, then every word of the bitmap gets the number
// of keys before it, and the second pass adds each run of equal pixels to the
// count at its key's rank. A large picture's rows are counted in two halves
// on two threads, their bitmaps and counts then added; nothing depends on how
// many distinct colours there are but the counts themselves. A marking that
// covers the pixels (made while they were read) stands for the first pass.
ColorCounts CountColours(const PixelBuffer& pixels, ColourMarking* marking = nullptr);

// The two ways CountColours has, with the same results: the bitmap for large
// pictures, sorting the keys for small ones (where 3 MB of bitmap and ranks
// would cost more than the picture).
ColorCounts CountColoursWithBitmap(const PixelBuffer& pixels, ColourMarking* marking = nullptr);
ColorCounts CountColoursBySorting(const PixelBuffer& pixels);

}  // namespace snaplark
