#pragma once
#include "platform/win32/WindowHandle.h"

#include "platform/Platform.h"

namespace snaplark::win32 {

// RegisterHotKey on a message-only window of the calling thread; its
// WM_HOTKEY messages are taken from that thread's queue.
class Win32HotKeys : public IHotKeys {
 public:
  Win32HotKeys();
  ~Win32HotKeys() override;
  Win32HotKeys(const Win32HotKeys&) = delete;
  Win32HotKeys& operator=(const Win32HotKeys&) = delete;

  bool RegisterHotKey(int id, HotKey key) override;
  void UnregisterHotKey(int id) override;
  // Windows signals hot keys through the message queue, not a descriptor.
  int EventDescriptor() override { return -1; }
  std::vector<int> TakeHotKeyPresses() override;

 private:
  HWND window_ = nullptr;
};

}  // namespace snaplark::win32
