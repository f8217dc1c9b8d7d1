/*
 * Measures the quick PNG decoder against libpng: a file it accepts must give identical pixels, and
 * one it declines must make it return false. WritePng makes the test pictures from a PngKind in a
 * temporary folder, and ExpectQuickAsLibpng decodes one file both ways and compares. The declining
 * test also calls ReadPlainPng, whose answer must agree with libpng's when the quick way is
 * closed. Every test skips itself if HaveQuickPngDecoder says the decoder was not built in.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/PngQuickDecoder.h"
#include "cli/PngReader.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The defaults are a kind the quick decoder accepts, so a test names only what it changes, and
// PngKind{} gives the sound file that is later damaged.
struct PngKind {
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  int interlace = PNG_INTERLACE_NONE;
  int filters = PNG_ALL_FILTERS;
};

// Writes a width x height PNG of a busy pattern through libpng.
void WritePng(const std::string& fileName, int width, int height, const PngKind& kind) {
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  // A failed ASSERT leaves this function only, and the calling test carries on; such macros also
  // require the function to return void.
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.bitDepth,
               kind.colourType, kind.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
  // The palette must be set before png_write_info, which writes the chunks that precede the image
  // data. Its 256 entries cover every index an 8-bit pixel can hold.
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
      palette[static_cast<std::size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                              static_cast<png_byte>(i * 7)};
    png_set_PLTE(png, info, palette.data(), 256);
  }
  png_write_info(png, info);
  // The pattern fills bytes, not pixels, so one loop serves all kinds: 23 pixels take 23 bytes in
  // grey and 138 in 16-bit RGB.
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_byte> row(rowBytes);
  // This is 1 without interlacing and 7 for Adam7. libpng wants all the rows again on each pass
  // and picks the pixels itself, so a row must have the same bytes every time; they depend on i
  // and y alone.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      // For example, byte 2 of row 1 is (62 + 17) ^ (4 + 3) = 79 ^ 7 = 72; larger results keep
      // their low 8 bits.
      for (std::size_t i = 0; i < rowBytes; ++i)
        row[i] = static_cast<png_byte>((i * 31 + static_cast<std::size_t>(y) * 17) ^ (i * i + 5 * i / 3));
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// Decodes quickly; expects the very pixels libpng gives.
void ExpectQuickAsLibpng(const std::string& fileName) {
  TBitmap quick, reference;
  ASSERT_TRUE(DecodeRgbPngQuickly(fileName, quick)) << fileName;
  ASSERT_EQ(ReadPlainPngWithLibpng(fileName, reference), PngResult::kRead) << fileName;
  EXPECT_EQ(quick.PixelFormat(), TPixelFormat::pfDevice);
  EXPECT_TRUE(quick.Pixels() == reference.Pixels()) << fileName;
}

TEST(PngQuickDecoder, GivesLibpngsPixelsForEveryFilterAndWidth) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  TempDir dir;
  // PNG_ALL_FILTERS lets libpng choose a filter for each row, while the others force one. Sub,
  // Average and Paeth look 3 bytes back, so at width 1 the whole row has no left neighbour, and at
  // width 2 half of it.
  for (const int filters : {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                            PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
    for (const int width : {1, 2, 5, 37, 640}) {
      const std::string name = dir.File("f" + std::to_string(filters) + "w" + std::to_string(width) + ".png");
      WritePng(name, width, 9, PngKind{PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, filters});
      ExpectQuickAsLibpng(name);
    }
  }
}

TEST(PngQuickDecoder, GivesLibpngsPixelsForTheSamplePictures) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  for (const char* name : {"desktop_mixed_1080", "photo_cups_1080", "term_ls_1080", "web_debref_1080"}) {
    const std::string file = std::string(SNAPLARK_SOURCE_DIR "/../shared/images/") + name + ".png";
    // An empty read is taken as a missing picture. The skip returns from the test, so the names
    // after it are not tried.
    if (ReadBytes(file).empty()) GTEST_SKIP() << "no sample pictures";
    ExpectQuickAsLibpng(file);
  }
}

// Other kinds of PNG, and damaged ones, are declined and left to libpng,
// which reads the plain ones as before.
TEST(PngQuickDecoder, DeclinesOtherKindsAndDamagedFiles) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  TempDir dir;
  struct Case {
    const char* name;
    PngKind kind;
    // Whether ReadPlainPngWithLibpng takes this kind; if false, kNotPlain is expected.
    bool libpngReads;
  };
  const Case kinds[] = {
      {"interlaced", {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, PNG_ALL_FILTERS}, true},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS}, true},
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS}, true},
      {"alpha", {PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS}, false},
      {"deep", {PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, PNG_ALL_FILTERS}, false},
  };
  for (const Case& c : kinds) {
    const std::string name = dir.File(std::string(c.name) + ".png");
    WritePng(name, 23, 11, c.kind);
    TBitmap picture, reference;
    EXPECT_FALSE(DecodeRgbPngQuickly(name, picture)) << c.name;
    const PngResult expected = ReadPlainPngWithLibpng(name, reference);
    EXPECT_EQ(expected, c.libpngReads ? PngResult::kRead : PngResult::kNotPlain) << c.name;
    // picture is the object the declined quick decode was given, so that attempt must not spoil
    // this read.
    ASSERT_EQ(ReadPlainPng(name, picture), expected) << c.name;
    if (expected == PngResult::kRead) {
      EXPECT_TRUE(picture.Pixels() == reference.Pixels()) << c.name;
    }
  }

  const std::string good = dir.File("good.png");
  WritePng(good, 300, 40, PngKind{});
  const std::vector<std::uint8_t> bytes = ReadBytes(good);
  // Half of the file is then at least byte 100, well past the 8-byte signature and the 25-byte
  // IHDR chunk, so the changes below reach beyond the header.
  ASSERT_GT(bytes.size(), 200u);
  const auto damaged = [&](const char* what, std::vector<std::uint8_t> changed) {
    const std::string name = dir.File(std::string(what) + ".png");
    WriteBytes(name, std::string(changed.begin(), changed.end()));
    TBitmap picture;
    EXPECT_FALSE(DecodeRgbPngQuickly(name, picture)) << what;
  };
  damaged("truncated", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)));
  // The last 12 bytes are the whole IEND chunk: length, type and CRC, with no data. The image data
  // is complete, yet the file must still be declined.
  damaged("no-end", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 12));
  std::vector<std::uint8_t> badCrc = bytes;
  badCrc[bytes.size() / 2] ^= 0x40;  // inside the image data: its chunk's CRC no longer holds
  damaged("bad-crc", badCrc);
  damaged("empty", {});
}

}  // namespace
}  // namespace snaplark
