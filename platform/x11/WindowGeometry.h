#pragma once
#include <optional>

#include "imaging/TRect.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark::x11 {

// The outer rectangle of a window in root coordinates: for the root, the
// primary monitor; for a managed client, its area plus the window manager's
// _NET_FRAME_EXTENTS; otherwise the window with its border. nullopt for 0 or
// a window that does not exist.
std::optional<TRect> OuterRect(const XcbConnection& x, xcb_window_t window);

// The client area's top-left corner in root coordinates, and its border.
struct ClientArea {
  TRect rect;  // inside the border
  std::int32_t border = 0;
};
std::optional<ClientArea> ClientAreaOf(const XcbConnection& x, xcb_window_t window);

// _NET_FRAME_EXTENTS as left, right, top, bottom (all 0 when absent).
struct FrameExtents {
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;
};
FrameExtents FrameExtentsOf(const XcbConnection& x, xcb_window_t window);

}  // namespace snaplark::x11
