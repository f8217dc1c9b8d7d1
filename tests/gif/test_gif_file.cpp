// The byte layout of whole GIF files written by TGIFImage.
#include <gtest/gtest.h>

#include "GifTestSupport.h"
#include "imaging/Exceptions.h"

namespace snaplark {
namespace {

using test::Bytes;
using test::GifBytesOf;
using test::MakeColorRamp;
using test::MakePicture;

constexpr TColor32 kWhite = MakeColor32(255, 255, 255);
// The arguments run blue, green, red, while the file's colour table stores red first.
constexpr TColor32 kRed = MakeColor32(0, 0, 255);
constexpr TColor32 kBlue = MakeColor32(255, 0, 0);

// The parts are 6 signature bytes, 7 for the screen, 10 for the image descriptor, 6 for two table
// entries and 6 for data and trailer. The codes are clear 4, pixel 0 and end 5 at 3 bits each: 4 +
// (0 << 3) + (5 << 6) = 0x144, stored as 0x44, 0x01.
TEST(GifFile, OneWhitePixelIsTheKnown35Bytes) {
  const auto expected = Bytes({0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x01, 0x00, 0x01, 0x00, 0x00,
                               0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                               0x80, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01,
                               0x00, 0x3B});
  EXPECT_EQ(GifBytesOf(MakePicture(1, 1, {kWhite})), expected);
}

// The indices 0, 1, 1, 0 share no repeated pair, so each gets its own code. Clear and the first
// three pixels take 3 bits, the last pixel and the end code 4. This pins the moment of the width
// change: one code earlier or later would alter the data bytes 0x44, 0x02, 0x05.
TEST(GifFile, TwoByTwoRedBlueIsTheKnownBytes) {
  const auto expected = Bytes({0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x02, 0x00, 0x02, 0x00, 0x00,
                               0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00,
                               0x80, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x02, 0x03, 0x44, 0x02,
                               0x05, 0x00, 0x3B});
  EXPECT_EQ(GifBytesOf(MakePicture(2, 2, {kRed, kBlue, kBlue, kRed})), expected);
}

// With no pixels there is no image descriptor, table or data: the trailer follows the 13 bytes of
// signature and screen directly.
TEST(GifFile, EmptyPictureIsTheKnown14Bytes) {
  const auto expected =
      Bytes({0x47, 0x49, 0x46, 0x38, 0x37, 0x61, 0x00, 0x00, 0x00, 0x00, 0x77, 0x00, 0x00, 0x3B});
  EXPECT_EQ(GifBytesOf(TBitmap()), expected);
}

// Flags, table size and code size for each colour count, with the padding of
// the table checked entry by entry.
TEST(GifFile, FlagsTableAndCodeSizeFollowTheColourCount) {
  // The table is padded to a power of two, at least 2 entries. Five colours need 8 = 2^(2+1), so 2
  // appears in both halves of the screen flags (0x22) and in the image flags (0x82), and the code
  // size is 3. The code size never falls below 2, even for a two-entry table.
  struct Case {
    int colors, screenFlags, imageFlags, tableEntries, codeSize;
  };
  const Case cases[] = {{1, 0x00, 0x80, 2, 2},     {2, 0x00, 0x80, 2, 2},     {3, 0x11, 0x81, 4, 2},
                        {4, 0x11, 0x81, 4, 2},     {5, 0x22, 0x82, 8, 3},     {9, 0x33, 0x83, 16, 4},
                        {17, 0x44, 0x84, 32, 5},   {33, 0x55, 0x85, 64, 6},   {65, 0x66, 0x86, 128, 7},
                        {128, 0x66, 0x86, 128, 7}, {129, 0x77, 0x87, 256, 8}, {256, 0x77, 0x87, 256, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    // 256 pixels are enough for even the largest case to show each of its colours.
    const TBitmap picture = MakeColorRamp(16, 16, c.colors);
    const auto bytes = GifBytesOf(picture);
    // Guards the indexing below, which reaches the code size byte just past the table.
    ASSERT_GT(bytes.size(), 24u + 3u * static_cast<std::size_t>(c.tableEntries));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
    EXPECT_EQ(bytes[10], c.screenFlags);
    EXPECT_EQ(bytes[22], c.imageFlags);
    for (int i = 0; i < c.tableEntries; ++i) {
      // The table starts after 6 + 7 + 10 = 23 bytes.
      const std::size_t at = 23 + 3 * static_cast<std::size_t>(i);
      if (i < c.colors) {
        // Colour i first appears at pixel i of the ramp.
        const TColor32 color = picture.ScanLine(i / 16)[i % 16];
        EXPECT_EQ(bytes[at], RedOf(color));
        EXPECT_EQ(bytes[at + 1], GreenOf(color));
        EXPECT_EQ(bytes[at + 2], BlueOf(color));
      } else {
        EXPECT_EQ(bytes[at] | bytes[at + 1] | bytes[at + 2], 0) << "padding entry " << i;
      }
    }
    EXPECT_EQ(bytes[23 + 3 * static_cast<std::size_t>(c.tableEntries)], c.codeSize);
    // The empty sub-block that ends the data, then the file trailer.
    EXPECT_EQ(bytes[bytes.size() - 2], 0x00);
    EXPECT_EQ(bytes.back(), 0x3B);
  }
}

TEST(GifFile, SizesAreLittleEndian) {
  // A width above 255 is needed to tell the two byte orders apart. It is stored twice, in the
  // screen at 6 and in the image descriptor at 18.
  const auto bytes = GifBytesOf(MakeColorRamp(300, 2, 2));
  EXPECT_EQ(bytes[6], 0x2C);  // 300 = 0x012C
  EXPECT_EQ(bytes[7], 0x01);
  EXPECT_EQ(bytes[8], 2);
  EXPECT_EQ(bytes[18], 0x2C);
  EXPECT_EQ(bytes[19], 0x01);
  EXPECT_EQ(bytes[20], 2);
}

TEST(GifFile, ImageWithoutFramesIsRefusedBeforeAnyByte) {
  TGIFImage image;
  TMemoryStream stream;
  try {
    image.SaveToStream(stream);
    FAIL() << "no exception";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Unsupported GIF version");
  }
  // The check has to come before the signature is written, or the stream would already hold bytes.
  EXPECT_TRUE(stream.Bytes().empty());
}

// Saving must leave the image as it was, with no state carried from one save to the next.
TEST(GifFile, WritingTwiceGivesTheSameBytes) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(MakeColorRamp(40, 30, 7));
  TMemoryStream first, second;
  image.SaveToStream(first);
  image.SaveToStream(second);
  EXPECT_EQ(first.Bytes(), second.Bytes());
}

// A stream that stops taking bytes anywhere in the file makes the save fail
// with the stream's error: no truncated file is ever reported as written.
TEST(GifFile, ShortStreamAtAnyPointRaisesStreamWriteError) {
  TGIFImage image;
  image.SetColorReduction(TColorReduction::rmNone);
  image.Assign(test::MakeNoisePicture(40, 40, 5, 3));  // data spans several sub-blocks
  TMemoryStream full;
  image.SaveToStream(full);
  // Headers and table take 47 bytes here, so over 600 bytes leaves room for more than two full
  // sub-blocks of 255.
  ASSERT_GT(full.Bytes().size(), 600u);
  // Each round stops at a different byte, so every write in the save gets cut short once. The same
  // image is reused, so a failed save must not spoil the next.
  for (std::size_t capacity = 0; capacity < full.Bytes().size(); ++capacity) {
    SCOPED_TRACE(capacity);
    test::ShortStream stream(capacity);
    try {
      image.SaveToStream(stream);
      FAIL() << "no exception";
    } catch (const EWriteError& e) {
      EXPECT_STREQ(e.what(), "Stream write error");
    }
    // What was taken is the start of the full file.
    EXPECT_TRUE(std::equal(stream.Bytes().begin(), stream.Bytes().end(), full.Bytes().begin()));
  }
  // The boundary case: room for exactly the whole file must succeed.
  test::ShortStream roomy(full.Bytes().size());
  image.SaveToStream(roomy);
  EXPECT_EQ(roomy.Bytes(), full.Bytes());
}

}  // namespace
}  // namespace snaplark
