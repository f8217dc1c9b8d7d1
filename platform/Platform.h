#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/TBitmap.h"
#include "imaging/TRect.h"
#include "platform/Monitors.h"
#include "platform/WindowId.h"

namespace snaplark {

// Top-level windows, their geometry and placement, and the pointer.
class IWindows {
 public:
  virtual ~IWindows() = default;
  // Every top-level window in the system's stacking order (top first), before
  // any listing rule is applied.
  virtual std::vector<WindowId> EnumWindows() = 0;
  // Mapped, or minimised (Windows counts a minimised window visible).
  virtual bool IsWindowVisible(WindowId window) = 0;
  // A child window's parent (up to its top-level client); for a top-level
  // window its owner (WM_TRANSIENT_FOR); kNoWindow for none or a vanished window.
  virtual WindowId GetParent(WindowId window) = 0;
  // The owner of a top-level window (WM_TRANSIENT_FOR), kNoWindow for none.
  virtual WindowId GetOwner(WindowId window) = 0;
  // The title as UTF-8, cut to maxChars characters; empty when it has none.
  virtual std::string GetWindowText(WindowId window, std::size_t maxChars) = 0;
  // The outer rectangle in screen coordinates, frame included; nullopt for a
  // null or vanished window.
  virtual std::optional<TRect> GetWindowRect(WindowId window) = 0;
  // A screen point in the window's client coordinates.
  virtual std::optional<TPoint> ScreenToClient(WindowId window, TPoint point) = 0;
  // Outer rectangle to (x, y, width, height), not topmost, raised, shown, not activated.
  virtual bool SetWindowPos(WindowId window, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) = 0;
  virtual bool SetForegroundWindow(WindowId window) = 0;
  virtual std::optional<TPoint> GetCursorPos() = 0;
  // The deepest viewable window at the point (WM frames mapped to their clients).
  virtual WindowId WindowFromPoint(TPoint point) = 0;
  // The root window; its area is the primary screen.
  virtual WindowId GetDesktopWindow() = 0;
  // The monitors that make up the screen; empty when the system describes none.
  virtual std::vector<TMonitor> GetMonitors() = 0;
  // A window of Snaplark's own that is never a target: a short-lived overlay
  // that must not hide what lies below it (kNoWindow: none).
  virtual void SetOwnWindow(WindowId window) = 0;
};

// Copies what is on screen.
// Takes a capture a band of rows at a time (see CopyWindowAreaInBands).
class ICaptureBandSink {
 public:
  virtual ~ICaptureBandSink() = default;
  // `rows` whole rows of the capture from row `top` on, top to bottom, each
  // of the capture's width in pixels, one after another in `pixels`. May
  // raise to stop the capture.
  virtual void TakeBand(std::int32_t top, std::int32_t rows, const TColor32* pixels) = 0;
};

class IScreenCapture {
 public:
  virtual ~IScreenCapture() = default;
  // Copies `source` (relative to the window's outer top-left corner) of what
  // the screen shows of the window into `into`, which becomes
  // source.Width() x source.Height() pixels in the screen's format. Parts
  // outside the screen are black. False when the window is null or gone; then
  // `into` is unchanged.
  virtual bool CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) = 0;

  // The same pixels (source.Width() and source.Height() both above 0) handed
  // to `sink` a band at a time, from the bottom band up, each band directly
  // above the one before: for writers of files stored bottom-up, without the
  // whole picture in memory. False when the window is null or gone, before
  // any band. This one captures the whole picture, then hands it out.
  virtual bool CopyWindowAreaInBands(WindowId window, const TRect& source, ICaptureBandSink& sink);
};

// The inverted 3-pixel frame that marks a target.
class IHighlight {
 public:
  virtual ~IHighlight() = default;
  // Inverts the 3-pixel band just inside `rect`, given relative to the
  // window's outer top-left corner. Drawing it twice restores every pixel.
  virtual void DrawInvertedFrame(WindowId window, const TRect& rect) = 0;
};

enum class HotKey : std::uint8_t { Pause, PrintScreen };

// Global hot keys without modifiers.
class IHotKeys {
 public:
  virtual ~IHotKeys() = default;
  // Grabs the key for the whole desktop; false when another program holds it.
  virtual bool RegisterHotKey(int id, HotKey key) = 0;
  virtual void UnregisterHotKey(int id) = 0;
  // A descriptor that becomes readable when events may be waiting (-1 if none).
  virtual int EventDescriptor() = 0;
  // The ids of the hot keys pressed since the last call, in order.
  virtual std::vector<int> TakeHotKeyPresses() = 0;
};

// The accessible object (a button, a field) at a screen point.
class IAccessibility {
 public:
  virtual ~IAccessibility() = default;
  // Its rectangle in screen coordinates, or nullopt when no object can be had
  // within the query's deadline.
  virtual std::optional<TRect> ObjectRectAt(TPoint point) = 0;
};

// Everything else the behaviour needs from the desktop.
class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual void MessageBeep() = 0;
  // Sends what is queued to the display server, so a hide or a frame is on
  // screen before a wait.
  virtual void Flush() = 0;
  // A blocking wait of the given length; the display is flushed first.
  virtual void Sleep(int milliseconds) = 0;
};

// One representation of a clipboard's content: a MIME type ("image/png")
// and the bytes of that representation.
struct ClipboardItem {
  std::string type;
  std::vector<std::uint8_t> bytes;
};

// The system clipboard.
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces the clipboard's content with the items (one content offered in
  // several types). The content stays on the clipboard after this process
  // ends, until another program replaces it. Raises Exception with a clear
  // message when the clipboard cannot be had.
  virtual void SetClipboard(const std::vector<ClipboardItem>& items) = 0;
};

// One desktop backend: the real X11 one or the scriptable fake for tests.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual IWindows& Windows() = 0;
  virtual IScreenCapture& Capture() = 0;
  virtual IHighlight& Highlight() = 0;
  virtual IHotKeys& HotKeys() = 0;
  virtual IAccessibility& Accessibility() = 0;
  virtual ISystem& System() = 0;
  virtual IClipboard& Clipboard() = 0;
};

// The desktop backend linked into the program (X11 in the product; the fake
// backend in tests that link it). Raises Exception with a clear message when
// the display cannot be opened.
std::unique_ptr<Platform> CreatePlatform();

}  // namespace snaplark
