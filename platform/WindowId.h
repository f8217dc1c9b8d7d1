#pragma once
#include <cstdint>

namespace snaplark {

// An X window id; 0 is "no window". A top-level window is its client window
// (the one carrying WM_STATE), never the window manager's frame.
using WindowId = std::uint32_t;
constexpr WindowId kNoWindow = 0;

}  // namespace snaplark
