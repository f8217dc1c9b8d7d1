/*
 * Declares the window, monitor and pointer calls with handles carried as WindowId. The one piece
 * of state is the program's own window, stored by SetOwnWindow so that WindowFromPoint can leave
 * it out.
 */
#pragma once
#include "platform/Platform.h"

namespace snaplark::win32 {

// Top-level windows, geometry, placement and the pointer: the user32 calls
// of the same names.
class Win32Windows : public IWindows {
 public:
  std::vector<WindowId> EnumWindows() override;
  bool IsWindowVisible(WindowId window) override;
  WindowId GetParent(WindowId window) override;
  WindowId GetOwner(WindowId window) override;
  std::string GetWindowText(WindowId window, std::size_t maxChars) override;
  // Screen coordinates; nullopt for kNoWindow or a failed call.
  std::optional<TRect> GetWindowRect(WindowId window) override;
  std::optional<TPoint> ScreenToClient(WindowId window, TPoint point) override;
  bool SetWindowPos(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) override;
  bool SetForegroundWindow(WindowId window) override;
  std::optional<TPoint> GetCursorPos() override;
  WindowId WindowFromPoint(TPoint point) override;
  WindowId GetDesktopWindow() override;
  std::vector<TMonitor> GetMonitors() override;
  void SetOwnWindow(WindowId window) override { own_ = window; }

 private:
  // While this is kNoWindow, WindowFromPoint leaves nothing out.
  WindowId own_ = kNoWindow;
};

}  // namespace snaplark::win32
