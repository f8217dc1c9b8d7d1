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

}  // namespace
}  // namespace snaplark
