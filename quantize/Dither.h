#pragma once
#include <cstdint>
#include <functional>

#include "imaging/PixelBuffer.h"
#include "imaging/TBitmap.h"
#include "imaging/TBitmap32.h"
#include "quantize/Palette.h"

namespace snaplark {

// Replaces every pixel of the bitmap by a palette value with Floyd-Steinberg
// error diffusion: serpentine rows (row 0 left to right), errors carried in
// sixteenths with weights 7, 3, 5, 1, each incoming error rounded once (add 8,
// arithmetic shift by 4) and limited by the error-limit table. The whole 32-bit
// value is written, so a pixel's top byte becomes that of its entry (0x02 for
// an entry that was set, 0 for one that never was).
//
// Colours are answered as Palette::NearestColor would answer them, honouring
// what the palette already remembers; the pass keeps its own answers to
// itself rather than adding each searched colour to the palette's cache.
void DitherToPalette(TBitmap32& bitmap, Palette& palette);

// The same on the picture itself, which afterwards is a 32-bit
// device-independent bitmap of the same size. Everything the pass needs is
// allocated before the first pixel changes: a failed allocation throws
// EOutOfMemory and leaves the picture as it was.
void RemapToPalette(TBitmap& graphic, Palette& palette);

// Told the number of rows that are final, after each row of the pass: the
// rows above that number keep their palette values from then on.
using RowsDone = std::function<void(std::int32_t finishedRows)>;
void RemapToPalette(TBitmap& graphic, Palette& palette, const RowsDone& rowsDone);

// The pass over a pixel buffer, shared by both.
void DitherPixels(PixelBuffer& pixels, Palette& palette, const RowsDone& rowsDone = {});

}  // namespace snaplark
