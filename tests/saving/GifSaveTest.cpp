/*
 * Saves pictures as GIF through SaveGraphic and checks the result from two sides: the colours left
 * in the TBitmap and the pixels giflib decodes from the written file. A GIF save rewrites the
 * picture it is given with the reduced colours, so the order of calls matters: ColoursOf has to
 * run after a save to get the values that save's file must match. DecodeGif and ColoursOf both
 * list pixels row by row with the top byte clear, which lets their vectors be compared directly.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "gif/GIFException.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::MakeGradient;
using testing::ReadBytes;
using testing::TempDir;

// The pixels giflib decodes from a GIF file, as 0x00RRGGBB, row by row.
struct DecodedGif {
  int width = 0, height = 0;
  std::vector<TColor32> pixels;
};

DecodedGif DecodeGif(const std::string& fileName) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(fileName.c_str(), &error);
  if (gif == nullptr) throw std::runtime_error("giflib cannot open " + fileName);
  DecodedGif decoded;
  // A file that cannot be read in full, or that holds more or fewer than one image, gives a 0x0
  // result without pixels instead of an exception, so it shows up in the caller's comparison.
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    const SavedImage& image = gif->SavedImages[0];
    // An image's own colour map takes precedence over the global one, as the GIF format defines.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    decoded.width = image.ImageDesc.Width;
    decoded.height = image.ImageDesc.Height;
    for (std::size_t i = 0; i < static_cast<std::size_t>(decoded.width * decoded.height); ++i) {
      const GifColorType c = map->Colors[image.RasterBits[i]];
      decoded.pixels.push_back(MakeColor32(c.Blue, c.Green, c.Red));
    }
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

std::vector<TColor32> ColoursOf(const TBitmap& picture) {
  std::vector<TColor32> colours;
  // The fourth byte is masked off because a GIF has no place for it, while a picture may carry a
  // value there, such as the 0xFF in the few-colours test.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) colours.push_back(picture.ScanLine(y)[x] & 0xFFFFFFu);
  return colours;
}

// Many colours: a gradient with a checker pattern and a noisy band.
TBitmap ManyColours() {
  return testing::MakePicture(160, 120, [](int x, int y) {
    // The noise is 0 to 60, so blue stays at or below 159 + 60 = 219 and green at 119 * 2 = 238;
    // no channel overflows its byte.
    const auto noise = static_cast<std::uint32_t>((x * 7919 + y * 104729) % 61);
    return MakeColor32(static_cast<std::uint32_t>(x) + noise, static_cast<std::uint32_t>(y * 2),
                       static_cast<std::uint32_t>(x ^ y) & 0xFFu);
  });
}

TEST(GifSave, ReducesThePictureItselfAndTheFileDecodesToIt) {
  TempDir dir;
  TBitmap picture = ManyColours();
  const std::string name = dir.File("shot.gif");
  SaveGraphic(picture, name, kSaveFormatGif);

  // The save changes the bitmap's format as well as its pixels: MakePicture made it pfDevice.
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf32bit);
  const std::vector<TColor32> reduced = ColoursOf(picture);
  // 256 is the largest colour table a GIF can have; the lower bound catches a reduction that
  // flattens the picture to a handful of colours.
  EXPECT_LE(std::set<TColor32>(reduced.begin(), reduced.end()).size(), 256u);
  EXPECT_GT(std::set<TColor32>(reduced.begin(), reduced.end()).size(), 16u);

  const std::vector<std::uint8_t> bytes = ReadBytes(name);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
  const DecodedGif decoded = DecodeGif(name);
  ASSERT_EQ(decoded.width, picture.Width());
  ASSERT_EQ(decoded.height, picture.Height());
  EXPECT_EQ(decoded.pixels, reduced);
  // Entries lists hidden names too, so a temporary file left behind would fail here.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"shot.gif"});
}

std::size_t DistinctColours(const TBitmap& picture) {
  const std::vector<TColor32> colours = ColoursOf(picture);
  return std::set<TColor32>(colours.begin(), colours.end()).size();
}

TEST(GifSave, APictureOfAFewColoursSurvivesExactlyAndAgain) {
  TempDir dir;
  // Three colours fit in a GIF table, so the reduction has nothing to merge and has to return each
  // one exactly.
  TBitmap picture = testing::MakePicture(33, 17, [](int x, int y) {
    return (x + y) % 3 == 0 ? MakeColor32(255, 0, 0)
                            : (x % 2 ? MakeColor32(1, 2, 3) : MakeColor32(200, 100, 50, 0xFF));
  });
  const std::vector<TColor32> original = ColoursOf(picture);
  SaveGraphic(picture, dir.File("first.gif"), kSaveFormatGif);
  EXPECT_EQ(ColoursOf(picture), original);
  SaveGraphic(picture, dir.File("second.gif"), kSaveFormatGif);
  EXPECT_EQ(ColoursOf(picture), original);
  // The second save starts from the bitmap as the first one left it, so equal bytes show that the
  // first save changed nothing the encoder depends on.
  EXPECT_EQ(ReadBytes(dir.File("first.gif")), ReadBytes(dir.File("second.gif")));
  EXPECT_EQ(DecodeGif(dir.File("second.gif")).pixels, original);
}

TEST(GifSave, SavingTwiceReducesTwiceAndEachFileShowsThePictureOfItsTime) {
  TempDir dir;
  TBitmap picture = ManyColours();
  SaveGraphic(picture, dir.File("first.gif"), kSaveFormatGif);
  // This copy has to be taken before the second save, which may change the colours again;
  // first.gif is only comparable with the picture as it was here.
  const std::vector<TColor32> once = ColoursOf(picture);
  SaveGraphic(picture, dir.File("second.gif"), kSaveFormatGif);
  const std::vector<TColor32> twice = ColoursOf(picture);
  EXPECT_EQ(DecodeGif(dir.File("first.gif")).pixels, once);
  EXPECT_EQ(DecodeGif(dir.File("second.gif")).pixels, twice);
  EXPECT_LE(DistinctColours(picture), 256u);
}

TEST(GifSave, ABitmapSaveAfterAGifSaveWrites32BitsOfTheReducedColours) {
  TempDir dir;
  TBitmap picture = ManyColours();
  SaveGraphic(picture, dir.File("x.gif"), kSaveFormatGif);
  SaveGraphic(picture, dir.File("x.bmp"), kSaveFormatBmp);
  const std::vector<std::uint8_t> bmp = ReadBytes(dir.File("x.bmp"));
  ASSERT_GE(bmp.size(), 54u);
  // The bit count sits at offset 28 of a BMP, inside the 54 bytes of headers checked above.
  EXPECT_EQ(bmp[28], 32);
  const QImage image(QString::fromStdString(dir.File("x.bmp")));
  ASSERT_EQ(image.width(), picture.Width());
  std::vector<TColor32> readBack;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) readBack.push_back(image.pixel(x, y) & 0xFFFFFFu);
  EXPECT_EQ(readBack, ColoursOf(picture));
}

TEST(GifSave, APictureTooLargeForGifIsRefusedBeforeAnyFileIsTouched) {
  TempDir dir;
  const std::string existing = dir.File("kept.gif");
  testing::WriteBytes(existing, "old");
  // GIF stores each side in 16 bits, so 65535 is the largest possible and 65536 the first to be
  // refused, tried here for width and height in turn.
  for (const auto& [width, height] : {std::pair{65536, 1}, std::pair{1, 65536}}) {
    TBitmap picture = MakeGradient(width, height);
    // One name is free and one is taken: the refusal must neither create new.gif nor alter
    // kept.gif.
    for (const std::string& name : {dir.File("new.gif"), existing}) {
      try {
        SaveGraphic(picture, name, kSaveFormatGif);
        ADD_FAILURE() << "no error for " << width << "x" << height;
      } catch (const GIFException& error) {
        EXPECT_STREQ(error.what(), "Image too large for GIF");
      }
    }
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kept.gif"});
  EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace snaplark
