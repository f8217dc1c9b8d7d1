/*
 * Builds the sorted list of application windows, keeps the target window selected from one refresh
 * to the next, and reads or sets a window's place and size. A refresh passes each enumerated
 * window through a filter, sorts what is left and then looks for the target's row. Nothing is
 * stored here: the caller keeps the returned target and passes it in again next time.
 */
#include "pages/WindowList.h"

#include <algorithm>
#include <cctype>

#include "controls/MultiBaseConversions.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// Case-insensitive order of titles, as a sorted list box keeps them.
bool TitleBefore(const WindowListItem& a, const WindowListItem& b) {
  return std::lexicographical_compare(
      a.title.begin(), a.title.end(), b.title.begin(), b.title.end(), [](char x, char y) {
        // tolower is undefined for negative values, which bytes of non-ASCII UTF-8 titles would be
        // where char is signed.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
      });
}

}  // namespace

// True means go on enumerating, not that the window was accepted, so a rejected window is skipped
// without ending the list.
bool EnumWindowsProc(IWindows& windows, WindowId window, std::vector<WindowListItem>& items) {
  if (!windows.IsWindowVisible(window)) return true;
  if (windows.GetParent(window) != kNoWindow) return true;
  if (windows.GetOwner(window) != kNoWindow) return true;
  std::string title = windows.GetWindowText(window, kMaxListedTitle);
  if (!title.empty()) items.push_back(WindowListItem{std::move(title), window});
  return true;
}

std::vector<WindowListItem> ListTopLevelWindows(IWindows& windows) {
  std::vector<WindowListItem> items;
  for (WindowId window : windows.EnumWindows()) {
    if (!EnumWindowsProc(windows, window, items)) break;
  }
  // Titles that compare equal, such as "Notes" and "notes", keep their enumeration order.
  std::stable_sort(items.begin(), items.end(), TitleBefore);
  return items;
}

WindowListRefresh RefreshWindowList(IWindows& windows, std::optional<WindowId> selectedWindow,
                                    WindowId target) {
  WindowListRefresh result;
  // The list's selection wins over the stored target. With nothing selected the old target is
  // kept, even if its window is not listed now, and its row is selected again once it reappears.
  result.target = selectedWindow ? *selectedWindow : target;
  result.items = ListTopLevelWindows(windows);
  if (result.target != kNoWindow) {
    for (std::size_t i = 0; i < result.items.size(); ++i) {
      if (result.items[i].window == result.target) {
        result.selected = i;
        break;
      }
    }
  }
  return result;
}

WindowPlacement ReadWindowPlacement(IWindows& windows, WindowId window) {
  WindowPlacement placement;
  // With no window, or one whose rectangle cannot be read, the caller gets the default placement.
  if (window == kNoWindow) return placement;
  if (const std::optional<TRect> rect = windows.GetWindowRect(window)) {
    placement.top = rect->Top;
    placement.left = rect->Left;
    placement.width = rect->Width();
    placement.height = rect->Height();
  }
  return placement;
}

PlacementResult PlaceWindow(IWindows& windows, WindowId target, const std::string& topText,
                            const std::string& leftText, const std::string& widthText,
                            const std::string& heightText) {
  if (topText.empty() || leftText.empty() || widthText.empty() || heightText.empty())
    return PlacementResult::EmptyField;
  std::int32_t y = 0, x = 0, width = 0, height = 0;
  // All four texts are converted before the window is touched, so a bad height cannot leave it
  // half placed. The fields run top first but SetWindowPos takes x first: top "10" and left "20"
  // give x 20, y 10.
  try {
    y = StrToInt(topText);
    x = StrToInt(leftText);
    width = StrToInt(widthText);
    height = StrToInt(heightText);
  } catch (const EConvertError&) {
    return PlacementResult::ConversionError;
  }
  if (target == kNoWindow) return PlacementResult::NoWindow;
  if (!windows.SetWindowPos(target, x, y, width, height)) return PlacementResult::Refused;
  return PlacementResult::Placed;
}

}  // namespace snaplark
