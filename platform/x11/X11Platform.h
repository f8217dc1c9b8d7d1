/*
 * Gathers the X11 services behind the Platform interface. X11Platform owns them and the connection
 * that most of them share, and its accessors return references that are valid only as long as the
 * platform lives. Hot keys stand apart, being created by the first HotKeys() call.
 */
#pragma once
#include <memory>

#include "platform/Platform.h"
#include "platform/x11/X11Accessibility.h"
#include "platform/x11/X11Capture.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Highlight.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark::x11 {

// Beeps, flushing and waits.
class X11System : public ISystem {
 public:
  explicit X11System(const XcbConnection& x) : x_(x) {}
  void MessageBeep() override;
  void Flush() override { x_.Flush(); }
  void Sleep(int milliseconds) override;

 private:
  const XcbConnection& x_;
};

// The desktop of $DISPLAY. Raises Exception "Cannot open display …" when
// there is none.
class X11Platform : public Platform {
 public:
  X11Platform();
  ~X11Platform() override;

  IWindows& Windows() override { return windows_; }
  IScreenCapture& Capture() override { return capture_; }
  IHighlight& Highlight() override { return highlight_; }
  IHotKeys& HotKeys() override;
  IAccessibility& Accessibility() override { return accessibility_; }
  ISystem& System() override { return system_; }
  IClipboard& Clipboard() override { return clipboard_; }

  const XcbConnection& Connection() const { return connection_; }

 private:
  // Must stay the first member: the parts below keep references to it, and some use it in their
  // constructors and destructors, so it has to be built before them and destroyed after them.
  XcbConnection connection_;
  X11Windows windows_;
  X11Capture capture_;
  X11Highlight highlight_;
  X11Accessibility accessibility_;
  X11System system_;
  X11Clipboard clipboard_;
  std::unique_ptr<X11HotKeys> hotKeys_;  // its own connection, opened on first use
};

}  // namespace snaplark::x11
