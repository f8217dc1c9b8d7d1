#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace snaplark {

// One entry of the window list: the title shown and the window it stands for.
struct WindowListItem {
  std::string title;
  WindowId window = kNoWindow;
};

// Longest title shown; longer ones are cut.
constexpr std::size_t kMaxListedTitle = 254;

// Decides whether one top-level window belongs in the list and, if so, adds it:
// visible, no parent, no owner, a non-empty title (cut to 254 characters).
// Always asks for the enumeration to go on.
bool EnumWindowsProc(IWindows& windows, WindowId window, std::vector<WindowListItem>& items);

// Every listed window, in the list's own order: titles compared without
// regard to case, windows of equal titles in the system's order.
std::vector<WindowListItem> ListTopLevelWindows(IWindows& windows);

// The list after a refresh, with the choice kept by window, not by title or place.
struct WindowListRefresh {
  std::vector<WindowListItem> items;
  std::optional<std::size_t> selected;  // the first item whose window is the target
  WindowId target = kNoWindow;          // FTargetWindow after the refresh
};

// Rebuilds the list. `selectedWindow` is the window of the item selected
// before the refresh, if any; it becomes the target. A target that is no
// longer listed selects nothing but stays the target.
WindowListRefresh RefreshWindowList(IWindows& windows, std::optional<WindowId> selectedWindow,
                                    WindowId target);

// The four numbers the placement fields show for a window; all 0 when its
// rectangle cannot be had.
struct WindowPlacement {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};
WindowPlacement ReadWindowPlacement(IWindows& windows, WindowId window);

// What Reposition/Resize did with the four field texts.
enum class PlacementResult {
  EmptyField,       // a field was empty: nothing moved, the live display stays as it was
  ConversionError,  // a text did not convert: nothing moved
  NoWindow,         // no window chosen: nothing moved
  Placed,           // the window was asked to take the rectangle
  Refused,          // the window system refused the rectangle (or the window is gone): nothing moved
};

// Reposition/Resize: converts the texts of Top, Left, Width and Height (in that
// order) and places the target window there. Every result but EmptyField
// restarts the live display.
PlacementResult PlaceWindow(IWindows& windows, WindowId target, const std::string& topText,
                            const std::string& leftText, const std::string& widthText,
                            const std::string& heightText);

// The smallest width or height the size fields accept.
constexpr std::int32_t kMinimumFieldSize = 3;

}  // namespace snaplark
