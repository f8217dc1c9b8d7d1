#pragma once
#include <functional>

#include "capture/MainWindowState.h"
#include "imaging/TBitmap.h"
#include "imaging/TRect.h"
#include "platform/Platform.h"

namespace snaplark {

// Copies a window's on-screen pixels into the preview picture and records
// where the capture was taken, by the capture mode.
class WindowAreaCapture {
 public:
  WindowAreaCapture(TMainWindowState& state, IWindows& windows, IScreenCapture& screen, TBitmap& preview);

  // Called after the preview picture was replaced (to resize and repaint it).
  std::function<void()> OnPreviewChanged;

  // Captures the whole window by its own rectangle; does nothing at all when
  // the rectangle cannot be had (the window has closed).
  void CaptureWindow(WindowId window);

  // Captures `rect` (screen coordinates) of the window. Raises Exception when
  // the pixels cannot be copied; the preview then keeps the previous picture.
  void CaptureWindowArea(WindowId window, TRect rect);

  // The source rectangle, relative to the window's outer top-left corner,
  // for an object rectangle in screen coordinates: by the window's rectangle,
  // else by its client origin, else unchanged.
  static TRect WindowRelative(IWindows& windows, WindowId window, TRect rect);

 private:
  TMainWindowState& state_;
  IWindows& windows_;
  IScreenCapture& screen_;
  TBitmap& preview_;
  TBitmap scratch_;  // the next capture lands here; swapped with the preview on success
};

}  // namespace snaplark
