// The fast colour reduction against the step-by-step rendering in
// LiteralQuantizer: the same palettes and the same pixels, on random pictures
// of every kind and size and on parts of the sample screenshots.
#include <gtest/gtest.h>

#include <filesystem>

#include "quantize/Dither.h"
#include "quantize/OctreePalette.h"
#include "quantize/QuantizeGraphic.h"
#include "tests/quantize/LiteralQuantizer.h"
#include "tests/quantize/TestPictures.h"

namespace snaplark {
namespace {

using testing::PictureKind;

// Builds a palette from one picture with both implementations and compares the 256 entries before
// the pixels, so a palette difference is reported by its entry number and not as scattered wrong
// pixels. ASSERT_EQ leaves only this helper on failure, so a caller that loops has to ask
// HasFatalFailure itself.
void ExpectSameReduction(const TBitmap& original, const std::string& what) {
  const auto fastPalette = BuildOctreePalette(original);
  const auto slowPalette = literal::BuildOctreePalette(original);
  for (std::int32_t i = 0; i < 256; ++i) {
    ASSERT_EQ(fastPalette->Value(i), slowPalette->values[static_cast<std::size_t>(i)])
        << what << ": entry " << i;
  }
  // Remapping writes into the picture it is given, so each side gets its own copy and the original
  // stays as it was.
  TBitmap fast = original;
  TBitmap slow = original;
  RemapToPalette(fast, *fastPalette);
  literal::RemapToPalette(slow, *slowPalette);
  // Format and size come first: the loops below take their bounds from the fast picture and index
  // the slow one with them.
  ASSERT_EQ(fast.PixelFormat(), slow.PixelFormat()) << what;
  ASSERT_EQ(fast.Width(), slow.Width());
  ASSERT_EQ(fast.Height(), slow.Height());
  for (std::int32_t y = 0; y < fast.Height(); ++y) {
    for (std::int32_t x = 0; x < fast.Width(); ++x) {
      ASSERT_EQ(fast.ScanLine(y)[x], slow.ScanLine(y)[x]) << what << " at " << x << "," << y;
    }
  }
}

// The fixed seed makes a failing round repeatable, and the message names round, kind and size to
// find it again.
TEST(Equivalence, RandomPicturesOfEveryKind) {
  std::mt19937 rng(20030512);
  std::uniform_int_distribution<std::int32_t> size(0, 48);
  const PictureKind kinds[] = {PictureKind::FewColours, PictureKind::ManyColours,
                               PictureKind::TopByteOnly, PictureKind::Clustered,
                               PictureKind::Gradient};
  for (int round = 0; round < 60; ++round) {
    for (const PictureKind kind : kinds) {
      std::int32_t w = size(rng), h = size(rng);
      // The first five rounds force the edge shapes: no width, no height, one pixel, one column,
      // one row. A side that is not forced keeps its random length from 0 to 48.
      if (round == 0) w = 0;
      if (round == 1) h = 0;
      if (round == 2) w = h = 1;
      if (round == 3) w = 1;
      if (round == 4) h = 1;
      const TBitmap picture = testing::RandomPicture(rng, w, h, kind);
      ExpectSameReduction(picture, "round " + std::to_string(round) + " kind " +
                                       std::to_string(static_cast<int>(kind)) + " " +
                                       std::to_string(w) + "x" + std::to_string(h));
      if (HasFatalFailure()) return;
    }
  }
}

// 160 x 120 gives 19,200 pixels, against at most 48 x 48 = 2,304 in the random rounds.
TEST(Equivalence, LargerPicturesThatHitTheClusterLimit) {
  std::mt19937 rng(99);
  for (const PictureKind kind : {PictureKind::ManyColours, PictureKind::Clustered}) {
    ExpectSameReduction(testing::RandomPicture(rng, 160, 120, kind), "large");
    if (HasFatalFailure()) return;
  }
}

TEST(Equivalence, PartsOfTheSampleScreenshots) {
  int read = 0;
  for (const char* name : testing::kSamplePictures) {
    const std::string path = std::string(QUANTIZE_PICTURE_DIR) + "/" + name + ".ppm";
    const TBitmap picture = testing::ReadPpm(path);
    // A picture that comes back empty is passed over and not counted, so one readable sample is
    // enough for the test to run.
    if (picture.Empty()) continue;
    ++read;
    ExpectSameReduction(testing::Crop(picture, 0, 0, 320, 240), std::string(name) + " top left");
    ExpectSameReduction(testing::Crop(picture, 800, 420, 400, 300), std::string(name) + " middle");
    if (HasFatalFailure()) return;
  }
  if (read == 0) GTEST_SKIP() << "sample pictures not converted (ImageMagick missing)";
}

// The palettes are filled by hand here, so only the remapping is compared.
TEST(Equivalence, PalettesFarFromEveryColourOfThePicture) {
  // Bright pictures onto a few dark entries: every candidate of a cell is
  // more than 255 * 255 away, and two entries are the same distance from
  // many colours, so the lower index must win among far, equal distances.
  const auto prepare = [](auto& palette) {
    palette.SetEntry(0, 0, 0, 2);
    palette.SetEntry(1, 2, 0, 0);
    palette.SetEntry(2, 0, 1, 1);
  };
  std::mt19937 rng(6);
  for (const PictureKind kind : {PictureKind::ManyColours, PictureKind::Gradient}) {
    Palette fastPalette(3);
    literal::Palette slowPalette(3);
    prepare(fastPalette);
    prepare(slowPalette);
    TBitmap original = testing::RandomPicture(rng, 60, 40, kind);
    // Setting the two high bits lifts each channel to at least 192. The nearest case is then entry
    // 2, with 192² + 191² + 191² = 109,826 as its sum of squared differences, well past 255 * 255
    // = 65,025.
    for (std::int32_t y = 0; y < original.Height(); ++y) {
      for (std::int32_t x = 0; x < original.Width(); ++x) original.ScanLine(y)[x] |= 0xC0C0C0u;
    }
    TBitmap fast = original, slow = original;
    RemapToPalette(fast, fastPalette);
    literal::RemapToPalette(slow, slowPalette);
    EXPECT_TRUE(fast.Pixels() == slow.Pixels());
  }
}

TEST(Equivalence, RemappingHonoursAnswersThePaletteAlreadyHolds) {
  // Both palettes hold the same entries and the same remembered answers,
  // some of which a fresh search would not give.
  const auto prepare = [](auto& palette) {
    palette.SetEntry(0, TColor32{0x02FFFFFF});
    palette.SetEntry(1, TColor32{0x00FFFFFF});
    palette.SetEntry(2, TColor32{0x02808080});
    // The order matters: this question is asked before entries 3 and 4 hold exactly 0x404040, so
    // the remembered answer comes from a palette without them. Asked after them, it would no
    // longer differ from a fresh search.
    palette.NearestColor(0x00404040u);
    palette.SetEntry(3, TColor32{0x02404040});
    palette.SetEntry(4, TColor32{0x00404040});
  };
  Palette fastPalette(256);
  literal::Palette slowPalette(256);
  prepare(fastPalette);
  prepare(slowPalette);
  std::mt19937 rng(5);
  const TBitmap original = testing::RandomPicture(rng, 40, 30, PictureKind::Gradient);
  TBitmap fast = original, slow = original;
  fast.ScanLine(0)[0] = slow.ScanLine(0)[0] = 0xFFFFFFFFu;
  RemapToPalette(fast, fastPalette);
  literal::RemapToPalette(slow, slowPalette);
  // Entries 0 and 1 share the colour bits of white and differ in the top byte. The expected value
  // is entry 1's, although entry 0 has the lower index.
  EXPECT_EQ(fast.ScanLine(0)[0], 0x00FFFFFFu);
  EXPECT_TRUE(fast.Pixels() == slow.Pixels());
}

}  // namespace
}  // namespace snaplark
