#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "imaging/Exceptions.h"
#include "saving/JpegWriter.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/JpegDecode.h"
#include "tests/saving/RowsInOrder.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::DecodeJpeg;
using testing::DecodedJpeg;
using testing::MakeGradient;
using testing::ReadBytes;
using testing::RowsInOrder;
using testing::TempDir;

// The JPEG standard's luminance table (Annex K), natural order.
constexpr int kStandardLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Mean and largest per-sample difference between the picture and the decoded file.
struct ErrorBound {
  double mean = 0;
  int largest = 0;
};

ErrorBound Compare(const TBitmap& picture, const DecodedJpeg& decoded) {
  ErrorBound bound;
  long long total = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor32 pixel = picture.ScanLine(y)[x];
      const std::uint8_t* rgb =
          decoded.rgb.data() + static_cast<std::size_t>(y * decoded.width + x) * 3;
      // Decoded samples are ordered red, green, blue, and each is paired with the same channel of
      // the picture; the fourth byte takes no part.
      for (const int d : {std::abs(rgb[0] - RedOf(pixel)), std::abs(rgb[1] - GreenOf(pixel)),
                          std::abs(rgb[2] - BlueOf(pixel))}) {
        total += d;
        bound.largest = std::max(bound.largest, d);
      }
    }
  }
  // The divisor counts three samples per pixel, so the picture must have at least one pixel.
  bound.mean = static_cast<double>(total) / (3.0 * picture.Width() * picture.Height());
  return bound;
}

// A smooth picture: chroma subsampling and quantization lose little of it.
TBitmap Smooth(int width, int height) {
  return testing::MakePicture(width, height, [&](int x, int y) {
    // The max keeps a side of one pixel from dividing by zero. For width 17 the last column gives
    // 16 * 255 / 16 = 255, so the ramp covers the full range.
    const auto r = static_cast<std::uint32_t>(x * 255 / std::max(width - 1, 1));
    const auto g = static_cast<std::uint32_t>(y * 255 / std::max(height - 1, 1));
    return MakeColor32(static_cast<std::uint32_t>(255 - (r + g) / 2), g, r, 0x7F);
  });
}

// The crop must lie inside the photo. If the photo cannot be loaded, generated pixels take its
// place, so the test still runs without the image.
TBitmap PhotoCrop(int left, int top, int width, int height) {
  const QImage photo(SNAPLARK_SOURCE_DIR "/../shared/images/photo_cups_1080.png");
  const QImage source = photo.isNull() ? QImage() : photo.convertToFormat(QImage::Format_RGB32);
  return testing::MakePicture(width, height, [&](int x, int y) {
    return source.isNull() ? MakeColor32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 90)
                           : static_cast<TColor32>(source.pixel(left + x, top + y)) & 0xFFFFFFu;
  });
}

TEST(JpegWriter, WritesBaselineJfifWithThreeComponentsAtQuality90) {
  const TBitmap picture = MakeGradient(64, 48);
  const DecodedJpeg decoded = DecodeJpeg(CompressJpeg(picture));
  EXPECT_FALSE(decoded.progressive);
  EXPECT_TRUE(decoded.jfif);
  EXPECT_EQ(decoded.components, 3);
  EXPECT_EQ(decoded.colorSpace, JCS_YCbCr);
  // Quality 90 scales the standard tables by 20%, rounded, limited to 1..255.
  for (int i = 0; i < 64; ++i) {
    // For example, entry 16 becomes (320 + 50) / 100 = 3 and entry 121 becomes (2420 + 50) / 100 =
    // 24 in integer division.
    const int expected = std::clamp((kStandardLuminance[i] * 20 + 50) / 100, 1, 255);
    EXPECT_EQ(decoded.luminanceTable[i], expected) << "coefficient " << i;
  }
}

TEST(JpegWriter, DecodesCloseToThePictureAtAnySize) {
  // Sizes around the 16-row strip and MCU edges, and a real photo.
  struct Case {
    const char* what;
    TBitmap picture;
    double meanLimit;
  };
  // 17x33 runs one column past 16 and one row past 32, and 640x40 ends with 8 rows, half a strip.
  // The photo holds finer detail than the smooth pictures, hence its wider limit.
  const Case cases[] = {
      {"1x1", Smooth(1, 1), 2.0},
      {"17x33", Smooth(17, 33), 2.0},
      {"640x40", Smooth(640, 40), 2.0},
      {"photo 320x200", PhotoCrop(800, 400, 320, 200), 4.0},
  };
  for (const Case& c : cases) {
    const DecodedJpeg decoded = DecodeJpeg(CompressJpeg(c.picture));
    ASSERT_EQ(decoded.width, c.picture.Width()) << c.what;
    ASSERT_EQ(decoded.height, c.picture.Height()) << c.what;
    const ErrorBound bound = Compare(c.picture, decoded);
    EXPECT_LT(bound.mean, c.meanLimit) << c.what;
    EXPECT_LT(bound.largest, 64) << c.what;
    std::printf("%s: mean error %.2f, largest %d\n", c.what, bound.mean, bound.largest);
  }
}

