#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/ImageFileReader.h"
#include "cli/InputFile.h"
#include "cli/PngQuickDecoder.h"
#include "cli/PngReader.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct PngKind {
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  int interlace = PNG_INTERLACE_NONE;
  int filters = PNG_ALL_FILTERS;
  int compressionLevel = -1;  // libpng's default
};

// Writes a width x height PNG of a busy pattern through libpng.
void WritePng(const std::string& fileName, int width, int height, const PngKind& kind) {
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.bitDepth,
               kind.colourType, kind.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
  if (kind.compressionLevel >= 0) png_set_compression_level(png, kind.compressionLevel);
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(256);
    for (int i = 0; i < 256; ++i)
      palette[static_cast<std::size_t>(i)] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i),
                                              static_cast<png_byte>(i * 7)};
    png_set_PLTE(png, info, palette.data(), 256);
  }
  png_write_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_byte> row(rowBytes);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      for (std::size_t i = 0; i < rowBytes; ++i)
        row[i] = static_cast<png_byte>((i * 31 + static_cast<std::size_t>(y) * 17) ^ (i * i + 5 * i / 3));
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// The row codes this machine runs, to check each against libpng.
std::vector<PngRowCode> RowCodesHere() {
  std::vector<PngRowCode> codes;
  for (const PngRowCode code :
       {PngRowCode::kBest, PngRowCode::kPortable, PngRowCode::kSse41, PngRowCode::kAvx2})
    if (CanRunPngRowCode(code)) codes.push_back(code);
  return codes;
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian32(
      out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

int PaethPredictor(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A width x height 8-bit RGB PNG whose row y is filtered with
// rowFilters[y % size] by the PNG format's rules, written here rather
// than by libpng so that every filter type comes where it is asked for. The
// bytes are a mixture of noise, 0s, 255s, stripes and ramps, so that Paeth's
// choices and ties and the averages' carries all come up.
std::vector<std::uint8_t> MakeRgbPng(std::uint32_t width, std::uint32_t height,
                                     const std::vector<int>& rowFilters) {
  const std::size_t rowBytes = 3 * std::size_t{width};
  std::vector<std::uint8_t> above(rowBytes, 0), row(rowBytes), filtered;
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::size_t i = 0; i < rowBytes; ++i) {
      noise = noise * 1103515245u + 12345u;
      const std::size_t x = i / 3;
      const std::uint8_t kinds[] = {
          static_cast<std::uint8_t>(noise >> 23),                         // noise
          0, 255, static_cast<std::uint8_t>((x + y) % 2 != 0 ? 255 : 0),  // 0s, 255s, stripes
          static_cast<std::uint8_t>(x * 7 + y * 3 + i % 3 * 50),          // a ramp
          static_cast<std::uint8_t>(above[i] + (noise >> 30))};           // near the row above
      row[i] = kinds[(x / 2 + y) % 6];
    }
    const int filter = rowFilters[y % rowFilters.size()];
    filtered.push_back(static_cast<std::uint8_t>(filter));
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
      const int predictor = filter == 1   ? a
                            : filter == 2 ? b
                            : filter == 3 ? (a + b) / 2
                            : filter == 4 ? PaethPredictor(a, b, c)
                                          : 0;
      filtered.push_back(static_cast<std::uint8_t>(row[i] - predictor));
    }
    above = row;
  }
  std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(filtered.size())));
  uLongf compressedSize = static_cast<uLongf>(compressed.size());
  EXPECT_EQ(
      compress2(compressed.data(), &compressedSize, filtered.data(), static_cast<uLong>(filtered.size()), 6),
      Z_OK);
  compressed.resize(compressedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  // Two IDAT chunks, when there is enough to split, to be gathered.
  const std::size_t half = compressed.size() / 2;
  PutChunk(png, "IDAT",
           std::vector<std::uint8_t>(compressed.begin(), compressed.begin() + static_cast<long>(half)));
  PutChunk(png, "IDAT",
           std::vector<std::uint8_t>(compressed.begin() + static_cast<long>(half), compressed.end()));
  PutChunk(png, "IEND", {});
  return png;
}

// Decodes the bytes quickly with each row code here; expects the very pixels libpng gives.
void ExpectQuickAsLibpng(const std::vector<std::uint8_t>& png, const std::string& what) {
  TBitmap reference;
  ASSERT_EQ(ReadPlainPngWithLibpng(png.data(), png.size(), reference), PngResult::kRead) << what;
  for (const PngRowCode code : RowCodesHere()) {
    TBitmap quick;
    ASSERT_TRUE(DecodeRgbPngQuickly(png.data(), png.size(), quick, code))
        << what << " code " << static_cast<int>(code);
    EXPECT_EQ(quick.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_TRUE(quick.Pixels() == reference.Pixels()) << what << " code " << static_cast<int>(code);
  }
}

// Decodes the file quickly; expects the very pixels libpng gives.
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

// Every filter alone and mixed from row to row, at widths around the vector
// code's groups of 4 and 8 pixels (and its tails), one row high and more:
// Paeth rows in pairs as well (undone together when five or more rows from
// the bottom), for the rows are made in place over the inflated bytes.
TEST(PngQuickDecoder, GivesLibpngsPixelsForEachFilterRowByRow) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  struct FilterCase {
    const char* name;
    std::vector<int> rowFilters;  // row y's filter is rowFilters[y % size]
  };
  const FilterCase cases[] = {
      {"none", {0}},    {"sub", {1}},   {"up", {2}},
      {"average", {3}}, {"paeth", {4}}, {"mixed", {4, 1, 3, 2, 0, 4, 4, 3, 3, 1, 2, 2, 0, 0, 1}},
  };
  for (const FilterCase& c : cases) {
    for (const std::uint32_t width : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 16u, 17u, 33u, 100u, 1000u}) {
      for (const std::uint32_t height : {1u, 2u, 16u}) {
        ExpectQuickAsLibpng(MakeRgbPng(width, height, c.rowFilters),
                            std::string(c.name) + " " + std::to_string(width) + "x" + std::to_string(height));
      }
    }
  }
  // One column, tall.
  ExpectQuickAsLibpng(MakeRgbPng(1, 300, cases[5].rowFilters), "mixed 1x300");
}

