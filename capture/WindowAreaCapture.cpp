/*
 * Turns a window or a screen rectangle into the new preview picture. CaptureWindow looks up the
 * rectangle and hands it to CaptureWindowArea, which records the position in the shared state,
 * picks the source area by capture mode, copies into a scratch bitmap and swaps that with the
 * preview. FCaptureMode therefore has to be set before either call.
 */
#include "capture/WindowAreaCapture.h"

#include <utility>

#include "imaging/Exceptions.h"

namespace snaplark {

WindowAreaCapture::WindowAreaCapture(TMainWindowState& state, IWindows& windows, IScreenCapture& screen,
                                     TBitmap& preview)
    : state_(state), windows_(windows), screen_(screen), preview_(preview) {}

void WindowAreaCapture::CaptureWindow(WindowId window) {
  const std::optional<TRect> rect = windows_.GetWindowRect(window);
  if (!rect) return;
  CaptureWindowArea(window, *rect);
}

TRect WindowAreaCapture::WindowRelative(IWindows& windows, WindowId window, TRect rect) {
  // The size is saved before the corner moves. With a window at (40, 30), the rectangle (100, 80,
  // 160, 120) becomes (60, 50, 120, 90).
  const std::int32_t width = rect.Width();
  const std::int32_t height = rect.Height();
  if (const std::optional<TRect> windowRect = windows.GetWindowRect(window)) {
    rect.Left -= windowRect->Left;
    rect.Top -= windowRect->Top;
  } else if (const std::optional<TPoint> client = windows.ScreenToClient(window, {rect.Left, rect.Top})) {
    rect.Left = client->X;
    rect.Top = client->Y;
  } else {
    return rect;
  }
  rect.Right = rect.Left + width;
  rect.Bottom = rect.Top + height;
  return rect;
}

void WindowAreaCapture::CaptureWindowArea(WindowId window, TRect rect) {
  state_.FHaveCapture = true;
  state_.FCaptureLeft = rect.Left;
  state_.FCaptureTop = rect.Top;
  const std::int32_t width = rect.Width();
  const std::int32_t height = rect.Height();

  // Outside object mode the copy starts at the window's own corner: (200, 100, 500, 300) on the
  // screen gives (0, 0, 300, 200).
  TRect source{0, 0, width, height};
  switch (state_.FCaptureMode) {
    case kCaptureObject:
      source = WindowRelative(windows_, window, rect);
      break;
    case kCaptureRegion:
      break;
    default:  // application, desktop and window captures record the origin
      state_.FCaptureLeft = 0;
      state_.FCaptureTop = 0;
      break;
  }

  scratch_.SetPixelFormat(TPixelFormat::pfDevice);
  if (width <= 0 || height <= 0) {
    // Nothing to copy: the picture becomes empty.
    scratch_.SetSize(0, 0);
  } else if (!screen_.CopyWindowArea(window, source, scratch_)) {
    throw Exception("Cannot capture the window: it is no longer on the screen");
  }
  scratch_.SetPixelFormat(TPixelFormat::pfDevice);
  // The callback follows the swap so that it finds the new picture in place.
  std::swap(preview_, scratch_);
  if (OnPreviewChanged) OnPreviewChanged();
}

}  // namespace snaplark
