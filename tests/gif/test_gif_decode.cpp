// Our GIF files read back by an independent decoder (giflib): every pixel must
// come back as the colour it had.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "GifTestSupport.h"
#include "GiflibDecode.h"

namespace snaplark {
namespace {

using test::DecodeWithGiflib;
using test::GifBytesOf;

// The picture's pixels with the top byte cleared, row by row.
std::vector<TColor32> ColorsOf(const TBitmap& picture) {
  std::vector<TColor32> colors;
  for (std::int32_t y = 0; y < picture.Height(); ++y)
    for (std::int32_t x = 0; x < picture.Width(); ++x) colors.push_back(picture.ScanLine(y)[x] & 0xFFFFFFu);
  return colors;
}

void ExpectDecodesTo(const TBitmap& picture) {
  const auto bytes = GifBytesOf(picture);
  const test::DecodedGif gif = DecodeWithGiflib(bytes);
  ASSERT_TRUE(gif.ok) << gif.error;
  EXPECT_EQ(gif.version, "87a");
  EXPECT_FALSE(gif.hasGlobalMap);
  EXPECT_EQ(gif.imageCount, 1);
  EXPECT_EQ(gif.screenWidth, picture.Width());
  EXPECT_EQ(gif.screenHeight, picture.Height());
  ASSERT_EQ(gif.width, picture.Width());
  ASSERT_EQ(gif.height, picture.Height());
  const auto expected = ColorsOf(picture);
  ASSERT_EQ(gif.pixels.size(), expected.size());
  // Compare in one go; on a mismatch say where the first one is.
  if (gif.pixels != expected) {
    const auto mismatch = std::mismatch(gif.pixels.begin(), gif.pixels.end(), expected.begin());
    const auto at = mismatch.first - gif.pixels.begin();
    FAIL() << "first wrong pixel at " << at % picture.Width() << "," << at / picture.Width();
  }
}

TEST(GifDecode, SmallPicturesOfEveryColourCount) {
  for (const int colors : {1, 2, 3, 4, 5, 8, 9, 16, 17, 32, 33, 64, 65, 128, 129, 255, 256}) {
    SCOPED_TRACE(colors);
    ExpectDecodesTo(test::MakeColorRamp(17, 13, colors));
    ExpectDecodesTo(test::MakeNoisePicture(31, 7, colors, static_cast<std::uint32_t>(colors)));
  }
  ExpectDecodesTo(test::MakeColorRamp(1, 1, 1));
}

// Noise fills the string table many times over: every clear code and width
// change must land where a standard decoder expects it.
TEST(GifDecode, LargeNoiseFillsTheTableManyTimes) {
  for (const int colors : {2, 4, 16, 256}) {
    SCOPED_TRACE(colors);
    ExpectDecodesTo(test::MakeNoisePicture(1000, 1000, colors, 1234u + static_cast<std::uint32_t>(colors)));
  }
}

// The test screenshots, cut to at most 256 colours by keeping the top 3, 3 and
// 2 bits of red, green and blue.
TEST(GifDecode, ScreenPicturesReducedToTwoHundredFiftySixColours) {
  for (const char* name : {"term_ls_1080", "web_debref_1080", "desktop_mixed_1080", "photo_cups_1080"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(SNAPLARK_IMAGES_DIR) + "/" + name + ".png";
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull()) << "cannot read " << path;
    image = image.convertToFormat(QImage::Format_RGB32);
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
      const auto* in = reinterpret_cast<const TColor32*>(image.constScanLine(y));
      TColor32* out = picture.ScanLine(y);
      for (int x = 0; x < image.width(); ++x) out[x] = in[x] & 0xFFE0E0C0u;  // top byte kept: it must not matter
    }
    ExpectDecodesTo(picture);
  }
}

}  // namespace
}  // namespace snaplark
