/*
 * Supplies the Windows system calls, the hot-key object made on demand, and the factory that
 * creates the platform.
 */
#include "platform/win32/Win32Platform.h"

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

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<win32::Win32Platform>(); }

}  // namespace snaplark