TEST(JpegWriter, SwapsBlueGreenRedIntoRedGreenBlue) {
  // Pure colours would come back swapped if the byte order were wrong.
  const TBitmap red = testing::MakePicture(16, 16, [](int, int) { return MakeColor32(0, 0, 255); });
  const DecodedJpeg decoded = DecodeJpeg(CompressJpeg(red));
  // Conversion to YCbCr and back rounds, so the samples are only close to 255, 0 and 0.
  EXPECT_GT(decoded.rgb[0], 240);
  EXPECT_LT(decoded.rgb[1], 15);
  EXPECT_LT(decoded.rgb[2], 15);
}

TEST(JpegWriter, SaveLeavesThePictureUnchanged) {
  TempDir dir;
  TBitmap picture = MakeGradient(40, 30);
  const TBitmap before = picture;
  SaveGraphic(picture, dir.File("x.jpg"), kSaveFormatJpeg);
  // A GIF save reduces the picture in place; a JPEG save must leave both its pixels and its
  // pfDevice format alone.
  EXPECT_EQ(picture.Pixels(), before.Pixels());
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pfDevice);
  EXPECT_NO_THROW(DecodeJpeg(ReadBytes(dir.File("x.jpg"))));
}

TEST(JpegWriter, EmptyPictureGivesAnEmptyFile) {
  TempDir dir;
  // Either side being zero is enough to make a picture empty, so each is tried alone and both
  // together.
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{8, 0}, std::pair{0, 8}}) {
    TBitmap picture;
    picture.SetSize(width, height);
    const std::string name = dir.File("empty.jpg");
    // Old contents are put there first, so an empty file afterwards proves that the save replaced
    // it rather than skipped it.
    testing::WriteBytes(name, "old contents");
    SaveGraphic(picture, name, kSaveFormatJpeg);
    EXPECT_TRUE(testing::FileExists(name));
    EXPECT_TRUE(ReadBytes(name).empty()) << width << "x" << height;
  }
}

TEST(JpegWriter, LibraryErrorsBecomeExceptionsWithLibjpegsMessage) {
  TempDir dir;
  TBitmap tooWide;
  // One pixel wider than the 65500 that libjpeg accepts.
  tooWide.SetSize(65501, 1);
  const std::string name = dir.File("wide.jpg");
  testing::WriteBytes(name, "keep me");
  try {
    SaveGraphic(tooWide, name, kSaveFormatJpeg);
    FAIL() << "no error for a picture wider than JPEG allows";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "Maximum supported image dimension is 65500 pixels");
  }
  // The error must leave the earlier file as it was, not truncated or half written.
  EXPECT_EQ(ReadBytes(name), std::vector<std::uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_EQ(dir.Entries().size(), 1u) << "the temporary file is gone";
  // The writer is usable again after the error.
  EXPECT_FALSE(CompressJpeg(MakeGradient(8, 8)).empty());
}

// The same rows, also from any row on, so that the writer may make the file
// in two halves. With `garbled`, readers from a row below the first give
// other pixels (a source that changed while it was read).
class RowsAnywhere final : public JpegRowSource {
 public:
  RowsAnywhere(const TBitmap& picture, std::int32_t failAt, std::int32_t first = 0, bool garbled = false)
      : picture_(picture), failAt_(failAt), garbled_(garbled), first_(first), rows_(picture, first, failAt) {}
  void ReadRgbRows(std::int32_t count, std::uint8_t* rgb) override {
    rows_.ReadRgbRows(count, rgb);
    const std::size_t bytes = static_cast<std::size_t>(picture_.Width()) * 3 * static_cast<std::size_t>(count);
    if (garbled_ && first_ > 0)
      for (std::size_t i = 0; i < bytes; ++i) rgb[i] = static_cast<std::uint8_t>(rgb[i] ^ 0x55);
  }
  std::unique_ptr<JpegRowSource> RowsFrom(std::int32_t row) const override {
    return std::make_unique<RowsAnywhere>(picture_, failAt_, row, garbled_);
  }

 private:
  const TBitmap& picture_;
  std::int32_t failAt_;
  bool garbled_;
  std::int32_t first_;
  RowsInOrder rows_;
};

