/*
 * Collects colour counts in a flat list, sorts it by tree key and grows the octree over it on
 * demand. Each node is a range of that list plus the range's totals, so splitting a node scans
 * only its own range. SumSubtree has to run after the insertions and before ChildCount, because
 * nodes hold positions in the sorted, merged list.
 */
#include "quantize/Octree.h"

#include <algorithm>
#include <stdexcept>

#include "quantize/TreeKey.h"

namespace snaplark {

void Octree::InsertColor(TColor32 colour, std::uint64_t count) {
  if (count == 0) return;
  const std::uint32_t c = colour & 0xFFFFFFu;
  leaves_.push_back({TreeKey(c), count});
}

void Octree::InsertColors(ColorCounts counts) {
  if (leaves_.empty()) {
    leaves_ = std::move(counts);
  } else {
    leaves_.insert(leaves_.end(), counts.begin(), counts.end());
  }
}

void Octree::SortLeaves() {
  const auto ascending = [](const ColorCount& a, const ColorCount& b) { return a.key < b.key; };
  if (std::is_sorted(leaves_.begin(), leaves_.end(), ascending)) return;
  // Radix sort of the 24-bit keys, three passes of 8 bits.
  ColorCounts scratch(leaves_.size());
  for (std::uint32_t shift = 0; shift < 24; shift += 8) {
    // Slot d + 1 counts the keys with digit d, so after the running sum start[d] is where digit
    // d's entries begin. Digits 2, 0, 2 give start[2] = 1, behind the single 0.
    std::array<std::size_t, 257> start{};
    for (const ColorCount& leaf : leaves_) ++start[((leaf.key >> shift) & 0xFFu) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    // Reading in list order keeps entries with equal digits in their earlier order, so a later
    // pass preserves the sorting by lower bytes.
    for (const ColorCount& leaf : leaves_) scratch[start[(leaf.key >> shift) & 0xFFu]++] = leaf;
    leaves_.swap(scratch);
  }
}

void Octree::SumSubtree() {
  if (!nodes_.empty()) throw std::logic_error("Octree::SumSubtree called twice");

  SortLeaves();
  // The same colour counted more than once becomes one leaf.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < leaves_.size(); ++i) {
    if (leaves_[i].count == 0) continue;
    // kept never exceeds i, so compacting in place overwrites no unread entry.
    if (kept > 0 && leaves_[kept - 1].key == leaves_[i].key) {
      leaves_[kept - 1].count += leaves_[i].count;
    } else {
      leaves_[kept++] = leaves_[i];
    }
  }
  leaves_.resize(kept);

  OctreeNode root;
  root.level = 8;
  root.endLeaf = static_cast<std::uint32_t>(leaves_.size());
  for (const ColorCount& leaf : leaves_) {
    const auto n = static_cast<std::int64_t>(leaf.count);
    const TColor32 colour = leaf.Colour();
    root.pixelCount += n;
    root.sumBlue += n * BlueOf(colour);
    root.sumGreen += n * GreenOf(colour);
    root.sumRed += n * RedOf(colour);
  }
  if (leaves_.empty()) root.childCount = 0;
  nodes_.push_back(root);
}

std::int32_t Octree::ChildCount(std::int32_t index) {
  if (nodes_[Slot(index)].childCount < 0) MakeChildren(index);
  return nodes_[Slot(index)].childCount;
}

void Octree::MakeChildren(std::int32_t index) {
  // A copy, because push_back below may reallocate nodes_ and would leave a reference dangling.
  const OctreeNode parent = nodes_[Slot(index)];
  if (parent.level < 0) {
    nodes_[Slot(index)].childCount = 0;
    return;
  }
  // Level 7 reads key bits 21 to 23. The root's level 8 shifts by 24, which leaves 0 of a 24-bit
  // key, so its colours all fall into child 0.
  const std::uint32_t shift = 3 * static_cast<std::uint32_t>(parent.level);
  std::array<std::int32_t, 8> children = parent.children;
  std::int32_t made = 0;
  std::uint32_t i = parent.firstLeaf;
  while (i < parent.endLeaf) {
    // Leaves are in tree order, so each child's colours are one run.
    const std::uint32_t which = (leaves_[i].key >> shift) & 7u;
    OctreeNode child;
    child.level = parent.level - 1;
    child.firstLeaf = i;
    for (; i < parent.endLeaf && ((leaves_[i].key >> shift) & 7u) == which; ++i) {
      const ColorCount& leaf = leaves_[i];
      const auto n = static_cast<std::int64_t>(leaf.count);
      const TColor32 colour = leaf.Colour();
      child.pixelCount += n;
      child.sumBlue += n * BlueOf(colour);
      child.sumGreen += n * GreenOf(colour);
      child.sumRed += n * RedOf(colour);
    }
    child.endLeaf = i;
    if (child.level < 0) child.childCount = 0;
    children[which] = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back(child);
    ++made;
  }
  OctreeNode& node = nodes_[Slot(index)];
  node.children = children;
  node.childCount = made;
}

}  // namespace snaplark
