/*
 * Checks the palette entries, their order and the cluster sums that the octree reduction gives for
 * pictures whose result can be worked out by hand, and that two ways of counting colours agree.
 * Some tests pass a picture through BuildOctreePalette and read the entries back; others drive the
 * stages themselves: insert colours with their pixel counts, run SumSubtree, then split nodes into
 * a ClusterMap or fill a palette from one. Node counts and sums are read only after SumSubtree. A
 * filled entry carries 0x02 in its top byte, which tells a black cluster, 0x02000000, from an
 * unused entry, 0.
 */
#include <gtest/gtest.h>

#include "imaging/TBitmap.h"
#include "quantize/ClusterMap.h"
#include "quantize/ColorHistogram.h"
#include "quantize/Octree.h"
#include "quantize/OctreePalette.h"
#include "tests/quantize/TestPictures.h"

namespace snaplark {
namespace {

// Copies the entries in index order, so that one vector comparison checks both their number and
// their values.
std::vector<TColor32> Entries(const Palette& palette) {
  std::vector<TColor32> values;
  for (std::int32_t i = 0; i < palette.EntryCount(); ++i) values.push_back(palette.Value(i));
  return values;
}

TEST(BuildOctreePalette, OneColourGivesOneEntry) {
  for (const auto& [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{64, 64}}) {
    TBitmap picture;
    picture.SetSize(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) picture.ScanLine(y)[x] = 0xFF123456u;
    }
    const auto palette = BuildOctreePalette(picture);
    ASSERT_EQ(palette->EntryCount(), 256);
    // The mean of equal pixels is the colour itself, whatever their number; the pixels' top byte
    // 0xFF is replaced by 0x02.
    EXPECT_EQ(palette->Value(0), 0x02123456u);
    for (std::int32_t i = 1; i < 256; ++i) ASSERT_EQ(palette->Value(i), 0u) << i;
  }
}

TEST(BuildOctreePalette, EqualCountsPutTheLaterInsertedClusterFirst) {
  // Red is child 1 and blue child 4 under the cube node: red goes into the map first.
  const TBitmap picture = testing::MakePicture(2, 1, {0xFF0000FFu, 0xFFFF0000u});
  const auto palette = BuildOctreePalette(picture);
  EXPECT_EQ(palette->Value(0), 0x020000FFu);
  EXPECT_EQ(palette->Value(1), 0x02FF0000u);
  EXPECT_EQ(palette->Value(2), 0u);
}

// The cluster map runs from the largest count down and the palette is filled from its other end:
// blue with one pixel gets entry 0, red with two gets entry 1.
TEST(BuildOctreePalette, SmallerClusterGetsTheLowerIndex) {
  const TBitmap picture = testing::MakePicture(3, 1, {0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u});
  const auto palette = BuildOctreePalette(picture);
  EXPECT_EQ(palette->Value(0), 0x020000FFu);
  EXPECT_EQ(palette->Value(1), 0x02FF0000u);
}

TEST(BuildOctreePalette, TwoHundredFiftySixRedsMakeTwoHundredFiftyFiveClusters) {
  std::vector<TColor32> reds;
  for (std::uint32_t r = 0; r < 256; ++r) reds.push_back(MakeColor32(0, 0, r, 0xFF));
  const TBitmap picture = testing::MakePicture(16, 16, reds);
  const auto palette = BuildOctreePalette(picture);
  // Reds 254 and 255 share the one cluster of two pixels, the largest, last:
  // 254.5 truncates to 254.
  EXPECT_EQ(palette->Value(254), 0x02FE0000u);
  // The other 254 reds have one pixel each, and equal counts come out in reverse order of
  // insertion: entry 0 is red 253, entry 253 is red 0.
  for (std::int32_t i = 0; i <= 253; ++i) {
    ASSERT_EQ(palette->Value(i), MakeColor32(0, 0, static_cast<std::uint32_t>(253 - i), 0x02)) << i;
  }
  // 255 clusters fill entries 0 to 254, so the last one stays unused.
  EXPECT_EQ(palette->Value(255), 0u);
}

TEST(BuildOctreePalette, UpTo255ColoursEachGetAnExactEntry) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::uint32_t> any;
  for (const std::size_t colours : {2u, 17u, 200u, 255u}) {
    // The set drops repeated draws, so the loop ends with exactly the wanted number of different
    // colours.
    std::set<TColor32> chosen;
    while (chosen.size() < colours) chosen.insert(any(rng) & 0xFFFFFFu);
    std::vector<TColor32> pixels(chosen.begin(), chosen.end());
    // Repeats up to seven of the colours under another top byte, which makes the counts unequal
    // without adding a colour. With 17 colours the first one ends with 4 pixels and the eighth
    // with 1.
    for (std::size_t i = 0; i < colours; ++i) pixels.push_back(pixels[i % 7] | 0xAB000000u);
    const auto width = static_cast<std::int32_t>(pixels.size());
    const auto palette = BuildOctreePalette(testing::MakePicture(width, 1, pixels));
    std::set<TColor32> entries;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(colours); ++i) {
      entries.insert(palette->Value(i) & 0xFFFFFFu);
      EXPECT_EQ(palette->Value(i) >> 24, 0x02u);
    }
    // Compared as sets, because the index of a colour depends on its count and not on its value.
    EXPECT_EQ(entries, chosen);
    for (std::int32_t i = static_cast<std::int32_t>(colours); i < 256; ++i) {
      EXPECT_EQ(palette->Value(i), 0u);
    }
  }
}

