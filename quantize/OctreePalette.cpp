#include "quantize/OctreePalette.h"

#include <new>

#include "imaging/Exceptions.h"
#include "quantize/ClusterMap.h"
#include "quantize/ColorHistogram.h"
#include "quantize/Octree.h"

namespace snaplark {

std::unique_ptr<Palette> BuildOctreePalette(const TBitmap& graphic) {
  try {
    auto palette = std::make_unique<Palette>(256);

    // Leaves only ever accumulate, so counting each distinct colour once and
    // inserting it with its count builds the same tree as pixel-by-pixel insertion.
    Octree tree;
    {
      ColorHistogram histogram;
      const auto width = static_cast<std::size_t>(graphic.Width());
      for (std::int32_t y = 0; y < graphic.Height() && width > 0; ++y) {
        histogram.AddPixels(graphic.ScanLine(y), width);
      }
      for (const ColorHistogram::Bin& bin : histogram.Bins()) tree.InsertColor(bin.colour, bin.count);
    }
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
