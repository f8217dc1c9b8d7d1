#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "imaging/PixelBuffer.h"
#include "platform/Platform.h"

namespace snaplark {

// A scriptable desktop in memory for unit tests of logic: windows with
// rectangles, titles, parents, owners and visibility; a pointer; screen
// pixels; hot-key presses queued by the test; and a log of what the code under
// test did (beeps, frames, sleeps, placements). Nothing here waits or draws.
class FakePlatform : public Platform,
                     private IWindows,
                     private IScreenCapture,
                     private IHighlight,
                     private IHotKeys,
                     private IAccessibility,
                     private ISystem {
 public:
  struct Window {
    TRect rect;                  // outer rectangle on the screen
    std::string title;
    WindowId parent = kNoWindow;  // a child window's parent
    WindowId owner = kNoWindow;   // a top-level window's owner
    bool visible = true;
    TPoint clientOffset{0, 0};   // client area's corner relative to the outer corner
  };

  static constexpr WindowId kDesktop = 1;

  // The desktop is width x height; its pixels start black.
  explicit FakePlatform(std::int32_t width = 1920, std::int32_t height = 1080);

  // ---- scripting ----
  // Adds a window on top of all others (top-level when it has no parent); returns its id.
  WindowId AddWindow(const Window& window);
  WindowId AddTopLevel(const TRect& rect, const std::string& title, WindowId owner = kNoWindow,
                       bool visible = true);
  WindowId AddChild(WindowId parent, const TRect& rect);
  Window* Find(WindowId id);
  void RemoveWindow(WindowId id);  // and its children
  void RaiseWindow(WindowId id);
  void SetCursor(TPoint point) { cursor_ = point; }
  PixelBuffer& Screen() { return screen_; }
  // A hot-key press: delivered (as its id) only when the key is registered.
  void PressKey(HotKey key);
  // Another program holds the key: RegisterHotKey refuses it.
  void SetKeyHeldElsewhere(HotKey key, bool held) { heldElsewhere_[key] = held; }
  void SetObjectRect(std::optional<TRect> rect) { objectRect_ = rect; }
  WindowId Foreground() const { return foreground_; }
  bool IsRegistered(HotKey key) const;
  // What the code under test did, one entry a call: "beep", "flush",
  // "sleep 50", "frame 0x2 (l,t,r,b)", "place 0x2 (l,t,r,b)", "foreground 0x2".
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

  // ---- Platform ----
  IWindows& Windows() override { return *this; }
  IScreenCapture& Capture() override { return *this; }
  IHighlight& Highlight() override { return *this; }
  IHotKeys& HotKeys() override { return *this; }
  IAccessibility& Accessibility() override { return *this; }
  ISystem& System() override { return *this; }

 private:
  // IWindows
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
  std::optional<TPoint> GetCursorPos() override { return cursor_; }
  WindowId WindowFromPoint(TPoint point) override;
  WindowId GetDesktopWindow() override { return kDesktop; }
  void SetOwnWindow(WindowId window) override { own_ = window; }
  // IScreenCapture
  bool CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) override;
  // IHighlight
  void DrawInvertedFrame(WindowId window, const TRect& rect) override;
  // IHotKeys
  bool RegisterHotKey(int id, HotKey key) override;
  void UnregisterHotKey(int id) override;
  int EventDescriptor() override { return -1; }
  std::vector<int> TakeHotKeyPresses() override;
  // IAccessibility
  std::optional<TRect> ObjectRectAt(TPoint) override { return objectRect_; }
  // ISystem
  void MessageBeep() override { log_.push_back("beep"); }
  void Flush() override { log_.push_back("flush"); }
  void Sleep(int milliseconds) override { log_.push_back("sleep " + std::to_string(milliseconds)); }

  bool Contains(WindowId id, TPoint point);

  PixelBuffer screen_;
  std::map<WindowId, Window> windows_;
  std::vector<WindowId> stacking_;  // bottom to top
  WindowId nextId_ = 0x100;
  WindowId own_ = kNoWindow;
  WindowId foreground_ = kNoWindow;
  TPoint cursor_{0, 0};
  std::map<int, HotKey> registered_;
  std::map<HotKey, bool> heldElsewhere_;
  std::vector<int> presses_;
  std::optional<TRect> objectRect_;
  std::vector<std::string> log_;
};

// "0x1a2 (l,t,r,b)" as the log writes windows and rectangles.
std::string FakeLogText(WindowId window, const TRect& rect);

}  // namespace snaplark
