#include "platform/win32/Win32Clipboard.h"

#include <windows.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "imaging/Exceptions.h"

namespace snaplark::win32 {

namespace {

constexpr std::size_t kBmpFileHeaderSize = 14;
// Another program may hold the clipboard open for a moment.
constexpr int kOpenAttempts = 10;
constexpr auto kOpenRetryWait = std::chrono::milliseconds(20);

[[noreturn]] void Refuse(const std::string& reason) { throw Exception("Cannot take the clipboard: " + reason); }

std::string ErrorText(DWORD error) { return "Windows error " + std::to_string(error); }

// The clipboard is open while this lives.
class OpenClipboardScope {
 public:
  OpenClipboardScope() {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
      if (::OpenClipboard(nullptr)) return;
      std::this_thread::sleep_for(kOpenRetryWait);
    }
    Refuse("another program holds it open");
  }
  ~OpenClipboardScope() { ::CloseClipboard(); }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

// The clipboard format for an item, and where its bytes start.
UINT FormatOf(const ClipboardItem& item, std::size_t& skip) {
  skip = 0;
  if (item.type == "image/bmp") {
    if (item.bytes.size() <= kBmpFileHeaderSize || item.bytes[0] != 'B' || item.bytes[1] != 'M')
      Refuse("the BMP item is not a bitmap file");
    skip = kBmpFileHeaderSize;
    return CF_DIB;
  }
  const std::string name = item.type == "image/png" ? std::string("PNG") : item.type;
  const UINT format = ::RegisterClipboardFormatA(name.c_str());
  if (format == 0) Refuse("cannot register the format " + name + " (" + ErrorText(::GetLastError()) + ")");
  return format;
}

// The bytes in movable global memory, which the clipboard takes over.
HGLOBAL GlobalCopy(const std::uint8_t* bytes, std::size_t size) {
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) Refuse("out of memory");
  void* at = ::GlobalLock(memory);
  if (at == nullptr) {
    ::GlobalFree(memory);
    Refuse("out of memory");
  }
  std::memcpy(at, bytes, size);
  ::GlobalUnlock(memory);
  return memory;
}

}  // namespace

void Win32Clipboard::SetClipboard(const std::vector<ClipboardItem>& items) {
  // Every item is checked before the clipboard is emptied, so a refusal
  // leaves the earlier content there.
  std::vector<UINT> formats;
  std::vector<std::size_t> skips;
  for (const ClipboardItem& item : items) {
    std::size_t skip = 0;
    formats.push_back(FormatOf(item, skip));
    skips.push_back(skip);
  }
  OpenClipboardScope open;
  if (!::EmptyClipboard()) Refuse("it cannot be emptied (" + ErrorText(::GetLastError()) + ")");
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::vector<std::uint8_t>& bytes = items[i].bytes;
    HGLOBAL memory = GlobalCopy(bytes.data() + skips[i], bytes.size() - skips[i]);
    if (::SetClipboardData(formats[i], memory) == nullptr) {
      const DWORD error = ::GetLastError();
      ::GlobalFree(memory);
      Refuse("Windows refused the data (" + ErrorText(error) + ")");
    }
  }
}

}  // namespace snaplark::win32
