#pragma once
#include "platform/Platform.h"

namespace snaplark::win32 {

// The Windows clipboard, which keeps its data after the program ends:
// OpenClipboard, EmptyClipboard, SetClipboardData. "image/bmp" goes as
// CF_DIB (the file's bytes after its 14-byte file header), "image/png" as the
// registered format "PNG"; other types as registered formats of their name.
class Win32Clipboard : public IClipboard {
 public:
  void SetClipboard(const std::vector<ClipboardItem>& items) override;
};

}  // namespace snaplark::win32
