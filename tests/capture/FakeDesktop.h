#pragma once
// A scripted desktop for the capture logic: windows with rectangles, a
// screen whose pixel at (x, y) encodes its coordinates, and a record of the
// calls made.
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace snaplark::testing {

inline TColor32 ScreenPixel(std::int32_t x, std::int32_t y) {
  return static_cast<TColor32>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu));
}

class FakeDesktop : public IWindows, public IScreenCapture, public ISystem {
 public:
  static constexpr WindowId kRoot = 1;

  FakeDesktop() { rects[kRoot] = TRect{0, 0, 64, 48}; }

  std::map<WindowId, TRect> rects;                 // windows whose rectangle can be had
  std::map<WindowId, TPoint> clientOrigins;        // screen position of client areas
  std::vector<WindowId> copyRefused;               // windows whose pixels cannot be copied
  std::vector<std::string> calls;                  // what was asked, in order
  std::vector<TRect> sources;                      // source rectangles of the copies

  std::vector<WindowId> EnumWindows() override { return {}; }
  bool IsWindowVisible(WindowId) override { return true; }
  WindowId GetParent(WindowId) override { return kNoWindow; }
  WindowId GetOwner(WindowId) override { return kNoWindow; }
  std::string GetWindowText(WindowId, std::size_t) override { return {}; }
  std::optional<TRect> GetWindowRect(WindowId window) override {
    calls.push_back("GetWindowRect");
    const auto it = rects.find(window);
    if (it == rects.end()) return std::nullopt;
    return it->second;
  }
  std::optional<TPoint> ScreenToClient(WindowId window, TPoint point) override {
    calls.push_back("ScreenToClient");
    const auto it = clientOrigins.find(window);
    if (it == clientOrigins.end()) return std::nullopt;
    return TPoint{point.X - it->second.X, point.Y - it->second.Y};
  }
  bool SetWindowPos(WindowId, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return false; }
  bool SetForegroundWindow(WindowId) override { return false; }
  std::optional<TPoint> GetCursorPos() override { return std::nullopt; }
  WindowId WindowFromPoint(TPoint) override { return kNoWindow; }
  WindowId GetDesktopWindow() override { return kRoot; }
  void SetOwnWindow(WindowId) override {}

  // Copies from the window's origin on the screen (its rectangle's top-left,
  // or 0, 0 when it has none).
  bool CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) override {
    calls.push_back("CopyWindowArea");
    sources.push_back(source);
    for (WindowId refused : copyRefused) {
      if (refused == window) return false;
    }
    TPoint origin;
    if (const auto it = rects.find(window); it != rects.end()) origin = {it->second.Left, it->second.Top};
    into.SetSize(source.Width(), source.Height());
    for (std::int32_t y = 0; y < source.Height(); ++y) {
      for (std::int32_t x = 0; x < source.Width(); ++x) {
        into.ScanLine(y)[x] = ScreenPixel(origin.X + source.Left + x, origin.Y + source.Top + y);
      }
    }
    return true;
  }

  void MessageBeep() override { calls.push_back("MessageBeep"); }
  void Flush() override { calls.push_back("Flush"); }
  void Sleep(int milliseconds) override { calls.push_back("Sleep " + std::to_string(milliseconds)); }
};

}  // namespace snaplark::testing
