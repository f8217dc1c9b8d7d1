#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/QtImageReader.h"
#include "imaging/PictureSizeLimit.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr int kAllocationLimitMegabytes = 2048;  // Qt's default (128) refuses 8K screens

// Copies a decoded image row by row; QImage::Format_RGB32 holds B, G, R, 0xFF.
void CopyFromImage(const QImage& decoded, TBitmap& picture) {
  const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
  if (rgb.isNull()) throw EOutOfMemory();
  picture.Pixels().SetSizeUninitialized(rgb.width(), rgb.height());
  const auto rowBytes = static_cast<std::size_t>(rgb.width()) * sizeof(TColor32);
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(picture.ScanLine(y), rgb.constScanLine(y), rowBytes);
}

bool ReadWithQt(const unsigned char* data, std::size_t byteCount, TBitmap& picture,
                std::string& reason) {
  QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
  // The caller's bytes, read in place.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                   static_cast<qsizetype>(byteCount));
  QBuffer device;
  device.setData(bytes);
  device.open(QIODevice::ReadOnly);
  QImageReader reader(&device);
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  const QSize size = reader.size();
  // Decoding straight into our own pixels below bypasses Qt's allocation
  // limit, so the one limit of every reader is applied here first.
  if (size.isValid()) {
    if (const auto problem = PictureSizeProblem(static_cast<std::uint64_t>(size.width()),
                                                static_cast<std::uint64_t>(size.height()))) {
      reason = *problem;
      return false;
    }
  }
  if (size.isValid() && !size.isEmpty() && reader.imageFormat() == QImage::Format_RGB32) {
    // Decode straight into the picture's own pixels: no second full frame.
    picture.Pixels().SetSizeUninitialized(size.width(), size.height());
    QImage target(reinterpret_cast<uchar*>(picture.Pixels().Bits()), size.width(),
                  size.height(), static_cast<qsizetype>(size.width()) * 4, QImage::Format_RGB32);
    if (!reader.read(&target)) {
      reason = reader.errorString().toStdString();
      return false;
    }
    if (target.constBits() != reinterpret_cast<const uchar*>(picture.Pixels().Bits()))
      CopyFromImage(target, picture);
    return true;
  }
  QImage decoded;
  if (!reader.read(&decoded)) {
    reason = reader.errorString().toStdString();
    return false;
  }
  CopyFromImage(decoded, picture);
  return true;
}

}  // namespace

void ReadImageWithQt(const std::string& name, const std::uint8_t* data, std::size_t size,
                     TBitmap& picture) {
  std::string reason;
  if (!ReadWithQt(data, size, picture, reason)) throw Exception("Cannot read image " + name + ": " + reason);
  // The fourth byte of a fresh capture is 0.
  TColor32* pixel = picture.Pixels().Bits();
  const std::size_t count = picture.Pixels().PixelCount();
  for (std::size_t i = 0; i < count; ++i) pixel[i] &= 0x00FFFFFFu;
}

}  // namespace snaplark
