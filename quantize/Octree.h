#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "imaging/TColor32.h"
#include "quantize/ColorHistogram.h"

namespace snaplark {

// One node of the colour tree. The tree descends from the root through levels
// 8, 7, ..., 0; at each level a child index is blue bit * 4 + green bit * 2 +
// red bit. Level 8 has all bits zero, so the root has one child (child 0)
// covering the whole colour cube; a node reached after level k covers the
// colours that agree in bits 7..k of each component; the nodes reached after
// level 0 are the leaves, one per distinct colour.
//
// Nodes hold the totals of every pixel below them. Their children are made
// when first asked for (see Octree::Children), so a tree over hundreds of
// thousands of colours costs only the nodes the cluster choice visits.
struct OctreeNode {
  static constexpr std::int32_t kNoChild = -1;

  std::int32_t level = 8;  // the level its children are told apart by; -1 for a leaf
  std::uint32_t firstLeaf = 0;  // the node's colours: leaves [firstLeaf, endLeaf)
  std::uint32_t endLeaf = 0;
  std::int64_t sumBlue = 0;  // 64-bit: a 32-bit sum overflows past 8,421,504 white pixels
  std::int64_t sumGreen = 0;
  std::int64_t sumRed = 0;
  std::int64_t pixelCount = 0;
  std::int32_t childCount = -1;  // -1 until the children have been made
  std::array<std::int32_t, 8> children{kNoChild, kNoChild, kNoChild, kNoChild,
                                       kNoChild, kNoChild, kNoChild, kNoChild};
};

// The colour tree of one picture. Colours are counted with InsertColor, then
// SumSubtree orders them along the tree and totals the root; nodes are indices
// into the tree's own pool.
class Octree {
 public:
  static constexpr std::int32_t kRoot = 0;

  // Counts `count` pixels of the colour; the top byte is ignored.
  void InsertColor(TColor32 colour, std::uint64_t count);
  // Counts many colours at once, e.g. CountColours' result (then already in tree order).
  void InsertColors(ColorCounts counts);
  // Puts the counted colours in tree order and gives the root the totals of
  // every pixel. Call once, after the last InsertColor.
  void SumSubtree();

  const OctreeNode& Node(std::int32_t index) const { return nodes_[Slot(index)]; }
  // The node's child count, making its children first if needed.
  std::int32_t ChildCount(std::int32_t index);

  std::size_t NodeCount() const { return nodes_.size(); }
  std::size_t LeafCount() const { return leaves_.size(); }

 private:
  static std::size_t Slot(std::int32_t index) { return static_cast<std::size_t>(index); }
  void MakeChildren(std::int32_t index);
  void SortLeaves();

  ColorCounts leaves_;  // the distinct colours, in tree order after SumSubtree
  std::vector<OctreeNode> nodes_;
};

}  // namespace snaplark
