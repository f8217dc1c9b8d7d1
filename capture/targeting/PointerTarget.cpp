#include "capture/targeting/PointerTarget.h"

#include <algorithm>
#include <vector>


namespace snaplark {

WindowId TopLevelAncestor(IWindows& windows, WindowId window) {
  // X lets a client name any window, itself included, in WM_TRANSIENT_FOR, so
  // an owner chain can loop; remember the chain and stop where it repeats.
  std::vector<WindowId> chain{window};
  for (WindowId parent = windows.GetParent(window); parent != kNoWindow;
       parent = windows.GetParent(window)) {
    if (std::find(chain.begin(), chain.end(), parent) != chain.end()) break;
    window = parent;
    chain.push_back(window);
  }
  return window;
}

std::optional<TPointerTarget> ResolvePointerTarget(IWindows& windows, IAccessibility& accessibility,
                                                   std::uint8_t captureMode) {
  const std::optional<TPoint> point = windows.GetCursorPos();
  if (!point) return std::nullopt;
  WindowId window = windows.WindowFromPoint(*point);
  if (window == kNoWindow) return std::nullopt;

  if (captureMode == kCaptureWindow) window = TopLevelAncestor(windows, window);

  if (captureMode == kCaptureObject) {
    if (const std::optional<TRect> objectRect = accessibility.ObjectRectAt(*point)) {
      return TPointerTarget{window, *objectRect, true};
    }
  }

  const std::optional<TRect> windowRect = windows.GetWindowRect(window);
  if (!windowRect) return std::nullopt;
  return TPointerTarget{window, *windowRect, false};
}

}  // namespace snaplark
