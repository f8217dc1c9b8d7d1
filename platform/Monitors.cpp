/*
 * Derives the primary monitor and the whole desktop's bounds from a monitor list; PrimaryOf
 * returns a pointer into the caller's vector, valid only while that stays unchanged.
 */
#include "platform/Monitors.h"

#include <algorithm>

namespace snaplark {

const TMonitor* PrimaryOf(const std::vector<TMonitor>& monitors) {
  for (const TMonitor& monitor : monitors)
    if (monitor.Primary) return &monitor;
  for (const TMonitor& monitor : monitors)
    if (monitor.Rect.Left == 0 && monitor.Rect.Top == 0) return &monitor;
  return nullptr;
}

TRect BoundsOf(const std::vector<TMonitor>& monitors) {
  if (monitors.empty()) return TRect{};
  // Starting from a rectangle of zeros would draw the origin into the bounds.
  TRect bounds = monitors.front().Rect;
  for (const TMonitor& monitor : monitors) {
    bounds.Left = std::min(bounds.Left, monitor.Rect.Left);
    bounds.Top = std::min(bounds.Top, monitor.Rect.Top);
    bounds.Right = std::max(bounds.Right, monitor.Rect.Right);
    bounds.Bottom = std::max(bounds.Bottom, monitor.Rect.Bottom);
  }
  return bounds;
}

}  // namespace snaplark
