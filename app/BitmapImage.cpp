/*
 * Copies a bitmap row by row into a new Qt image of the same size and forces the top byte on, so
 * 0x00123456 arrives as 0xFF123456.
 */
#include "app/BitmapImage.h"

namespace snaplark {

QImage ImageOfBitmap(const TBitmap& picture) {
  if (picture.Empty()) return QImage();
  const int width = picture.Width();
  const int height = picture.Height();
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const TColor32* from = picture.ScanLine(y);
    auto* to = reinterpret_cast<TColor32*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;  // the screen format's fourth byte is unused
  }
  return image;
}

}  // namespace snaplark
