// Importing a picture as one indexed frame, and the colour map itself.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GifTestSupport.h"

namespace snaplark {
namespace {

using test::MakeColorRamp;
using test::MakePicture;
using TColor = TGIFColorMap::TColor;

// MakeColor32 takes blue, green, red and then an optional top byte, so 255 in third place is full
// red. The order test below depends on this when it expects Entry(0) to be 255, 0, 0.
constexpr TColor32 kRed = MakeColor32(0, 0, 255);
constexpr TColor32 kBlue = MakeColor32(255, 0, 0);

// Sets rmNone before Assign, because a new image starts in rmNetscape and Assign throws in that
// mode. If Assign throws, the image is destroyed with the exception, so tests that inspect an
// image after a failed import build their own.
std::unique_ptr<TGIFImage> Imported(const TBitmap& picture) {
  auto image = std::make_unique<TGIFImage>();
  image->SetColorReduction(TColorReduction::rmNone);
  image->Assign(picture);
  return image;
}

// Turns a GIFException into its text so that a test can compare messages. When nothing is thrown
// the fixed string comes back and the comparison fails with a readable reason; an exception of
// another type passes through to the caller.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const GIFException& e) {
    return e.what();
  }
  return "(no GIFException)";
}

TEST(GifImport, OneColourGivesOneEntryAndZeroIndices) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(MakePicture(3, 2, std::vector<TColor32>(6, MakeColor32(10, 20, 30))));
  ASSERT_EQ(image.Images().size(), 1u);
  const TGIFSubImage& frame = *image.Images()[0];
  ASSERT_EQ(frame.ColorMap().Count(), 1);
  // The pixel was built as blue 10, green 20, red 30, while MakeColor takes red first, hence 30,
  // 20, 10.
  EXPECT_EQ(frame.ColorMap().Color(0), TGIFColorMap::MakeColor(30, 20, 10));
  // A single colour needs no bits to tell it apart, yet a map with an entry reports at least 1.
  EXPECT_EQ(frame.GetBitsPerPixel(), 1);
  ASSERT_EQ(frame.IndexSize(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frame.IndexData()[i], 0);
}

TEST(GifImport, ColoursAreNumberedInOrderOfFirstAppearance) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(MakePicture(2, 2, {kRed, kBlue, kBlue, kRed}));
  const TGIFSubImage& frame = *image.Images()[0];
  ASSERT_EQ(frame.ColorMap().Count(), 2);
  const TGIFColor& first = frame.ColorMap().Entry(0);
  const TGIFColor& second = frame.ColorMap().Entry(1);
  EXPECT_EQ((std::vector<int>{first.Red, first.Green, first.Blue}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{second.Red, second.Green, second.Blue}), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(frame.IndexData(), frame.IndexData() + 4),
            (std::vector<std::uint8_t>{0, 1, 1, 0}));
}