std::vector<std::uint8_t> OnePieceFile(const TBitmap& picture) {
  RowsInOrder rows(picture);
  TMemoryStream file;
  EXPECT_EQ(WriteJpegFile(picture.Width(), picture.Height(), rows, file), JpegCompression::kOnePiece);
  return std::move(file.Bytes());
}

TBitmap Noise(int width, int height) {
  return testing::MakePicture(width, height, [](int x, int y) {
    const auto v = static_cast<std::uint32_t>(x * 7919 + y * 104729);
    return (v * 2654435761u) >> 8;
  });
}

TEST(JpegWriter, LargePicturesAreMadeInTwoHalvesIntoTheSameBytes) {
  struct Case {
    const char* what;
    TBitmap picture;
  };
  const Case cases[] = {
      // The fewest rows made in two: 12 rows of MCUs, much stuffing.
      {"noise 2731x192", Noise(2731, 192)},
      // A last row and column of MCUs only partly in the picture.
      {"gradient 1030x521", MakeGradient(1030, 521)},
      // The same few codes over and over.
      {"one colour 1024x1024",
       testing::MakePicture(1024, 1024, [](int, int) { return MakeColor32(40, 90, 200); })},
      {"photo 1920x1080", PhotoCrop(0, 0, 1920, 1080)},
  };
  for (const Case& c : cases) {
    TMemoryStream file;
    EXPECT_EQ(WriteJpegFile(c.picture, file), JpegCompression::kInTwo) << c.what;
    EXPECT_EQ(file.Bytes(), OnePieceFile(c.picture)) << c.what;
  }
}

TEST(JpegWriter, HalvesThatDoNotJoinAreMadeAgainInOnePiece) {
  // The bottom half's first rows are not the top half's last ones: the join
  // finds no place where the top half's bits end, and the file is finished
  // from one compression of the rows read from the top.
  const TBitmap picture = PhotoCrop(100, 100, 1024, 640);
  RowsAnywhere rows(picture, -1, 0, /*garbled=*/true);
  TMemoryStream file;
  EXPECT_EQ(WriteJpegFile(picture.Width(), picture.Height(), rows, file), JpegCompression::kInTwoRedone);
  EXPECT_EQ(file.Bytes(), OnePieceFile(picture));
}

TEST(JpegWriter, ARowThatCannotBeReadInEitherHalfStopsTheFile) {
  const TBitmap picture = MakeGradient(1024, 640);
  for (const std::int32_t row : {5, 600}) {
    RowsAnywhere rows(picture, row);
    TMemoryStream file;
    try {
      WriteJpegFile(picture.Width(), picture.Height(), rows, file);
      ADD_FAILURE() << "no error for row " << row;
    } catch (const Exception& error) {
      EXPECT_EQ(std::string(error.what()), "row " + std::to_string(row) + " is not there");
    }
  }
}

// Takes the first `limit` bytes, then refuses.
class RefusingStream final : public TStream {
 public:
  explicit RefusingStream(std::size_t limit) : limit_(limit) {}
  std::size_t Write(const void* buffer, std::size_t count) override {
    // The subtraction cannot go below zero, since no write takes the total past limit_. With limit
    // 100000 and writes of 65536 bytes, the first is taken whole, the second gives 34464, and
    // later ones give 0.
    const std::size_t taken = std::min(count, limit_ - bytes_.Bytes().size());
    bytes_.WriteBuffer(buffer, taken);
    // The refusal shows only as a count smaller than the one asked for; nothing is thrown here.
    return taken;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_.Bytes(); }

 private:
  std::size_t limit_;
  TMemoryStream bytes_;
};

TEST(JpegWriter, StreamsTheFileAndStopsAtARefusedWrite) {
  // Noise compresses badly: the file spans several of the writer's output
  // blocks. The larger picture is made in two halves.
  for (const auto& [width, height] : {std::pair{400, 400}, std::pair{1024, 640}}) {
    const TBitmap noise = Noise(width, height);
    const std::vector<std::uint8_t> whole = OnePieceFile(noise);
    ASSERT_GT(whole.size(), std::size_t{2} << 16);  // three blocks at least
    TMemoryStream streamed;
    WriteJpegFile(noise, streamed);
    EXPECT_EQ(streamed.Bytes(), whole);

    // Refused at the first block, in the middle, and at the last (partial) one.
    for (const std::size_t limit : {std::size_t{0}, whole.size() / 2, whole.size() - 1}) {
      RefusingStream stream(limit);
      EXPECT_THROW(WriteJpegFile(noise, stream), EWriteError) << limit;
      EXPECT_TRUE(std::equal(stream.Bytes().begin(), stream.Bytes().end(), whole.begin())) << limit;
    }
    EXPECT_EQ(CompressJpeg(noise), whole) << "the writer is usable again after the error";
  }
}

}  // namespace
}  // namespace snaplark
