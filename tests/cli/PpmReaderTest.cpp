/*
 * Checks the binary PPM reader on generated files, from headers it must accept to ones it must
 * refuse. Accepted pictures are compared pixel by pixel with what Qt decodes from the same file.
 * The reader has three outcomes here: a filled bitmap, a kNotPpm result that lets ReadImageFile
 * fall back to Qt, or an exception whose whole message is compared.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "app/QtImageReader.h"
#include "cli/ImageFileReader.h"
#include "cli/PpmReader.h"
#include "imaging/Exceptions.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Appends three bytes per pixel and does not look at the header, so width and height must repeat
// the header's numbers. The seed shifts only the first byte of each pixel: pixel 0 is 0, 1, 2 with
// seed 0 and 5, 1, 2 with seed 5.
std::string Ppm(const std::string& header, int width, int height, int seed = 0) {
  std::string ppm = header;
  for (int i = 0; i < width * height; ++i) {
    ppm += static_cast<char>((i * 7 + seed) & 0xFF);
    ppm += static_cast<char>((i * 13 + 1) & 0xFF);
    ppm += static_cast<char>((i / 3 + 2) & 0xFF);
  }
  return ppm;
}

// Our reader against Qt's on the same file: the same pixels, top byte 0.
void ExpectSameAsQt(const std::string& fileName) {
  TBitmap picture;
  ASSERT_EQ(ReadBinaryPpm(fileName, picture), PpmResult::kRead) << fileName;
  const QImage image = QImage(QString::fromStdString(fileName)).convertToFormat(QImage::Format_RGB32);
  // The sizes must agree before the loops below, which index our rows by Qt's dimensions.
  ASSERT_EQ(picture.Width(), image.width());
  ASSERT_EQ(picture.Height(), image.height());
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pfDevice);
  // Counted rather than reported one by one, so a wrong large picture gives one failure, not up to
  // 90000.
  int mismatches = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (picture.ScanLine(y)[x] != (image.pixel(x, y) & 0xFFFFFFu)) ++mismatches;
  EXPECT_EQ(mismatches, 0) << fileName;
}

TEST(PpmReader, ReadsWhatQtReadsWithCommentsSeparatorsAndChunkEdges) {
  TempDir dir;
  // In split-width, 4 + 4089 + 1 = 4094 bytes precede the width, so "30" fills offsets 4094 and
  // 4095 and the last 0 falls at 4096.
  const std::pair<const char*, std::string> files[] = {
      {"comment.ppm", Ppm("P6\n# a comment\n3 2\n# another\n255\n", 3, 2)},
      {"spaces.ppm", Ppm("P6 4 1 255 ", 4, 1)},
      // 300 x 300 crosses the reader's 256 KiB chunks with pixels split between them.
      {"large.ppm", Ppm("P6\n300 300\n255\n", 300, 300)},
      {"large-odd.ppm", Ppm("P6\n301 299\n255\r", 301, 299, 5)},
      // Headers past the first 4 KiB read: a long comment, and the width's
      // digits split at byte 4096 (300, not 30).
      {"long-comment.ppm", Ppm("P6\n#" + std::string(5000, 'c') + "\n3 2\n255\n", 3, 2)},
      {"split-width.ppm", Ppm("P6\n#" + std::string(4089, 'c') + "\n300 2\n255\n", 300, 2, 3)},
  };
  for (const auto& [name, bytes] : files) {
    WriteBytes(dir.File(name), bytes);
    ExpectSameAsQt(dir.File(name));
  }
}

// Leading zeros are digits like any other, however many there are.
TEST(PpmReader, HeaderNumbersMayHaveLeadingZeros) {
  TempDir dir;
  // Expecting 12 also rules out octal, which would make it 10.
  WriteBytes(dir.File("zeros.ppm"), Ppm("P6 0000000012 2 00000000000000000000255\n", 12, 2));
  TBitmap picture;
  ASSERT_EQ(ReadBinaryPpm(dir.File("zeros.ppm"), picture), PpmResult::kRead);
  EXPECT_EQ(picture.Width(), 12);
  EXPECT_EQ(picture.Height(), 2);
}

TEST(PpmReader, LeavesOtherFilesToQt) {
  TempDir dir;
  WriteBytes(dir.File("ascii.ppm"), "P3\n1 1\n255\n1 2 3\n");
  // Two-byte samples contain zeros, so the length is explicit; without it the string would end at
  // the first zero.
  WriteBytes(dir.File("deep.ppm"), std::string("P6\n1 1\n65535\n\x01\x00\x02\x00\x03\x00", 20));
  TBitmap picture;
  EXPECT_EQ(ReadBinaryPpm(dir.File("ascii.ppm"), picture), PpmResult::kNotPpm);
  EXPECT_EQ(ReadBinaryPpm(dir.File("deep.ppm"), picture), PpmResult::kNotPpm);
  ReadImageFile(dir.File("ascii.ppm"), picture, &ReadImageWithQt);
  ASSERT_EQ(picture.Width(), 1);
  // The text gives red 1, green 2, blue 3, so the arguments here run blue first.
  EXPECT_EQ(picture.ScanLine(0)[0], MakeColor32(3, 2, 1));
  EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pfDevice);
}

TEST(PpmReader, RefusesBrokenFilesWithAReason) {
  TempDir dir;
  // 2000000x1 breaks only the side limit, 60000x60000 only the total (3600000000). The 2x2 picture
  // needs 12 bytes and has 9.
  const std::pair<std::string, const char*> cases[] = {
      {"P6\n2 1\n255", "broken PPM header"},
      {"P6\n2 x\n255\n", "broken PPM header"},
      {"P6\n2 1\n255x", "broken PPM header"},
      {"P6\n0 1\n255\n", "unsupported picture size"},
      {"P6\n2000000 1\n255\n",
       "the picture is too large (2000000x1 pixels; at most 1048576 a side and 536870912 in all)"},
      {"P6\n2 2\n255\nabcdefghi", "the file is truncated"},
      {"P6\n60000 60000\n255\n",
       "the picture is too large (60000x60000 pixels; at most 1048576 a side and 536870912 in all)"},
      {"P6 99999999999999999999 1 255\n", "broken PPM header"},
  };
  for (const auto& [bytes, reason] : cases) {
    WriteBytes(dir.File("bad.ppm"), bytes);
    TBitmap picture;
    try {
      ReadBinaryPpm(dir.File("bad.ppm"), picture);
      ADD_FAILURE() << "accepted " << bytes;
    } catch (const Exception& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot read image " + dir.File("bad.ppm") + ": " + reason)
          << bytes;
    }
  }
}

}  // namespace
}  // namespace snaplark