// Colours that return after others (and after runs) keep their first index;
// the colour seen last gets the highest index.
TEST(GifImport, ReturningColoursKeepTheirIndex) {
  std::vector<TColor32> pixels;
  // The values 1 to 12 sit in the low byte of a pixel, which is blue. That is why entry 11, the
  // last colour met, is expected to have Blue 12.
  const TColor32 palette[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const int order[] = {4, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 4, 10, 10, 11, 1, 4};
  for (int i : order) pixels.push_back(palette[i]);
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(MakePicture(5, 4, pixels));
  const TGIFSubImage& frame = *image.Images()[0];
  // Value 5 (place 4) comes first and gets index 0, then places 0 to 3 get 1 to 4. Place 5 is the
  // sixth new colour, so from there on place and index agree. The later 0, 4 and 1 resolve to 1, 0
  // and 2 again.
  const std::vector<std::uint8_t> expected = {0, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 1, 0, 10, 10, 11, 2, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(frame.IndexData(), frame.IndexData() + 20), expected);
  EXPECT_EQ(frame.ColorMap().Count(), 12);
  EXPECT_EQ(frame.ColorMap().Entry(11).Blue, 12);
}

TEST(GifImport, TopByteIsIgnored) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(MakePicture(3, 1, {MakeColor32(1, 2, 3, 0), MakeColor32(1, 2, 3, 0xFF),
                                  MakeColor32(1, 2, 3, 0x80)}));
  const TGIFSubImage& frame = *image.Images()[0];
  EXPECT_EQ(frame.ColorMap().Count(), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(frame.IndexData(), frame.IndexData() + 3),
            (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(GifImport, BitsPerPixelFollowTheColourCount) {
  // The counts lie on both sides of powers of two: 16 colours fit in 4 bits and 17 need 5, 128 fit
  // in 7 and 129 need 8.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {16, 4}, {17, 5},
                                       {64, 6}, {65, 7}, {128, 7}, {129, 8}, {256, 8}};
  for (const auto& [colors, bits] : cases) {
    SCOPED_TRACE(colors);
    // 32 by 8 is 256 pixels, just enough for the largest case to show each of its colours once.
    const auto image = Imported(MakeColorRamp(32, 8, colors));
    EXPECT_EQ(image->Images()[0]->ColorMap().Count(), colors);
    EXPECT_EQ(image->GetBitsPerPixel(), bits);
    EXPECT_EQ(image->GetColorResolution(), bits - 1);
  }
}

// The second picture is smaller in both directions and has fewer colours, so a size or frame left
// over from the first import would show.
TEST(GifImport, LogicalScreenIsThePictureAndTheFrameSitsAtTheOrigin) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(MakeColorRamp(123, 45, 3));
  image.Assign(MakeColorRamp(7, 9, 2));  // a second import starts afresh
  ASSERT_EQ(image.Images().size(), 1u);
  EXPECT_EQ(+image.Header().Screen().LogicalWidth, 7);
  EXPECT_EQ(+image.Header().Screen().LogicalHeight, 9);
  const TImageDescriptor d = image.Images()[0]->Descriptor();  // packed: read by value
  EXPECT_EQ(+d.Introducer, 0x2C);
  EXPECT_EQ(+d.FrameLeft, 0);
  EXPECT_EQ(+d.FrameTop, 0);
  EXPECT_EQ(+d.FrameWidth, 7);
  EXPECT_EQ(+d.FrameHeight, 9);
  // One index byte per pixel: 7 * 9 = 63.
  EXPECT_EQ(image.Images()[0]->IndexSize(), 63);
}

// Importing a picture without pixels succeeds, but the frame's index pointer is null, so code that
// reads the indices has to allow for that.
TEST(GifImport, EmptyPictureGivesOneEmptyFrame) {
  const auto image = Imported(TBitmap());
  ASSERT_EQ(image->Images().size(), 1u);
  const TGIFSubImage& frame = *image->Images()[0];
  EXPECT_TRUE(frame.Empty());
  EXPECT_EQ(frame.IndexData(), nullptr);
  EXPECT_EQ(frame.ColorMap().Count(), 0);
  EXPECT_EQ(+image->Header().Screen().LogicalWidth, 0);
  EXPECT_EQ(+image->Header().Screen().LogicalHeight, 0);
}

TEST(GifImport, ExactlyTwoHundredFiftySixColoursFillTheMap) {
  const auto image = Imported(MakeColorRamp(256, 3, 256));
  EXPECT_EQ(image->Images()[0]->ColorMap().Count(), 256);
  // Position 511 is the last pixel of the second row. Its index, 255, is the largest that a byte
  // can hold.
  EXPECT_EQ(image->Images()[0]->IndexData()[256 + 255], 255);
}

TEST(GifImport, ColourTwoHundredFiftySevenOverflowsAndLeavesNoFrame) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  // A good import comes first so that the failing one has a frame and a size to lose. Afterwards
  // both are gone: a failed Assign does not bring back the earlier picture.
  image.Assign(MakeColorRamp(4, 4, 3));
  EXPECT_EQ(MessageOf([&] { image.Assign(MakeColorRamp(300, 2, 257)); }), "Color table overflow");
  EXPECT_TRUE(image.Images().empty());
  EXPECT_EQ(+image.Header().Screen().LogicalWidth, 0);
  EXPECT_EQ(+image.Header().Screen().LogicalHeight, 0);
}

