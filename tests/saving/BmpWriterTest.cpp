#include <gtest/gtest.h>

#include <QImage>

#include "imaging/Exceptions.h"
#include "imaging/Stream.h"
#include "saving/BmpWriter.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::MakeGradient;
using testing::MakePicture;
using testing::ReadBytes;
using testing::TempDir;

std::vector<std::uint8_t> WriteToMemory(const TBitmap& picture) {
  TMemoryStream stream;
  WriteBitmapFile(picture, stream);
  return stream.Bytes();
}

TEST(BmpWriter, WritesHeadersAndBottomUpRowsByteForByte) {
  // 3 x 2, top bytes of every kind: the file holds 0 in the fourth byte.
  const TColor32 pixels[2][3] = {
      {MakeColor32(1, 2, 3, 0xFF), MakeColor32(4, 5, 6, 0), MakeColor32(7, 8, 9, 0x02)},
      {MakeColor32(10, 11, 12, 0), MakeColor32(13, 14, 15, 0), MakeColor32(16, 17, 18, 0x80)}};
  const TBitmap picture = MakePicture(3, 2, [&](int x, int y) { return pixels[y][x]; });

  const std::vector<std::uint8_t> expected = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0,  // size, width, height, planes, bits
      0, 0, 0, 0, 24, 0, 0, 0,                           // BI_RGB, image bytes
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // resolution, colours
      10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0,       // bottom row first
      1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  EXPECT_EQ(WriteToMemory(picture), expected);
}

// Bands from the bottom band up, of any heights, give the whole picture's
// bytes: one-row bands, bands that do not divide the height, a band taller
// than the writer's 256 KiB strip, and the whole picture as one band.
TEST(BmpWriter, BandsFromTheBottomUpGiveTheWholePicturesBytes) {
  const TBitmap picture = MakePicture(700, 190, [](int x, int y) {
    return MakeColor32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                       static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x + 1));
  });
  const std::vector<std::uint8_t> whole = WriteToMemory(picture);
  for (const std::int32_t bandRows : {1, 7, 64, 150, 190}) {
    TMemoryStream stream;
    BitmapBandWriter writer(picture.Width(), picture.Height(), stream);
    for (std::int32_t bottom = picture.Height(); bottom > 0;) {
      const std::int32_t top = std::max(0, bottom - bandRows);
      EXPECT_FALSE(writer.Complete());
      writer.WriteBand(bottom - top, picture.ScanLine(top));
      bottom = top;
    }
    EXPECT_TRUE(writer.Complete());
    EXPECT_EQ(stream.Bytes(), whole) << bandRows << "-row bands";
  }
}

TEST(BmpWriter, EmptyPictureGivesHeadersOnly) {
  TBitmap picture;
  picture.SetSize(5, 0);
  const std::vector<std::uint8_t> bytes = WriteToMemory(picture);
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(bytes[2], 54);   // file size
  EXPECT_EQ(bytes[18], 5);   // width
  EXPECT_EQ(bytes[22], 0);   // height
  EXPECT_EQ(bytes[28], 32);  // bits per pixel
}

TEST(BmpWriter, RefusesAPictureWhoseFileSizeDoesNotFit32Bits) {
  // Only the header is built before the size check; no pixels are needed.
  TBitmap picture;
  picture.Pixels().SetSizeUninitialized(65536, 16384);
  TMemoryStream stream;
  EXPECT_THROW(WriteBitmapFile(picture, stream), EInvalidGraphic);
  EXPECT_TRUE(stream.Bytes().empty());
}

// Qt's BMP reader gives back our pixels, for both picture formats and for
// pictures spanning several of the writer's strips.
TEST(BmpWriter, QtReadsBackOurPixels) {
  TempDir dir;
  struct Case {
    int width, height;
    TPixelFormat format;
  };
  for (const Case& c : {Case{1, 1, TPixelFormat::pfDevice}, Case{37, 23, TPixelFormat::pf32bit},
                        Case{300, 700, TPixelFormat::pfDevice}}) {
    TBitmap picture = MakeGradient(c.width, c.height);
    picture.SetPixelFormat(c.format);
    const TBitmap before = picture;
    const std::string name = dir.File("read-back.bmp");
    SaveGraphic(picture, name, kSaveFormatBmp);
    EXPECT_EQ(picture.Pixels(), before.Pixels()) << "a bitmap save leaves the picture alone";

    const QImage image(QString::fromStdString(name));
    ASSERT_FALSE(image.isNull()) << c.width << "x" << c.height;
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    EXPECT_EQ(image.depth(), 32);
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if ((image.pixel(x, y) & 0xFFFFFFu) != (picture.ScanLine(y)[x] & 0xFFFFFFu)) ++mismatches;
    EXPECT_EQ(mismatches, 0) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace snaplark
