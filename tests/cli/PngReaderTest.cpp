#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "app/QtImageReader.h"
#include "cli/ImageFileReader.h"
#include "cli/PngReader.h"
#include "imaging/Exceptions.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

QImage Pattern(QImage::Format format) {
  QImage image(37, 23, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba((x * 7) & 0xFF, (y * 11) & 0xFF, (x * y) & 0xFF, (x * 9 + 30) & 0xFF));
  if (format == QImage::Format_Indexed8)  // an opaque palette: no transparency chunk
    return image.convertToFormat(QImage::Format_RGB32).convertToFormat(format, Qt::ThresholdDither);
  return image.convertToFormat(format);
}

// The pixels the reader gives against Qt's decoding of the same file.
int MismatchesAgainstQt(const TBitmap& picture, const std::string& fileName) {
  const QImage image = QImage(QString::fromStdString(fileName)).convertToFormat(QImage::Format_RGB32);
  if (picture.Width() != image.width() || picture.Height() != image.height()) return -1;
  int mismatches = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (picture.ScanLine(y)[x] != (image.pixel(x, y) & 0xFFFFFFu)) ++mismatches;
  return mismatches;
}

// Plain PNGs are read by libpng, the rest are left to Qt; either way the
// picture is Qt's decoding with a top byte of 0.
TEST(PngReader, ReadsPlainPngsAsQtDoesAndLeavesTheRestToIt) {
  struct Case {
    const char* name;
    QImage::Format format;
    bool plain;
  };
  const Case cases[] = {
      {"rgb", QImage::Format_RGB32, true},
      {"grey", QImage::Format_Grayscale8, true},
      {"palette", QImage::Format_Indexed8, true},
      {"alpha", QImage::Format_ARGB32, false},
      {"16-bit", QImage::Format_RGBX64, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.File(std::string(c.name) + ".png");
    ASSERT_TRUE(Pattern(c.format).save(QString::fromStdString(file), "PNG"));
    TBitmap direct;
    EXPECT_EQ(ReadPlainPng(file, direct) == PngResult::kRead, c.plain);
    if (c.plain) {
      EXPECT_EQ(direct.PixelFormat(), TPixelFormat::pfDevice);
      EXPECT_EQ(MismatchesAgainstQt(direct, file), 0);
    }
    TBitmap picture;
    ReadImageFile(file, picture, &ReadImageWithQt);
    EXPECT_EQ(MismatchesAgainstQt(picture, file), 0);
  }
}

// A damaged PNG is not ours to judge: Qt reads what it can or reports it.
TEST(PngReader, DamagedPngIsLeftToTheGeneralReader) {
  TempDir dir;
  const std::string whole = dir.File("whole.png");
  ASSERT_TRUE(Pattern(QImage::Format_RGB32).save(QString::fromStdString(whole), "PNG"));
  const std::vector<std::uint8_t> bytes = ReadBytes(whole);
  const std::string cut = dir.File("cut.png");
  WriteBytes(cut, std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
  TBitmap picture;
  EXPECT_EQ(ReadPlainPng(cut, picture), PngResult::kNotPlain);
  EXPECT_EQ(ReadPlainPng(dir.File("missing.png"), picture), PngResult::kNotPlain);
  EXPECT_THROW(ReadImageFile(dir.File("missing.png"), picture, &ReadImageWithQt), Exception);
}

// A file's IDAT chunks with `extra` appended to the first one's data (its
// length and CRC made right again).
std::string WithBytesAfterTheImageData(const std::vector<std::uint8_t>& png, const std::string& extra) {
  const auto be32 = [](const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  };
  const auto put32 = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFFu));
  };
  const auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes) {
      c ^= static_cast<std::uint8_t>(ch);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  std::string out(png.begin(), png.begin() + 8);
  bool extended = false;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = be32(&png[at]);
    std::string typeAndData(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                            png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    if (typeAndData.compare(0, 4, "IDAT") == 0 && !extended) {
      typeAndData += extra;
      extended = true;
    }
    put32(out, static_cast<std::uint32_t>(typeAndData.size() - 4));
    out += typeAndData;
    put32(out, crc(typeAndData));
    at += 12 + length;
  }
  return out;
}

// Bytes after the compressed image data: libpng reads such a file, the quick
// RGB decoder refuses it only after it has gathered the image data in the
// file's own bytes. The file is read again for libpng, which gets it whole.
TEST(PngReader, AnRgbPngTheQuickDecoderRefusesPartWayIsStillRead) {
  TempDir dir;
  const std::string whole = dir.File("whole.png");
  ASSERT_TRUE(Pattern(QImage::Format_RGB32).save(QString::fromStdString(whole), "PNG"));
  const std::string padded = dir.File("padded.png");
  WriteBytes(padded, WithBytesAfterTheImageData(ReadBytes(whole), std::string(4, '\0')));
  TBitmap picture;
  ReadImageFile(padded, picture, &ReadImageWithQt);
  EXPECT_EQ(MismatchesAgainstQt(picture, whole), 0);
}

}  // namespace
}  // namespace snaplark
