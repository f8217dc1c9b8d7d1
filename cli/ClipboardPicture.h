#pragma once
#include <vector>

#include "imaging/TBitmap.h"
#include "platform/Platform.h"

namespace snaplark {

// The picture as the clipboard offers it: "image/png" (a PNG file's bytes)
// and "image/bmp" (a .bmp file's bytes, as saving it as BMP writes them).
// The picture itself is left as it is.
std::vector<ClipboardItem> ClipboardItemsOf(TBitmap& picture);

}  // namespace snaplark
