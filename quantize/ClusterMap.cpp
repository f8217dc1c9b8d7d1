/*
 * Reduces an octree of colours to at most 255 clusters and turns them into palette entries.
 * SplitLargestNodes fills the map through Insert and Erase, then FillPalette reads it along with
 * the same tree, which must still hold those nodes.
 */
#include "quantize/ClusterMap.h"

#include <algorithm>

namespace snaplark {

namespace {

constexpr std::int32_t kMaxClusters = 255;

}  // namespace

void ClusterMap::Insert(std::int64_t count, std::int32_t node) {
  // After every element of a greater or equal count.
  const auto position = std::upper_bound(
      elements_.begin(), elements_.end(), count,
      [](std::int64_t value, const Element& element) { return value > element.count; });
  elements_.insert(position, Element{count, node});
}

void ClusterMap::Erase(std::size_t position) {
  elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(position));
}

// Expects an empty map, because the running total starts at one for the root and ignores elements
// already there.
void SplitLargestNodes(ClusterMap& map, Octree& tree) {
  map.Insert(tree.Node(Octree::kRoot).pixelCount, Octree::kRoot);
  std::int32_t clusters = 1;
  bool split = true;
  while (split && clusters <= kMaxClusters) {
    split = false;
    for (std::size_t position = 0; position < map.Size(); ++position) {
      const std::int32_t index = map[position].node;
      const std::int32_t children = tree.ChildCount(index);
      // A split removes one cluster and adds its children: at 250 clusters, six children give 255
      // and pass, seven give 256 and are skipped, though a smaller node may still fit.
      if (children <= 0 || clusters - 1 + children > kMaxClusters) continue;

      map.Erase(position);
      --clusters;
      const OctreeNode node = tree.Node(index);
      for (const std::int32_t child : node.children) {
        if (child == OctreeNode::kNoChild) continue;
        const std::int64_t count = tree.Node(child).pixelCount;
        if (count <= 0) continue;
        map.Insert(count, child);
        ++clusters;
      }
      split = true;
      // Erase and Insert have shifted the positions, so the scan must restart.
      break;
    }
  }
}

void FillPalette(const ClusterMap& map, const Octree& tree, Palette& palette) {
  std::int32_t entry = 0;
  for (std::size_t position = map.Size(); position-- > 0 && entry < 256;) {
    const std::int64_t count = map[position].count;
    // Also keeps the divisions below from dividing by zero.
    if (count <= 0) continue;
    const OctreeNode& node = tree.Node(map[position].node);
    palette.SetEntry(entry, static_cast<std::int32_t>(node.sumBlue / count),
                     static_cast<std::int32_t>(node.sumGreen / count),
                     static_cast<std::int32_t>(node.sumRed / count));
    ++entry;
  }
}

}  // namespace snaplark
