/*
 * Plays the whole platform layer with one object: each Platform accessor returns the object itself
 * under another interface, so the test's script and the code under test share one state. Tests
 * fill the public fields, directly or through AddWindow and PointAt, and the queries read them
 * back. Foreground, frame, beep and sleep calls add text to a log owned by the test, which thus
 * shows their order across interfaces. Moving a window and copying its area report failure.
 */
#pragma once
// A scriptable desktop for the targeting and sequencing tests: windows with
// rectangles, parents and owners, the pointer and what lies under it, an
// accessible object, and a log of what was drawn, beeped, slept and raised.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace snaplark::testing {

// Writes the edges and not a size: Left 100, Top 50, Right 700 and Bottom 450 give
// "100,50,700,450".
inline std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}

class FakeDesktop final : public Platform,
                          public IWindows,
                          public IScreenCapture,
                          public IHighlight,
                          public IHotKeys,
                          public IAccessibility,
                          public ISystem {
 public:
  struct Window {
    std::optional<TRect> rect;          // nullopt: GetWindowRect fails
    WindowId parent = kNoWindow;        // GetParent: X parent, or owner for a top-level
    std::optional<TPoint> clientOrigin; // for ScreenToClient; nullopt: it fails
  };

  // Keeps a reference, so the log must outlive this object.
  explicit FakeDesktop(std::vector<std::string>& log) : log_(log) {}

  // Scripting.
  void AddWindow(WindowId id, std::optional<TRect> rect, WindowId parent = kNoWindow) {
    // Adding an ID again replaces the window and drops its clientOrigin, so set that afterwards.
    windows[id] = Window{rect, parent, std::nullopt};
  }
  void PointAt(TPoint point, WindowId under) {
    // There is no hit test: the window under the pointer is whatever the test says, even if its
    // rectangle does not contain the point.
    pointer = point;
    windowUnderPointer = under;
  }

  std::map<WindowId, Window> windows;
  std::optional<TPoint> pointer = TPoint{0, 0};
  WindowId windowUnderPointer = kNoWindow;
  std::optional<TRect> objectRect;        // what the accessibility layer locates
  std::set<WindowId> refuseForeground;    // windows SetForegroundWindow fails for
  std::function<void(int)> onSleep;       // lets a stepped clock move on
  int beeps = 0;
  std::vector<int> sleeps;
  std::vector<std::pair<WindowId, TRect>> frames;
  std::vector<TPoint> objectQueries;

  // Platform
  IWindows& Windows() override { return *this; }
  IScreenCapture& Capture() override { return *this; }
  IHighlight& Highlight() override { return *this; }
  IHotKeys& HotKeys() override { return *this; }
  IAccessibility& Accessibility() override { return *this; }
  ISystem& System() override { return *this; }

  // IWindows
  std::vector<WindowId> EnumWindows() override {
    std::vector<WindowId> ids;
    // The map is ordered, so windows come out by ascending ID and not in any stacking order.
    for (const auto& [id, w] : windows) ids.push_back(id);
    return ids;
  }
  // Visible means no more than known to the script.
  bool IsWindowVisible(WindowId window) override { return windows.count(window) != 0; }
  WindowId GetParent(WindowId window) override {
    const auto it = windows.find(window);
    return it == windows.end() ? kNoWindow : it->second.parent;
  }
  // A window has a single link here, so its parent and its owner are the same.
  WindowId GetOwner(WindowId window) override { return GetParent(window); }
  std::string GetWindowText(WindowId, std::size_t) override { return {}; }
  std::optional<TRect> GetWindowRect(WindowId window) override {
    const auto it = windows.find(window);
    // Gives nullopt both for an unknown window and for one scripted without a rectangle.
    return it == windows.end() ? std::nullopt : it->second.rect;
  }
  std::optional<TPoint> ScreenToClient(WindowId window, TPoint point) override {
    const auto it = windows.find(window);
    // Needs clientOrigin and does not fall back on the rectangle. With the origin at 104,72 the
    // screen point 130,90 becomes 26,18.
    if (it == windows.end() || !it->second.clientOrigin) return std::nullopt;
    return TPoint{point.X - it->second.clientOrigin->X, point.Y - it->second.clientOrigin->Y};
  }
  bool SetWindowPos(WindowId, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    return false;
  }
  bool SetForegroundWindow(WindowId window) override {
    // Logged before the outcome is decided, so refused attempts appear in the log too.
    log_.push_back("foreground " + std::to_string(window));
    return window != kNoWindow && windows.count(window) != 0 && !refuseForeground.count(window);
  }
  std::optional<TPoint> GetCursorPos() override { return pointer; }
  WindowId WindowFromPoint(TPoint) override { return windowUnderPointer; }
  WindowId GetDesktopWindow() override { return 1; }
  void SetOwnWindow(WindowId) override {}

  // IScreenCapture
  bool CopyWindowArea(WindowId, const TRect&, TBitmap&) override { return false; }

  // IHighlight
  void DrawInvertedFrame(WindowId window, const TRect& rect) override {
    frames.emplace_back(window, rect);
    log_.push_back("frame " + std::to_string(window) + " " + RectText(rect));
  }

  // IHotKeys
  bool RegisterHotKey(int, HotKey) override { return true; }
  void UnregisterHotKey(int) override {}
  int EventDescriptor() override { return -1; }
  std::vector<int> TakeHotKeyPresses() override { return {}; }

  // IAccessibility
  std::optional<TRect> ObjectRectAt(TPoint point) override {
    // Recorded even when no object is scripted, so a test can tell "not asked" from "nothing
    // found".
    objectQueries.push_back(point);
    return objectRect;
  }

  // ISystem
  void MessageBeep() override {
    ++beeps;
    log_.push_back("beep");
  }
  void Flush() override {}
  // Returns at once without waiting. The hook runs last, so it already finds this sleep in both
  // records.
  void Sleep(int milliseconds) override {
    sleeps.push_back(milliseconds);
    log_.push_back("sleep " + std::to_string(milliseconds));
    if (onSleep) onSleep(milliseconds);
  }

 private:
  std::vector<std::string>& log_;
};

}  // namespace snaplark::testing
