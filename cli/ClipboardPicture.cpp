#include "cli/ClipboardPicture.h"

#include <utility>

#include "saving/SaveGraphic.h"

namespace snaplark {

namespace {

ClipboardItem Encoded(TBitmap& picture, const char* type, std::uint8_t saveFormat) {
  TMemoryStream stream;
  SaveGraphicToStream(picture, stream, saveFormat);
  return ClipboardItem{type, std::move(stream.Bytes())};
}

}  // namespace

std::vector<ClipboardItem> ClipboardItemsOf(TBitmap& picture) {
  std::vector<ClipboardItem> items;
  items.push_back(Encoded(picture, "image/png", kSaveFormatPng));
  items.push_back(Encoded(picture, "image/bmp", kSaveFormatBmp));
  return items;
}

}  // namespace snaplark
