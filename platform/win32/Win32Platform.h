/*
 * Gathers the Windows backends into one object. Each accessor returns a reference to something the
 * platform owns, so no reference may be used after the platform is gone. The hot keys alone are
 * not built with it.
 */
#pragma once
#include <memory>

#include "platform/win32/WindowHandle.h"

#include "platform/Platform.h"
#include "platform/win32/Win32Accessibility.h"
#include "platform/win32/Win32Capture.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Highlight.h"
#include "platform/win32/Win32HotKeys.h"
#include "platform/win32/Win32Windows.h"

namespace snaplark::win32 {

// MessageBeep, GdiFlush and Sleep.
class Win32System : public ISystem {
 public:
  void MessageBeep() override;
  void Flush() override;
  // Negative waits count as 0.
  void Sleep(int milliseconds) override;
};

// The Windows desktop of the calling thread.
class Win32Platform : public Platform {
 public:
  IWindows& Windows() override { return windows_; }
  IScreenCapture& Capture() override { return capture_; }
  IHighlight& Highlight() override { return highlight_; }
  IHotKeys& HotKeys() override;
  IAccessibility& Accessibility() override { return accessibility_; }
  ISystem& System() override { return system_; }
  IClipboard& Clipboard() override { return clipboard_; }

 private:
  Win32Windows windows_;
  Win32Capture capture_;
  Win32Highlight highlight_;
  Win32Accessibility accessibility_;
  Win32System system_;
  Win32Clipboard clipboard_;
  // Null until HotKeys() is first called. The window then belongs to the calling thread, which
  // must also be the one that polls for presses.
  std::unique_ptr<Win32HotKeys> hotKeys_;  // its window made on first use
};

}  // namespace snaplark::win32
