#pragma once
#include <memory>

#include "imaging/TBitmap.h"
#include "quantize/Palette.h"

namespace snaplark {

class ColourMarking;

// Chooses at most 255 colour clusters for the picture with the octree and
// returns a new 256-entry palette holding their mean colours, smallest cluster
// first; the remaining entries stay zero. The picture is only read.
// A failed allocation throws EOutOfMemory. A marking of the picture's colours
// made while it was read saves the colour count its first pass.
std::unique_ptr<Palette> BuildOctreePalette(const TBitmap& graphic, ColourMarking* marking = nullptr);

}  // namespace snaplark