TEST(GifImport, PicturesTooLargeForGifAreRefused) {
  // Each side is tried alone, since GIF stores width and height in 16 bits each. 65536 is the
  // first value that does not fit; cut to 16 bits it would become 0.
  for (const auto& [width, height] : {std::pair{65536, 1}, std::pair{1, 65536}}) {
    SCOPED_TRACE(width);
    TGIFImage image;
    image.SetColorReduction(TColorReduction::rmNone);
    TBitmap picture;
    picture.SetSize(width, height);
    EXPECT_EQ(MessageOf([&] { image.Assign(picture); }), "Image too large for GIF");
    EXPECT_TRUE(image.Images().empty());
  }
  // The largest size a GIF can hold is still taken.
  const auto widest = Imported(MakePicture(65535, 1, std::vector<TColor32>(65535, 7)));
  EXPECT_EQ(+widest->Header().Screen().LogicalWidth, 65535);
}

TEST(GifImport, OnlyTheNoReductionModeIsAvailable) {
  TGIFImage image;
  EXPECT_EQ(image.ColorReduction(), TColorReduction::rmNetscape);
  const std::string message = MessageOf([&] { image.Assign(MakeColorRamp(2, 2, 2)); });
  // Only the mode's name is looked for, so the rest of the message may be reworded.
  EXPECT_NE(message.find("rmNone"), std::string::npos) << message;
  EXPECT_TRUE(image.Images().empty());
}

// A colour map on its own: a local map is concrete and starts empty.
TEST(GifColorMap, AddAddUniqueAndIndexOf) {
  TGIFLocalColorMap map;
  EXPECT_EQ(map.GetBitsPerPixel(), 0);
  EXPECT_EQ(map.IndexOf(0x123456), -1);
  EXPECT_EQ(map.AddUnique(0x123456), 0);
  EXPECT_EQ(map.AddUnique(0x654321), 1);
  EXPECT_EQ(map.AddUnique(0xFF123456), 0);  // top byte ignored
  EXPECT_EQ(map.IndexOf(0x654321), 1);
  EXPECT_EQ(map.Add(0x123456), 2);  // Add does not look
  EXPECT_EQ(map.Count(), 3);
  // In a TColor the low byte is red, so 0x654321 gives red 0x21, green 0x43 and blue 0x65. A
  // TColor32 pixel has blue in its low byte instead.
  EXPECT_EQ(map.Entry(1).Red, 0x21);
  EXPECT_EQ(map.Entry(1).Green, 0x43);
  EXPECT_EQ(map.Entry(1).Blue, 0x65);
  // Clear gives up the capacity as well as the entries, so the next Add has to allocate again.
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Capacity(), 0);
}

TEST(GifColorMap, CapacityGrowsBySixteenThenThirtyTwo) {
  TGIFLocalColorMap map;
  std::vector<std::pair<int, int>> seen;  // (count after add, capacity)
  for (int i = 0; i < 256; ++i) {
    map.Add(static_cast<TColor>(i));
    // Records a pair only when the capacity changes. Adding the 17th entry moves it from 16 to 32,
    // the 33rd from 32 to 64, and the 225th from 224 to 256, which is the limit.
    if (seen.empty() || seen.back().second != map.Capacity()) seen.emplace_back(i + 1, map.Capacity());
  }
  const std::vector<std::pair<int, int>> expected = {{1, 16},    {17, 32},   {33, 64},   {65, 96},  {97, 128},
                                                     {129, 160}, {161, 192}, {193, 224}, {225, 256}};
  EXPECT_EQ(seen, expected);
  map.SetCapacity(10);  // never shrinks
  EXPECT_EQ(map.Capacity(), 256);
  // Entries must survive each regrowth; 200 was stored in the low byte, so it reads back as Red.
  EXPECT_EQ(map.Entry(200).Red, 200);
}

TEST(GifColorMap, FullMapRefusesAndStaysUnchanged) {
  TGIFLocalColorMap map;
  for (int i = 0; i < 256; ++i) map.Add(static_cast<TColor>(i));
  EXPECT_EQ(MessageOf([&] { map.Add(0xABCDEF); }), "Color table overflow");
  EXPECT_EQ(map.Count(), 256);
  // AddUnique searches before it appends, so a full map fails only for a colour it does not hold.
  EXPECT_EQ(map.AddUnique(17), 17);  // a known colour still resolves
  EXPECT_EQ(MessageOf([&] { map.AddUnique(0xABCDEF); }), "Color table overflow");
}

}  // namespace
}  // namespace snaplark
