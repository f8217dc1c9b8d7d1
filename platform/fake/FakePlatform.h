#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/PixelBuffer.h"
#include "platform/Platform.h"
#include "platform/fake/FakeHotKeyPipe.h"

namespace snaplark {

// A scriptable desktop in memory for unit tests of logic: windows with
// rectangles, titles, parents, owners and visibility; the pointer and the
// window under it; screen pixels; hot keys whose presses arrive through a real
// pipe; an accessible object; chosen calls that fail; and an ordered log of
// the calls the code under test made. Nothing here waits or draws on a real
// screen.
//
// The log has one entry per call, in order. Calls that act are always
// recorded:
//   "place 42 (l,t,r,b)"   SetWindowPos          "foreground 42"  SetForegroundWindow
//   "copy 42 (l,t,r,b)"    CopyWindowArea        "frame 42 (l,t,r,b)"  DrawInvertedFrame
//   "register 7 Pause"     RegisterHotKey        "unregister 7"   UnregisterHotKey
//   "beep" MessageBeep     "flush" Flush         "sleep 50"       Sleep
//   "clipboard image/png image/bmp"  SetClipboard (the items' types)
// Geometry queries are recorded too once RecordQueries(true) is called:
//   "rect 42" GetWindowRect   "to client 42 (x,y)" ScreenToClient
//   "pointer" GetCursorPos    "window at (x,y)" WindowFromPoint
//   "object at (x,y)" ObjectRectAt
// A failed call is recorded like one that succeeded.
class FakePlatform : public Platform,
                     private IWindows,
                     private IScreenCapture,
                     private IHighlight,
                     private IHotKeys,
                     private IAccessibility,
                     private ISystem,
                     private IClipboard {
 public:
  struct Window {
    TRect rect;                    // outer rectangle on the screen
    std::string title;
    WindowId parent = kNoWindow;   // a child window's parent
    WindowId owner = kNoWindow;    // a top-level window's owner
    bool visible = true;
    TPoint clientOffset{0, 0};     // client area's corner relative to the outer corner
  };

  static constexpr WindowId kDesktop = 1;

  // The desktop is width x height; its pixels start black. The log is the
  // fake's own, or `log` (shared with the test's other doubles, so one vector
  // shows everything in order); `log` must outlive the fake.
  explicit FakePlatform(std::int32_t width = 1920, std::int32_t height = 1080);
  explicit FakePlatform(std::vector<std::string>& log, std::int32_t width = 1920,
                        std::int32_t height = 1080);
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  // ---- windows ----
  // Adds a window on top of all others (top-level when it has no parent) under
  // `id`, or the next free id when `id` is kNoWindow; returns the id.
  WindowId AddWindow(const Window& window, WindowId id = kNoWindow);
  // The same with a chosen id: a child of `parent`, or top-level without one.
  WindowId AddWindow(WindowId id, const TRect& rect, WindowId parent = kNoWindow);
  WindowId AddTopLevel(const TRect& rect, const std::string& title, WindowId owner = kNoWindow,
                       bool visible = true);
  WindowId AddChild(WindowId parent, const TRect& rect);
  Window* Find(WindowId id);
  void RemoveWindow(WindowId id);  // and its children
  void RaiseWindow(WindowId id);
  WindowId Foreground() const { return foreground_; }

  // ---- pointer ----
  // Moves the pointer; WindowFromPoint answers from the stacking order.
  void SetCursor(TPoint point);
  // Moves the pointer and makes `under` the window WindowFromPoint answers at
  // that point, whatever the stacking order says (kNoWindow: none there).
  void PointAt(TPoint point, WindowId under);
  // What the accessibility layer locates at any point (nullopt: nothing).
  void SetObjectRect(std::optional<TRect> rect) { objectRect_ = rect; }

  // ---- screen ----
  PixelBuffer& Screen() { return screen_; }
  // What GetMonitors reports (none until set).
  void SetMonitors(std::vector<TMonitor> monitors) { monitors_ = std::move(monitors); }

  // ---- hot keys ----
  // A press as the desktop delivers it: queued (as its id) only when the key
  // is registered here, and the event descriptor becomes readable.
  void PressKey(HotKey key);
  // A press already read off the connection by another call: it waits in the
  // queue and the descriptor stays quiet.
  void PressQuietly(HotKey key);
  // Another program holds the key: RegisterHotKey refuses it.
  void SetKeyHeldElsewhere(HotKey key, bool held) { heldElsewhere_[key] = held; }
  bool IsRegistered(HotKey key) const;

  // ---- failures ----
  // Makes the named call fail for `window` from now on (for every window when
  // it is kNoWindow): GetWindowRect, ScreenToClient, SetWindowPos,
  // SetForegroundWindow, CopyWindowArea, GetCursorPos. Restore undoes it.
  // An unknown name raises std::invalid_argument.
  void Fail(const std::string& call, WindowId window = kNoWindow);
  void Restore(const std::string& call, WindowId window = kNoWindow);

  // ---- clipboard ----
  // What SetClipboard last put on the clipboard. Like a desktop's clipboard
  // it belongs to no one backend: it outlives the fake that filled it, so a
  // test sees what a command did through its own platform.
  static const std::vector<ClipboardItem>& ClipboardContent();
  static void ClearClipboard();
  // Makes SetClipboard raise Exception with this message (empty: succeed).
  void FailClipboard(std::string message) { clipboardFailure_ = std::move(message); }

  // ---- clock ----
  // Runs after each Sleep is recorded, so a stepped clock can move on.
  std::function<void(int milliseconds)> OnSleep;

  // ---- log ----
  std::vector<std::string>& Log() { return *log_; }
  const std::vector<std::string>& Log() const { return *log_; }
  void ClearLog() { log_->clear(); }
  void RecordQueries(bool record) { recordQueries_ = record; }

  // ---- Platform ----
  IWindows& Windows() override { return *this; }
  IScreenCapture& Capture() override { return *this; }
  IHighlight& Highlight() override { return *this; }
  IHotKeys& HotKeys() override { return *this; }
  IAccessibility& Accessibility() override { return *this; }
  ISystem& System() override { return *this; }
  IClipboard& Clipboard() override { return *this; }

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
  std::optional<TPoint> GetCursorPos() override;
  WindowId WindowFromPoint(TPoint point) override;
  WindowId GetDesktopWindow() override { return kDesktop; }
  std::vector<TMonitor> GetMonitors() override { return monitors_; }
  void SetOwnWindow(WindowId window) override { own_ = window; }
  // IScreenCapture
  bool CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) override;
  // IHighlight
  void DrawInvertedFrame(WindowId window, const TRect& rect) override;
  // IHotKeys
  bool RegisterHotKey(int id, HotKey key) override;
  void UnregisterHotKey(int id) override;
  int EventDescriptor() override { return pipe_.ReadDescriptor(); }
  std::vector<int> TakeHotKeyPresses() override;
  // IAccessibility
  std::optional<TRect> ObjectRectAt(TPoint point) override;
  // ISystem
  void MessageBeep() override { Record("beep"); }
  void Flush() override { Record("flush"); }
  void Sleep(int milliseconds) override;
  // IClipboard
  void SetClipboard(const std::vector<ClipboardItem>& items) override;

