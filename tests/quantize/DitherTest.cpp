/*
 * Checks the remapping of pictures to a palette with error diffusion, mostly on pictures small
 * enough to work out by hand. The expected pixels follow from the serpentine row order, the limit
 * on carried errors and the nearest entry search, and they carry the top byte of the palette
 * entry, not that of the source pixel. The last test compares the two entry points on a random
 * picture.
 */
#include <gtest/gtest.h>

#include "imaging/TBitmap.h"
#include "imaging/TBitmap32.h"
#include "quantize/Dither.h"
#include "quantize/Palette.h"
#include "tests/quantize/TestPictures.h"

namespace snaplark {
namespace {

constexpr TColor32 kBlack = 0x02000000u;
constexpr TColor32 kWhite = 0x02FFFFFFu;
constexpr TColor32 kGrey = 0xFF808080u;

// The 254 entries left unset are also black, but with top byte 0. Entry 0 has the lower index and
// wins the tie, so black comes back as kBlack.
Palette BlackAndWhite() {
  Palette palette(256);
  palette.SetEntry(0, 0, 0, 0);
  palette.SetEntry(1, 255, 255, 255);
  return palette;
}

TEST(RemapToPalette, GreyBecomesASerpentineCheckerboard) {
  TBitmap picture = testing::MakePicture(2, 2, {kGrey, kGrey, kGrey, kGrey});
  Palette palette = BlackAndWhite();
  RemapToPalette(picture, palette);
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf32bit);
  // Row 0 left to right: white (error -127), then black (error +96). Row 1
  // right to left: the pixel below the black one comes first and gets
  // 5/16 of +96 and 1/16 of -127: 128 + 19 is nearer white.
  EXPECT_EQ(picture.ScanLine(0)[0], kWhite);
  EXPECT_EQ(picture.ScanLine(0)[1], kBlack);
  // Pixel 1 of this row became 147 - 255 = -108 off. Pixel 0 gets 7 * -108 = -756 from it and -347
  // from the row above, together about -69, limited to -32: 96 is nearer black.
  EXPECT_EQ(picture.ScanLine(1)[0], kBlack);
  EXPECT_EQ(picture.ScanLine(1)[1], kWhite);
}

TEST(RemapToPalette, ARowOfGreyAlternatesWithTheLimitedError) {
  // Pixel 1 receives 7 * -127 = -889 sixteenths: -56, limited to -32, so 96 is
  // searched and black is nearer; pixel 2 then receives 7 * 96 = 672 -> 42 -> 29.
  TBitmap picture = testing::MakePicture(4, 1, {kGrey, kGrey, kGrey, kGrey});
  Palette palette = BlackAndWhite();
  RemapToPalette(picture, palette);
  EXPECT_EQ(picture.ScanLine(0)[0], kWhite);
  EXPECT_EQ(picture.ScanLine(0)[1], kBlack);
  EXPECT_EQ(picture.ScanLine(0)[2], kWhite);
  // Pixel 2 is searched as 157 and leaves -98. 7 * -98 = -686 sixteenths round to -43, limited to
  // -29, so 99 is searched and black is nearer.
  EXPECT_EQ(picture.ScanLine(0)[3], kBlack);
}

TEST(RemapToPalette, PaletteColoursStayAndTakeTheEntryTopByte) {
  Palette palette(256);
  palette.SetEntry(0, 10, 20, 30);
  palette.SetEntry(1, 200, 100, 50);
  palette.SetEntry(2, 0, 255, 0);
  const TColor32 a = MakeColor32(10, 20, 30, 0xFF), b = MakeColor32(200, 100, 50, 0x00),
                 c = MakeColor32(0, 255, 0, 0x77);
  // Each pixel matches an entry exactly, so no error arises to disturb its neighbours. The source
  // top bytes FF, 00 and 77 all give way to 02.
  TBitmap picture = testing::MakePicture(3, 2, {a, b, c, c, a, b});
  RemapToPalette(picture, palette);
  const TColor32 expected[] = {0x021E140Au, 0x023264C8u, 0x0200FF00u,
                               0x0200FF00u, 0x021E140Au, 0x023264C8u};
  for (std::int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(picture.ScanLine(i / 3)[i % 3], expected[i]) << i;
  }
}

TEST(RemapToPalette, NeverSetEntriesAnswerBlackWithTopByteZero) {
  Palette palette(256);
  palette.SetEntry(0, 255, 255, 255);  // white only
  TBitmap picture = testing::MakePicture(1, 1, {MakeColor32(10, 10, 10, 0xFF)});
  RemapToPalette(picture, palette);
  // Unset entries take part in the search: black is 10 away in each channel, white 245. The answer
  // is the raw entry value 0, without the 02 that SetEntry adds.
  EXPECT_EQ(picture.ScanLine(0)[0], 0u);
}

TEST(RemapToPalette, ASinglePixelMapsToItsNearestEntry) {
  Palette palette(256);
  palette.SetEntry(0, 0, 0, 200);
  palette.SetEntry(1, 250, 250, 250);
  palette.SetEntry(2, 240, 240, 240);
  // Entry 2 is at squared distance 100 + 25 + 4 = 129, entry 1 at 400 + 225 + 144 = 769.
  TBitmap picture = testing::MakePicture(1, 1, {MakeColor32(230, 235, 238)});
  RemapToPalette(picture, palette);
  EXPECT_EQ(picture.ScanLine(0)[0], 0x02F0F0F0u);
}

TEST(RemapToPalette, EmptyPictureBecomesAnEmpty32BitBitmap) {
  // When just one side is zero, the other must survive the conversion.
  for (const auto& [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{7, 0}}) {
    TBitmap picture;
    picture.SetSize(w, h);
    Palette palette = BlackAndWhite();
    RemapToPalette(picture, palette);
    EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(picture.Width(), w);
    EXPECT_EQ(picture.Height(), h);
  }
}

TEST(DitherToPalette, WorksOnTheWorkingBitmapLikeTheRemapping) {
  std::mt19937 rng(3);
  const TBitmap original = testing::RandomPicture(rng, 37, 23, testing::PictureKind::ManyColours);
  TBitmap32 working;
  working.Assign(original);
  TBitmap picture = original;
  // Each run gets its own palette, because a palette remembers its answers and the second run
  // would otherwise reuse those of the first.
  Palette first = BlackAndWhite(), second = BlackAndWhite();
  first.SetEntry(2, 0, 0, 255);
  second.SetEntry(2, 0, 0, 255);
  DitherToPalette(working, first);
  RemapToPalette(picture, second);
  EXPECT_TRUE(working.Pixels() == picture.Pixels());
  EXPECT_EQ(testing::DistinctColours(picture), 3u);
}

}  // namespace
}  // namespace snaplark
