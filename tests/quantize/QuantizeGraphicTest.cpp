/*
 * Runs the whole colour reduction on pictures built in memory and compares the resulting pixels
 * with the octree palette, with a stepwise reduction of the same picture, or with the original
 * colours. The reduction overwrites its argument, so whatever a check needs from the original is
 * computed or copied first. Random pictures use fixed seeds, so a failure repeats from run to run.
 */
#include <gtest/gtest.h>

#include <set>

#include "quantize/OctreePalette.h"
#include "quantize/QuantizeGraphic.h"
#include "tests/quantize/LiteralQuantizer.h"
#include "tests/quantize/TestPictures.h"

namespace snaplark {
namespace {

TEST(QuantizeGraphic, LeavesOnlyPaletteValues) {
  std::mt19937 rng(1);
  TBitmap picture = testing::RandomPicture(rng, 120, 90, testing::PictureKind::ManyColours);
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  const auto palette = BuildOctreePalette(picture);
  std::set<TColor32> values;
  for (std::int32_t i = 0; i < 256; ++i) values.insert(palette->Value(i));
  QuantizeGraphic(picture);
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(picture.Width(), 120);
  EXPECT_EQ(picture.Height(), 90);
  // Set entries carry 0x02 on top; the never-set last entry answers black as 0.
  std::set<TColor32> colours;
  for (std::int32_t y = 0; y < 90; ++y) {
    for (std::int32_t x = 0; x < 120; ++x) {
      const TColor32 c = picture.ScanLine(y)[x];
      colours.insert(c);
      ASSERT_TRUE(values.count(c)) << std::hex << c;
      ASSERT_TRUE(c >> 24 == 0x02u || c == 0u) << std::hex << c;
    }
  }
  EXPECT_LE(colours.size(), 256u);
  // A lower bound is needed as well: a picture painted in a single palette colour would pass the
  // membership checks above.
  EXPECT_GT(colours.size(), 100u);
}

TEST(QuantizeGraphic, MatchesTheStepwiseReduction) {
  std::mt19937 rng(2);
  const TBitmap original = testing::RandomPicture(rng, 64, 48, testing::PictureKind::Clustered);
  TBitmap fast = original, slow = original;
  QuantizeGraphic(fast);
  literal::QuantizeGraphic(slow);
  EXPECT_TRUE(fast.Pixels() == slow.Pixels());
}

TEST(QuantizeGraphic, FewColoursComeBackUnchangedApartFromTheTopByte) {
  // Six pixels hold three colours, since top bytes do not count: 0x00405060 and 0xFF405060 must
  // both come back as 0x02405060.
  const TBitmap original = testing::MakePicture(
      3, 2, {0xFF102030u, 0x00405060u, 0xFF102030u, 0x80708090u, 0xFF405060u, 0xFF102030u});
  TBitmap picture = original;
  QuantizeGraphic(picture);
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(picture.ScanLine(y)[x], (original.ScanLine(y)[x] & 0xFFFFFFu) | 0x02000000u);
    }
  }
}

TEST(QuantizeGraphic, EmptyPictureRaisesNothing) {
  TBitmap picture;
  EXPECT_NO_THROW(QuantizeGraphic(picture));
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_TRUE(picture.Empty());
}

}  // namespace
}  // namespace snaplark
