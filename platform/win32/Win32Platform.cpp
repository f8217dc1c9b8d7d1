#include "platform/win32/Win32Platform.h"


#include <cstdlib>
#include <string>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace win32 {

void Win32System::MessageBeep() { ::MessageBeep(MB_OK); }

void Win32System::Flush() { ::GdiFlush(); }

void Win32System::Sleep(int milliseconds) {
  ::GdiFlush();
  ::Sleep(static_cast<DWORD>(milliseconds > 0 ? milliseconds : 0));
}

IHotKeys& Win32Platform::HotKeys() {
  if (!hotKeys_) hotKeys_ = std::make_unique<Win32HotKeys>();
  return *hotKeys_;
}

}  // namespace win32

std::unique_ptr<Platform> CreatePlatform() {
  const char* choice = std::getenv("SNAPLARK_PLATFORM");
  const std::string name = choice != nullptr ? choice : "";
  if (!name.empty() && name != "win32") {
    throw Exception("Unknown SNAPLARK_PLATFORM \"" + name + "\" (this build has win32 only)");
  }
  return std::make_unique<win32::Win32Platform>();
}

}  // namespace snaplark
