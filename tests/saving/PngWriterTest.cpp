/*
 * Writes pictures with the PNG writer and reads them back through libpng, which must return
 * exactly the same red, green and blue values because PNG is lossless. Decode keeps the format
 * found in the header apart from the pixels, which it requests as plain RGB, and ExpectSamePixels
 * compares those with the bitmap. The pictures range from flat areas to noise, so both strong
 * compression and data that hardly shrinks are covered. Other tests cover empty pictures, a stream
 * that stops accepting bytes, and the route through SaveGraphic.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "imaging/Exceptions.h"
#include "saving/PngWriter.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::MakeGradient;
using testing::MakePicture;
using testing::ReadBytes;
using testing::TempDir;

// What libpng's own reader finds in the bytes: the header's description and
// the pixels as R, G, B.
struct DecodedPng {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  png_uint_32 format = 0;
  std::vector<std::uint8_t> rgb;
};

DecodedPng Decode(const std::vector<std::uint8_t>& bytes) {
  DecodedPng decoded;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // If the header cannot be read, the result goes back with ok still false, which ExpectSamePixels
  // checks first.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return decoded;
  decoded.width = image.width;
  decoded.height = image.height;
  // The file's own format must be copied before the next line overwrites it with the requested
  // one. The buffer is sized after that, because PNG_IMAGE_SIZE depends on the format: 333x7 as
  // RGB needs 333 * 7 * 3 = 6993 bytes.
  decoded.format = image.format;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0;
  return decoded;
}

void ExpectSamePixels(const TBitmap& picture, const DecodedPng& decoded) {
  // A failed ASSERT leaves only this helper, not the calling test; here it keeps the loop from
  // indexing a buffer of the wrong size.
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.width, static_cast<png_uint_32>(picture.Width()));
  ASSERT_EQ(decoded.height, static_cast<png_uint_32>(picture.Height()));
  // Differences are counted so that a bad picture gives one failure, not up to two million for the
  // screen-sized case.
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor32 pixel = picture.ScanLine(y)[x];
      const std::uint8_t* rgb = decoded.rgb.data() + (static_cast<std::size_t>(y) * decoded.width + static_cast<std::size_t>(x)) * 3;
      if (rgb[0] != RedOf(pixel) || rgb[1] != GreenOf(pixel) || rgb[2] != BlueOf(pixel)) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

// Noise defeats every filter and the run-length bias: the stored path.
TBitmap Noise(int width, int height) {
  std::uint32_t state = 12345;
  return MakePicture(width, height, [&](int, int) {
    // The state carries over from pixel to pixel, so the values depend on MakePicture's row order;
    // the fixed seed makes each run repeat the same noise.
    state = state * 1664525u + 1013904223u;
    return state;
  });
}

TEST(PngWriter, DecodersReadBackExactlyOurPixelsAsOpaqueRgb) {
  struct Case {
    const char* what;
    TBitmap picture;
  };
  Case cases[] = {{"one pixel", MakeGradient(1, 1)},
                  {"odd width", MakeGradient(333, 7)},
                  {"one column", MakeGradient(1, 300)},
                  {"screen-sized", MakeGradient(1920, 1080)},
                  {"noise larger than a block", Noise(700, 300)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream out;
    WritePngFile(c.picture, out);
    const DecodedPng decoded = Decode(out.Bytes());
    EXPECT_EQ(decoded.format, png_uint_32{PNG_FORMAT_RGB});  // no alpha: the fourth byte is not kept
    ExpectSamePixels(c.picture, decoded);
  }
}

TEST(PngWriter, AScreenOfFlatAreasCompressesFarBelowItsRawSize) {
  // Panels, text-like stripes and one photo-like band.
  const TBitmap picture = MakePicture(1920, 1080, [](int x, int y) {
    // The tests run in order of priority: the top bar hides the stripes, and the stripes also
    // cross the band below row 900.
    if (y < 40) return MakeColor32(0x30, 0x30, 0x30);
    if (y % 18 < 2 && x % 7 < 4) return MakeColor32(0, 0, 0);
    if (y > 900) return MakeColor32(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 90);
    return MakeColor32(0xFF, 0xFF, 0xFF);
  });
  TMemoryStream out;
  WritePngFile(picture, out);
  // The raw RGB size is 1920 * 1080 * 3 = 6220800 bytes, so the file has to stay under 311040.
  EXPECT_LT(out.Bytes().size(), std::size_t{1920} * 1080 * 3 / 20);
  ExpectSamePixels(picture, Decode(out.Bytes()));
}

TEST(PngWriter, AnEmptyPictureWritesNothing) {
  TMemoryStream out;
  WritePngFile(TBitmap(), out);
  TBitmap wide;
  wide.SetSize(10, 0);
  WritePngFile(wide, out);
  EXPECT_TRUE(out.Bytes().empty());
}

// A stream that refuses once it holds a given count of bytes.
class RefusingStream final : public TStream {
 public:
  explicit RefusingStream(std::size_t room) : room_(room) {}
  std::size_t Write(const void*, std::size_t count) override {
    // room_ counts down to zero and the bytes themselves are dropped; from then on each write
    // reports 0 taken.
    const std::size_t taken = count < room_ ? count : room_;
    room_ -= taken;
    return taken;
  }

 private:
  std::size_t room_;
};

TEST(PngWriter, ARefusedWriteIsRaisedAsTheStreamsOwnError) {
  const TBitmap picture = Noise(1000, 400);
  // Room 0 fails on the first byte, while 100000 fails partway: the noise is 1000 * 400 * 3 =
  // 1200000 bytes raw and barely compresses.
  for (const std::size_t room : {std::size_t{0}, std::size_t{100000}}) {
    RefusingStream out(room);
    EXPECT_THROW(WritePngFile(picture, out), EWriteError) << room;
  }
}

TEST(PngWriter, SaveGraphicWritesCodeThreeAsAPngFile) {
  TempDir dir;
  TBitmap picture = MakeGradient(64, 48);
  SaveGraphic(picture, dir.File("x.png"), kSaveFormatPng);
  const std::vector<std::uint8_t> bytes = ReadBytes(dir.File("x.png"));
  ASSERT_GE(bytes.size(), 8u);
  // png_sig_cmp returns 0 when the eight signature bytes match.
  EXPECT_EQ(png_sig_cmp(bytes.data(), 0, 8), 0);
  ExpectSamePixels(picture, Decode(bytes));
}

}  // namespace
}  // namespace snaplark
