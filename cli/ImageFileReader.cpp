#include "cli/ImageFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cerrno>
#include <cstring>

#include "cli/PngReader.h"
#include "cli/PpmReader.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr int kAllocationLimitMegabytes = 2048;  // Qt's default (128) refuses 8K screens

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

void ClearTopBytes(TBitmap& picture) {
  TColor32* pixel = picture.Pixels().Bits();
  const std::size_t count = picture.Pixels().PixelCount();
  for (std::size_t i = 0; i < count; ++i) pixel[i] &= 0x00FFFFFFu;
}

// Copies a decoded image row by row; QImage::Format_RGB32 holds B, G, R, 0xFF.
void CopyFromImage(const QImage& decoded, TBitmap& picture) {
  const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
  if (rgb.isNull()) throw EOutOfMemory();
  picture.Pixels().SetSizeUninitialized(rgb.width(), rgb.height());
  const auto rowBytes = static_cast<std::size_t>(rgb.width()) * sizeof(TColor32);
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(picture.ScanLine(y), rgb.constScanLine(y), rowBytes);
}

}  // namespace

void ReadImageFile(const std::string& fileName, TBitmap& picture) {
  if (ReadBinaryPpm(fileName, picture) == PpmResult::kRead) return;
  if (ReadPlainPng(fileName, picture) == PngResult::kRead) return;

  // A file we cannot open gets the system's reason rather than Qt's guess.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(fileName, std::strerror(errno));
  ::close(fd);

  QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
  QImageReader reader(QString::fromLocal8Bit(fileName.c_str()));
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  const QSize size = reader.size();
  if (size.isValid() && !size.isEmpty() && reader.imageFormat() == QImage::Format_RGB32) {
    // Decode straight into the picture's own pixels: no second full frame.
    picture.Pixels().SetSizeUninitialized(size.width(), size.height());
    QImage target(reinterpret_cast<uchar*>(picture.Pixels().Bits()), size.width(),
                  size.height(), static_cast<qsizetype>(size.width()) * 4, QImage::Format_RGB32);
    if (!reader.read(&target)) Fail(fileName, reader.errorString().toStdString());
    if (target.constBits() != reinterpret_cast<const uchar*>(picture.Pixels().Bits()))
      CopyFromImage(target, picture);
  } else {
    QImage decoded;
    if (!reader.read(&decoded)) Fail(fileName, reader.errorString().toStdString());
    CopyFromImage(decoded, picture);
  }
  ClearTopBytes(picture);
}

}  // namespace snaplark
