/*
 * Binds system-wide keys to a message-only window and hands their presses out when polled.
 * Registering, polling and destroying belong on the thread that constructed the object, since
 * Windows ties a window and its messages to that thread.
 */
#include "platform/win32/Win32HotKeys.h"

namespace snaplark::win32 {

Win32HotKeys::Win32HotKeys()
    : window_(::CreateWindowExW(0, L"STATIC", L"Snaplark hot keys", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr)) {}

Win32HotKeys::~Win32HotKeys() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

bool Win32HotKeys::RegisterHotKey(int id, HotKey key) {
  if (window_ == nullptr) return false;
  const UINT virtualKey = key == HotKey::Pause ? VK_PAUSE : VK_SNAPSHOT;
  return ::RegisterHotKey(window_, id, 0, virtualKey) != FALSE;
}

void Win32HotKeys::UnregisterHotKey(int id) {
  if (window_ != nullptr) ::UnregisterHotKey(window_, id);
}

std::vector<int> Win32HotKeys::TakeHotKeyPresses() {
  std::vector<int> ids;
  MSG message{};
  // PM_REMOVE keeps a press from being reported twice; the filter leaves other posted messages
  // queued.
  while (window_ != nullptr && ::PeekMessageW(&message, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
    ids.push_back(static_cast<int>(message.wParam));
  return ids;
}

}  // namespace snaplark::win32
