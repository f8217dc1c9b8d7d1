#pragma once
// A slow, step-by-step rendering of the colour reduction, kept to prove that
// the fast code gives the same palettes and pixels: a pointer octree with one
// node per colour path, a sorted multimap of clusters, a full search over the
// palette for each colour with an ordered-map cache, and the error diffusion
// through a working bitmap.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "imaging/TBitmap.h"
#include "imaging/TBitmap32.h"
#include "imaging/TColor32.h"

namespace snaplark::literal {

class Palette {
 public:
  explicit Palette(std::int32_t entryCount);
  void SetEntry(std::int32_t index, std::int32_t blue, std::int32_t green, std::int32_t red);
  void SetEntry(std::int32_t index, TColor32 value);
  TColor32 NearestColor(TColor32 colour);

  std::vector<TColor32> values;
  std::vector<std::int32_t> blue;
  std::vector<std::int32_t> green;
  std::vector<std::int32_t> red;
  std::int32_t entryCount;
  std::map<TColor32, TColor32> cache;
};

struct OctreeNode {
  std::array<std::unique_ptr<OctreeNode>, 8> children;
  std::int64_t sumBlue = 0;
  std::int64_t sumGreen = 0;
  std::int64_t sumRed = 0;
  std::int64_t pixelCount = 0;
  std::int32_t childCount = 0;
};

using ClusterMap = std::multimap<std::int64_t, OctreeNode*, std::greater<std::int64_t>>;

void InsertColor(OctreeNode* node, TColor32 colour, std::int32_t level);
void SumSubtree(OctreeNode* node);
void SplitLargestNodes(ClusterMap& map, OctreeNode* root);
void FillPalette(const ClusterMap& map, Palette& palette);
std::unique_ptr<Palette> BuildOctreePalette(const TBitmap& graphic);

std::int32_t ErrorLimit(std::int32_t e);
void DitherToPalette(TBitmap32& bitmap, Palette& palette);
void RemapToPalette(TBitmap& graphic, Palette& palette);
void QuantizeGraphic(TBitmap& graphic);

}  // namespace snaplark::literal
