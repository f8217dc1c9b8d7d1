#pragma once
#include <string>
#include <vector>

#include "imaging/TRect.h"

namespace snaplark {

// One monitor of the desktop: its name (as the system gives it, e.g.
// "DP-1"), its area in screen coordinates, and whether it is the primary one.
struct TMonitor {
  std::string Name;
  TRect Rect;
  bool Primary = false;
};

// The primary monitor: the one marked primary, else the one whose top-left
// corner is (0, 0); nullptr when neither exists.
const TMonitor* PrimaryOf(const std::vector<TMonitor>& monitors);

// The smallest rectangle holding every monitor; empty for no monitors.
TRect BoundsOf(const std::vector<TMonitor>& monitors);

}  // namespace snaplark