TEST(BuildOctreePalette, TopByteIsIgnored) {
  const TBitmap picture = testing::MakePicture(
      4, 1, {0x00405060u, 0xFF405060u, 0x7F405060u, 0x01112233u});
  const auto palette = BuildOctreePalette(picture);
  // The three pixels of 0x405060 differ only in the top byte and form one cluster, so the single
  // 0x112233 is the smaller and comes first.
  EXPECT_EQ(palette->Value(0), 0x02112233u);
  EXPECT_EQ(palette->Value(1), 0x02405060u);
  EXPECT_EQ(palette->Value(2), 0u);
}

TEST(BuildOctreePalette, EmptyPictureGivesAllZeroEntries) {
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 9}, std::pair{9, 0}}) {
    TBitmap picture;
    picture.SetSize(w, h);
    const auto palette = BuildOctreePalette(picture);
    EXPECT_EQ(Entries(*palette), std::vector<TColor32>(256, 0u));
  }
}

TEST(BuildOctreePalette, SumsDoNotOverflowOnHugePictures) {
  // 3000 x 3000 white pixels: each channel sums to 2,295,000,000, past 2^31.
  TBitmap picture;
  picture.SetSize(3000, 3000);
  std::fill_n(picture.Pixels().Bits(), picture.Pixels().PixelCount(), 0xFFFFFFFFu);
  picture.ScanLine(0)[0] = 0xFF000000u;  // and one black pixel, a second cluster
  const auto palette = BuildOctreePalette(picture);
  EXPECT_EQ(palette->Value(0), 0x02000000u);
  // White keeps 8,999,999 pixels and a channel sum of 2,294,999,745, still past 2^31; a wrapped
  // sum would not give 255 as the mean.
  EXPECT_EQ(palette->Value(1), 0x02FFFFFFu);
}

TEST(OctreeClusters, MeansAreTruncated) {
  Octree tree;
  tree.InsertColor(MakeColor32(0, 0, 254), 1);
  tree.InsertColor(MakeColor32(0, 0, 255), 1);
  tree.SumSubtree();
  // One cluster holding both: the root's single child covers both reds.
  EXPECT_EQ(tree.ChildCount(Octree::kRoot), 1);
  const OctreeNode& root = tree.Node(Octree::kRoot);
  EXPECT_EQ(root.pixelCount, 2);
  EXPECT_EQ(root.sumRed, 509);
  ClusterMap map;
  // The root goes into the map by hand as the only cluster, so FillPalette is tested without the
  // splitting: 509 / 2 = 254.5 becomes 254, 0xFE.
  map.Insert(root.pixelCount, Octree::kRoot);
  Palette palette(256);
  FillPalette(map, tree, palette);
  EXPECT_EQ(palette.Value(0), 0x02FE0000u);
}

