#pragma once
#include "imaging/TBitmap.h"

namespace snaplark {

// Reduces the picture in place to at most 255 colours: an octree palette, then
// a dithered remapping onto it. Afterwards the picture is a 32-bit
// device-independent bitmap whose pixels are palette values (top byte 0x02).
// A failed allocation throws EOutOfMemory and leaves the picture unchanged.
void QuantizeGraphic(TBitmap& graphic);

}  // namespace snaplark
