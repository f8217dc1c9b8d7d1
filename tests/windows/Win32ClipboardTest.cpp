// The Windows clipboard backend: what it puts on the clipboard reads back as
// Windows programs read it: CF_DIB (the BMP file without its file header)
// and the registered format "PNG".
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Exceptions.h"
#include "platform/win32/Win32Clipboard.h"

namespace snaplark {
namespace {

// The bytes of one clipboard format; empty when it is not there.
std::vector<std::uint8_t> ClipboardBytes(UINT format) {
  std::vector<std::uint8_t> bytes;
  if (!::OpenClipboard(nullptr)) return bytes;
  if (HANDLE data = ::GetClipboardData(format)) {
    const auto* at = static_cast<const std::uint8_t*>(::GlobalLock(data));
    if (at != nullptr) bytes.assign(at, at + ::GlobalSize(data));
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return bytes;
}

// A 2x1 32-bit bitmap file as the BMP writer makes one.
std::vector<std::uint8_t> SmallBmp() {
  return {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                    // file header
          40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 8,  // information header
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x00};                   // two pixels
}

TEST(Win32Clipboard, PngAndBmpReadBackInWindowsFormats) {
  const std::vector<std::uint8_t> bmp = SmallBmp();
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3};
  win32::Win32Clipboard clipboard;
  clipboard.SetClipboard({{"image/png", png}, {"image/bmp", bmp}});

  std::vector<std::uint8_t> dib = ClipboardBytes(CF_DIB);
  ASSERT_GE(dib.size(), bmp.size() - 14);
  dib.resize(bmp.size() - 14);  // the system may round the block up
  EXPECT_EQ(dib, std::vector<std::uint8_t>(bmp.begin() + 14, bmp.end()));
  std::vector<std::uint8_t> pasted = ClipboardBytes(::RegisterClipboardFormatA("PNG"));
  ASSERT_GE(pasted.size(), png.size());
  pasted.resize(png.size());
  EXPECT_EQ(pasted, png);
}

TEST(Win32Clipboard, ANewContentReplacesTheOld) {
  win32::Win32Clipboard clipboard;
  clipboard.SetClipboard({{"image/png", {1, 2, 3}}});
  clipboard.SetClipboard({{"image/bmp", SmallBmp()}});
  EXPECT_TRUE(ClipboardBytes(::RegisterClipboardFormatA("PNG")).empty());
  EXPECT_FALSE(ClipboardBytes(CF_DIB).empty());
}

TEST(Win32Clipboard, ABmpItemThatIsNoBitmapFileIsRefusedAndTheOldContentStays) {
  win32::Win32Clipboard clipboard;
  clipboard.SetClipboard({{"image/png", {1, 2, 3}}});
  try {
    clipboard.SetClipboard({{"image/png", {4, 5, 6}}, {"image/bmp", {'n', 'o'}}});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Cannot take the clipboard: the BMP item is not a bitmap file");
  }
  std::vector<std::uint8_t> kept = ClipboardBytes(::RegisterClipboardFormatA("PNG"));
  ASSERT_GE(kept.size(), 3u);
  kept.resize(3);
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace snaplark
