#include "cli/ClipboardPicture.h"

#include <utility>

#include "saving/SaveGraphic.h"

namespace snaplark {

namespace {

ClipboardItem Encoded(TBitmap& picture, const char* type, std::uint8_t saveFormat, std::size_t expectedSize) {
  TMemoryStream stream;
  stream.Bytes().reserve(expectedSize);  // one allocation, not a doubling series of them
  SaveGraphicToStream(picture, stream, saveFormat);
  return ClipboardItem{type, std::move(stream.Bytes())};
}

}  // namespace

std::vector<ClipboardItem> ClipboardItemsOf(TBitmap& picture) {
  std::vector<ClipboardItem> items;
  // A BMP holds at most 4 bytes a pixel, its headers and a palette; a PNG
  // of a screen is mostly far smaller and grows as it needs.
  const std::size_t pixels = static_cast<std::size_t>(picture.Width()) * static_cast<std::size_t>(picture.Height());
  items.push_back(Encoded(picture, "image/png", kSaveFormatPng, 0));
  items.push_back(Encoded(picture, "image/bmp", kSaveFormatBmp, 54 + 1024 + pixels * 4));
  return items;
}

}  // namespace snaplark