// The second argument of InsertColor is a pixel count. The two reds differ only in the top byte,
// so they meet in one leaf with 2 + 1 = 3 pixels and a red sum of 3 * 255 = 765.
TEST(OctreeClusters, TreeShapeFollowsTheColourBits) {
  Octree tree;
  tree.InsertColor(0xFFFF0000u, 2);  // red: child 1 under the cube node
  tree.InsertColor(0xFF0000FFu, 1);  // blue: child 4
  tree.InsertColor(0x00FF0000u, 1);  // red again, other top byte
  tree.SumSubtree();
  EXPECT_EQ(tree.LeafCount(), 2u);
  ASSERT_EQ(tree.ChildCount(Octree::kRoot), 1);
  const std::int32_t cube = tree.Node(Octree::kRoot).children[0];
  ASSERT_NE(cube, OctreeNode::kNoChild);
  ASSERT_EQ(tree.ChildCount(cube), 2);
  const OctreeNode& node = tree.Node(cube);
  ASSERT_NE(node.children[1], OctreeNode::kNoChild);
  ASSERT_NE(node.children[4], OctreeNode::kNoChild);
  EXPECT_EQ(tree.Node(node.children[1]).pixelCount, 3);
  EXPECT_EQ(tree.Node(node.children[1]).sumRed, 765);
  EXPECT_EQ(tree.Node(node.children[4]).sumBlue, 255);
  // Down a single-child chain to the leaf, nine levels below the root.
  std::int32_t at = node.children[4];
  // The root is depth 0, the cube node 1 and blue's node 2, which stands for the highest bit of
  // each channel; the seven lower bits add seven levels.
  std::int32_t depth = 2;
  while (tree.ChildCount(at) > 0) {
    EXPECT_EQ(tree.ChildCount(at), 1);
    at = tree.Node(at).children[4];  // blue 255: every bit is 1
    ++depth;
  }
  EXPECT_EQ(depth, 9);
}

TEST(OctreeClusters, SplitLargestNodesStopsAt255) {
  Octree tree;
  // Multiples of 4099 give 4096 different colours. The last two run past 0xFFFFFF into the ignored
  // top byte, but their lower 24 bits are still new. The counts cycle through 1, 2 and 3, 8191
  // pixels in total.
  for (std::uint32_t c = 0; c < 4096; ++c) tree.InsertColor(c * 4099u, 1 + c % 3);
  tree.SumSubtree();
  ClusterMap map;
  SplitLargestNodes(map, tree);
  EXPECT_LE(map.Size(), 255u);
  // A lower bound and not an exact size, since a split replaces one node by up to eight children
  // and may not land on 255.
  EXPECT_GE(map.Size(), 200u);
  std::int64_t total = 0;
  for (std::size_t i = 0; i < map.Size(); ++i) {
    total += map[i].count;
    if (i > 0) {
      EXPECT_GE(map[i - 1].count, map[i].count);
    }
  }
  // Splitting must neither lose pixels nor count them twice, so the clusters together still hold
  // the root's count.
  EXPECT_EQ(total, tree.Node(Octree::kRoot).pixelCount);
}

}  // namespace
}  // namespace snaplark

namespace snaplark {
namespace {

TEST(CountColours, BitmapAndSortingAgree) {
  std::mt19937 rng(17);
  // 640 x 481 is large enough for the bitmap's rows to be counted in two
  // halves on two threads, and splits them unevenly.
  for (const auto& [width, height] : {std::pair{300, 200}, std::pair{640, 481}})
  for (const testing::PictureKind kind :
       {testing::PictureKind::FewColours, testing::PictureKind::ManyColours,
        testing::PictureKind::TopByteOnly, testing::PictureKind::Clustered}) {
    const TBitmap picture = testing::RandomPicture(rng, width, height, kind);
    const auto bitmap = CountColoursWithBitmap(picture.Pixels());
    const auto sorted = CountColoursBySorting(picture.Pixels());
    ASSERT_EQ(bitmap.size(), sorted.size());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < bitmap.size(); ++i) {
      ASSERT_EQ(bitmap[i].key, sorted[i].key);
      ASSERT_EQ(bitmap[i].Colour(), sorted[i].Colour());
      // Read by value: a packed entry's count may not be bound to a reference.
      const std::uint64_t bitmapCount = bitmap[i].count, sortedCount = sorted[i].count;
      ASSERT_EQ(bitmapCount, sortedCount);
      if (i > 0) {
        // Strictly rising keys show that the list is sorted and holds no colour twice.
        ASSERT_LT(bitmap[i - 1].key, bitmap[i].key);
      }
      total += bitmap[i].count;
    }
    EXPECT_EQ(total, static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
    // Counts the different colours a third way, straight from the pixels without their top byte,
    // since the two lists could agree and both be wrong.
    std::set<TColor32> distinct;
    for (std::int32_t y = 0; y < picture.Height(); ++y) {
      for (std::int32_t x = 0; x < picture.Width(); ++x) {
        distinct.insert(picture.ScanLine(y)[x] & 0xFFFFFFu);
      }
    }
    EXPECT_EQ(bitmap.size(), distinct.size());
  }
}

}  // namespace
}  // namespace snaplark
