#include "quantize/OctreePalette.h"

#include <new>

#include "imaging/Exceptions.h"
#include "quantize/ClusterMap.h"
#include "quantize/ColorHistogram.h"
#include "quantize/Octree.h"

namespace snaplark {

std::unique_ptr<Palette> BuildOctreePalette(const TBitmap& graphic, ColourMarking* marking) {
  try {
    auto palette = std::make_unique<Palette>(256);

    // Leaves only ever accumulate, so counting each distinct colour once and
    // inserting it with its count builds the same tree as pixel-by-pixel insertion.
    Octree tree;
    tree.InsertColors(CountColours(graphic.Pixels(), marking));
    tree.SumSubtree();

    ClusterMap map;
    SplitLargestNodes(map, tree);
    FillPalette(map, tree, *palette);
    return palette;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

}  // namespace snaplark
