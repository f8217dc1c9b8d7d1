#pragma once
#include "platform/Platform.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark::x11 {

// Top-level windows, geometry, placement and the pointer over xcb. Every X
// error (a window that vanished between two calls) becomes a failed call.
class X11Windows : public IWindows {
 public:
  explicit X11Windows(const XcbConnection& x) : x_(x) {}

  std::vector<WindowId> EnumWindows() override;
  bool IsWindowVisible(WindowId window) override;
  WindowId GetParent(WindowId window) override;
  WindowId GetOwner(WindowId window) override;
  std::string GetWindowText(WindowId window, std::size_t maxChars) override;
  std::optional<TRect> GetWindowRect(WindowId window) override;
  std::optional<TPoint> ScreenToClient(WindowId window, TPoint point) override;
  bool SetWindowPos(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) override;
  bool SetForegroundWindow(WindowId window) override;
  std::optional<TPoint> GetCursorPos() override;
  WindowId WindowFromPoint(TPoint point) override;
  WindowId GetDesktopWindow() override { return x_.Root(); }
  std::vector<TMonitor> GetMonitors() override { return x_.Monitors(); }
  void SetOwnWindow(WindowId window) override { own_ = window; }

  // The client window (the one with WM_STATE) at or below `window`, or
  // `window` itself when there is none (an unmanaged or override-redirect one).
  WindowId ClientOf(WindowId window) const;

 private:
  long WmState(WindowId window) const;
  bool Exists(WindowId window) const;
  void SendRootMessage(WindowId window, xcb_atom_t type, const std::uint32_t (&data)[5]) const;
  void MapWithoutFocus(WindowId window, bool withWm);

  const XcbConnection& x_;
  WindowId own_ = kNoWindow;
};

// UTF-8 text cut to at most maxChars characters, never inside a character.
std::string CutToCharacters(const std::string& utf8, std::size_t maxChars);
// A WM_NAME-style property's bytes as UTF-8, by its type (STRING is ISO 8859-1).
std::string TitleBytesToUtf8(const std::string& bytes, bool isLatin1);

}  // namespace snaplark::x11
