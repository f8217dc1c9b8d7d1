#pragma once
#include <cstdint>
#include <vector>

#include "quantize/Octree.h"
#include "quantize/Palette.h"

namespace snaplark {

// The chosen colour clusters: octree nodes ordered by pixel count, largest
// first; a node added with a count equal to others goes after them, so equal
// counts stay in the order they were added. It does not own the nodes.
class ClusterMap {
 public:
  struct Element {
    std::int64_t count;  // the node's pixelCount when it was added
    std::int32_t node;
  };

  void Insert(std::int64_t count, std::int32_t node);
  void Erase(std::size_t position);
  void Clear() { elements_.clear(); }

  std::size_t Size() const { return elements_.size(); }
  bool Empty() const { return elements_.empty(); }
  const Element& operator[](std::size_t position) const { return elements_[position]; }

 private:
  std::vector<Element> elements_;
};

// The greedy refinement: starting from the root, keeps splitting the largest
// cluster that has children and whose split keeps the cluster count at most
// 255, rescanning from the largest after every split.
void SplitLargestNodes(ClusterMap& map, Octree& tree);

// Writes the clusters' mean colours (sums / count, truncated) into the palette
// from the smallest cluster (entry 0) to the largest; among equal counts the
// cluster added later gets the lower index. A cluster without pixels (the
// root of an empty picture) has no colour and gets no entry.
void FillPalette(const ClusterMap& map, const Octree& tree, Palette& palette);

}  // namespace snaplark
