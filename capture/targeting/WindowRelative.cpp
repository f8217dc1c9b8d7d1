/*
 * Subtracts the window's corner from a screen rectangle and rebuilds it at the same size: with a
 * window at (100, 50), (130, 70, 180, 100) becomes (30, 20, 80, 50).
 */
#include "capture/targeting/WindowRelative.h"

namespace snaplark {

TRect ToWindowRelative(IWindows& windows, WindowId window, const TRect& screenRect) {
  const std::int32_t width = screenRect.Width();
  const std::int32_t height = screenRect.Height();
  if (const auto windowRect = windows.GetWindowRect(window)) {
    return RectFromSize(screenRect.Left - windowRect->Left, screenRect.Top - windowRect->Top, width,
                        height);
  }
  if (const auto client = windows.ScreenToClient(window, TPoint{screenRect.Left, screenRect.Top})) {
    return RectFromSize(client->X, client->Y, width, height);
  }
  return screenRect;
}

}  // namespace snaplark
