/*
 * The palette is built from the picture's own pixels before the remapping replaces them.
 */
#include "quantize/QuantizeGraphic.h"

#include "quantize/Dither.h"
#include "quantize/OctreePalette.h"

namespace snaplark {

void QuantizeGraphic(TBitmap& graphic) {
  const auto palette = BuildOctreePalette(graphic);
  RemapToPalette(graphic, *palette);
}

}  // namespace snaplark
