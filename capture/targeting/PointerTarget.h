#pragma once
#include <cstdint>
#include <optional>

#include "capture/MainWindowState.h"
#include "imaging/TRect.h"
#include "platform/Platform.h"

namespace snaplark {

// What a pointer capture takes at the pointer's present position.
struct TPointerTarget {
  WindowId Window = kNoWindow;  // top-level window (mode 1) or the window under the pointer
  TRect Rect;                   // in screen coordinates
  bool ObjectLocated = false;   // mode 3 only: Rect is the accessible object's, not the window's
};

// The top of a window's parent chain: its top-level window, and for an owned
// top-level window (a dialog) its owner, climbed as far as it goes. A chain
// that comes back to a window already seen stops there.
WindowId TopLevelAncestor(IWindows& windows, WindowId window);

// Resolves the target under the pointer for a capture mode: the top-level
// window in mode 1, the innermost window in modes 2 and 3, and in mode 3 the
// accessible object's rectangle when the accessibility layer locates one.
// Nothing when no window lies under the pointer or its rectangle cannot be had.
std::optional<TPointerTarget> ResolvePointerTarget(IWindows& windows, IAccessibility& accessibility,
                                                   std::uint8_t captureMode);

}  // namespace snaplark
