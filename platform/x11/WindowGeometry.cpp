/*
 * Works out where an X11 window lies on the root window, without and with its border and
 * window-manager frame. OuterRect adds the results of ClientAreaOf and FrameExtentsOf; a zero
 * window or a missing reply gives nullopt.
 */
#include "platform/x11/WindowGeometry.h"

namespace snaplark::x11 {

std::optional<ClientArea> ClientAreaOf(const XcbConnection& x, xcb_window_t window) {
  if (window == 0) return std::nullopt;
  xcb_connection_t* c = x.Get();
  const auto geometryCookie = xcb_get_geometry(c, window);
  // Both requests go out before either reply is awaited, saving a round trip. The translation is
  // needed because xcb_get_geometry gives a position relative to the parent, which may be a window
  // manager's frame.
  const auto translateCookie = xcb_translate_coordinates(c, window, x.Root(), 0, 0);
  auto geometry = SNAPLARK_XCB_REPLY(c, xcb_get_geometry, geometryCookie);
  auto origin = SNAPLARK_XCB_REPLY(c, xcb_translate_coordinates, translateCookie);
  if (!geometry || !origin) return std::nullopt;
  ClientArea area;
  area.rect = RectFromSize(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  area.border = geometry->border_width;
  return area;
}

FrameExtents FrameExtentsOf(const XcbConnection& x, xcb_window_t window) {
  const auto values = x.Property32(window, x.Atom().netFrameExtents, XCB_ATOM_CARDINAL);
  FrameExtents e;
  // The property lists left, right, top, bottom, unlike TRect; any other count leaves the
  // defaults.
  if (values.size() == 4) {
    e.left = static_cast<std::int32_t>(values[0]);
    e.right = static_cast<std::int32_t>(values[1]);
    e.top = static_cast<std::int32_t>(values[2]);
    e.bottom = static_cast<std::int32_t>(values[3]);
  }
  return e;
}

std::optional<TRect> OuterRect(const XcbConnection& x, xcb_window_t window) {
  if (window == 0) return std::nullopt;
  if (window == x.Root()) return x.PrimaryMonitor();
  const auto area = ClientAreaOf(x, window);
  if (!area) return std::nullopt;
  const FrameExtents e = FrameExtentsOf(x, window);
  const std::int32_t b = area->border;
  // With Left and Top at 100, border 1 and extents of 4 left and 24 top, the outer corner is at
  // 95, 75.
  return TRect{area->rect.Left - b - e.left, area->rect.Top - b - e.top,
               area->rect.Right + b + e.right, area->rect.Bottom + b + e.bottom};
}

}  // namespace snaplark::x11