  void Record(std::string entry) { log_->push_back(std::move(entry)); }
  void RecordQuery(std::string entry);
  bool Fails(const char* call, WindowId window) const;
  // The window's outer rectangle as the desktop holds it (the desktop's own
  // included), whatever calls are set to fail.
  std::optional<TRect> RectOf(WindowId window);
  bool Contains(WindowId id, TPoint point);
  bool QueuePress(HotKey key);

  PixelBuffer screen_;
  std::vector<TMonitor> monitors_;
  std::map<WindowId, Window> windows_;
  std::vector<WindowId> stacking_;  // bottom to top
  WindowId nextId_ = 0x100;
  WindowId own_ = kNoWindow;
  WindowId foreground_ = kNoWindow;
  TPoint cursor_{0, 0};
  std::optional<std::pair<TPoint, WindowId>> pinned_;  // PointAt's point and window
  std::optional<TRect> objectRect_;
  std::set<std::pair<std::string, WindowId>> failing_;
  std::map<int, HotKey> registered_;
  std::map<HotKey, bool> heldElsewhere_;
  std::vector<int> presses_;
  FakeHotKeyPipe pipe_;
  std::vector<std::string> ownLog_;
  std::vector<std::string>* log_ = &ownLog_;
  bool recordQueries_ = false;
  std::string clipboardFailure_;
};

// "42 (l,t,r,b)" as the log writes a window and a rectangle.
std::string FakeLogText(WindowId window, const TRect& rect);

}  // namespace snaplark