TEST(PngQuickDecoder, GivesLibpngsPixelsForTheSamplePictures) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  for (const char* name : {"desktop_mixed_1080", "photo_cups_1080", "term_ls_1080", "web_debref_1080"}) {
    const std::string file = std::string(SNAPLARK_SOURCE_DIR "/../shared/images/") + name + ".png";
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    if (bytes.empty()) GTEST_SKIP() << "no sample pictures";
    ExpectQuickAsLibpng(file);
    ExpectQuickAsLibpng(bytes, name);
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

// A file read into the picture's own buffer: the usual kind decoded there,
// one whose bytes would not fit ahead of its image data left to the other
// readers untouched, a damaged one refused part-way; the file reader gives
// libpng's pixels for each all the same.
TEST(PngQuickDecoder, DecodesAFileInsideItsOwnPicture) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  TempDir dir;
  const std::string good = dir.File("good.png");
  WritePng(good, 300, 40, PngKind{});
  const std::string stored = dir.File("stored.png");  // no compression: larger than the room left
  WritePng(stored, 300, 40, PngKind{PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, PNG_ALL_FILTERS, 0});
  const std::string oneColumn = dir.File("column.png");  // no room at all
  WriteBytes(oneColumn, [] {
    const std::vector<std::uint8_t> png = MakeRgbPng(1, 300, {4});
    return std::string(png.begin(), png.end());
  }());
  const std::string grey = dir.File("grey.png");
  WritePng(grey, 23, 11, PngKind{PNG_COLOR_TYPE_GRAY});
  std::vector<std::uint8_t> badCrc = ReadBytes(good);
  badCrc[badCrc.size() / 2] ^= 0x40;
  const std::string damaged = dir.File("damaged.png");
  WriteBytes(damaged, std::string(badCrc.begin(), badCrc.end()));

  struct Case {
    std::string file;
    InPlacePngResult expected;
  };
  const Case cases[] = {{good, InPlacePngResult::kDecoded},
                        {stored, InPlacePngResult::kNotTaken},
                        {oneColumn, InPlacePngResult::kNotTaken},
                        {grey, InPlacePngResult::kNotTaken},
                        {damaged, InPlacePngResult::kFailed}};
  for (const Case& c : cases) {
    TBitmap picture, reference, read;
    const InputFile input(c.file);
    EXPECT_EQ(DecodeRgbPngFileInPicture(input, picture), c.expected) << c.file;
    if (ReadPlainPngWithLibpng(c.file, reference) != PngResult::kRead) {
      EXPECT_THROW(ReadImageFile(c.file, read), Exception) << c.file;  // libpng refuses the bad CRC too
      continue;
    }
    if (c.expected == InPlacePngResult::kDecoded) {
      EXPECT_TRUE(picture.Pixels() == reference.Pixels()) << c.file;
    }
    ReadImageFile(c.file, read);
    EXPECT_TRUE(read.Pixels() == reference.Pixels()) << c.file;
  }
}

// What a reader told about the rows.
struct RecordedProgress final : RowProgress {
  void Started(const PixelBuffer& pixels) override {
    started.push_back(&pixels);
    rows.clear();
  }
  void RowsFinal(std::int32_t count) override { rows.push_back(count); }
  void Abandoned() override { ++abandoned; }

  std::vector<const PixelBuffer*> started;
  std::vector<std::int32_t> rows;
  int abandoned = 0;
};

// The file reader reports the rows of the usual PNG as they are made, in
// bands up to the last row, and says so when it gives up on a damaged file.
TEST(PngQuickDecoder, ReportsRowsAsTheyAreMade) {
  if (!HaveQuickPngDecoder()) GTEST_SKIP() << "built without libdeflate";
  TempDir dir;
  const std::string good = dir.File("good.png");
  WritePng(good, 300, 100, PngKind{});
  {
    TBitmap picture;
    RecordedProgress progress;
    InputFile input(good);
    ReadImageInput(input, picture, nullptr, &progress);
    ASSERT_EQ(progress.started.size(), 1u);
    EXPECT_EQ(progress.started[0], &picture.Pixels());
    ASSERT_GE(progress.rows.size(), 2u);  // more than one band
    for (std::size_t i = 1; i < progress.rows.size(); ++i) EXPECT_LT(progress.rows[i - 1], progress.rows[i]);
    EXPECT_EQ(progress.rows.back(), 100);
    EXPECT_EQ(progress.abandoned, 0);
  }
  std::vector<std::uint8_t> bytes = ReadBytes(good);
  bytes[bytes.size() - 20] ^= 0x01;  // in the last image data: its CRC no longer holds
  const std::string damaged = dir.File("damaged.png");
  WriteBytes(damaged, std::string(bytes.begin(), bytes.end()));
  TBitmap picture;
  RecordedProgress progress;
  InputFile input(damaged);
  EXPECT_THROW(ReadImageInput(input, picture, nullptr, &progress), Exception);
  EXPECT_EQ(progress.abandoned, 1);
}

}  // namespace
}  // namespace snaplark
