/*
 * Draws a frame on the screen by inverting the pixels just inside a rectangle. DrawInvertedFrame
 * moves the window-relative rectangle to root coordinates, lets InsideBand split the band into
 * strips, and fills them in one request. The strips must not overlap, since a pixel inverted twice
 * within one call would look untouched.
 */
#include "platform/x11/X11Highlight.h"

#include <algorithm>

#include "platform/x11/WindowGeometry.h"

namespace snaplark::x11 {

std::vector<TRect> InsideBand(const TRect& rect, std::int32_t width) {
  std::vector<TRect> parts;
  if (rect.Width() <= 0 || rect.Height() <= 0 || width <= 0) return parts;
  const std::int32_t topEnd = std::min(rect.Top + width, rect.Bottom);
  // Starting no higher than topEnd keeps the two strips apart. For height 10 and width 3 they
  // cover rows 0-3 and 7-10, with the sides between; for height 5 they cover 0-3 and 3-5, and no
  // sides remain.
  const std::int32_t bottomStart = std::max(rect.Bottom - width, topEnd);
  parts.push_back(TRect{rect.Left, rect.Top, rect.Right, topEnd});
  if (bottomStart < rect.Bottom) parts.push_back(TRect{rect.Left, bottomStart, rect.Right, rect.Bottom});
  if (topEnd < bottomStart) {
    const std::int32_t leftEnd = std::min(rect.Left + width, rect.Right);
    const std::int32_t rightStart = std::max(rect.Right - width, leftEnd);
    parts.push_back(TRect{rect.Left, topEnd, leftEnd, bottomStart});
    if (rightStart < rect.Right) parts.push_back(TRect{rightStart, topEnd, rect.Right, bottomStart});
  }
  return parts;
}

X11Highlight::~X11Highlight() {
  if (gc_ != 0) {
    xcb_free_gc(x_.Get(), gc_);
    x_.Flush();
  }
}

void X11Highlight::DrawInvertedFrame(WindowId window, const TRect& rect) {
  const auto outer = OuterRect(x_, window);
  if (!outer) return;
  xcb_connection_t* c = x_.Get();
  if (gc_ == 0) {
    gc_ = xcb_generate_id(c);
    // The server reads the values in the order of their mask bits, lowest first, so this order
    // must match function, subwindow mode, graphics exposures.
    const std::uint32_t values[] = {XCB_GX_INVERT, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c, gc_, x_.Root(),
                  XCB_GC_FUNCTION | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
  }
  const TRect onScreen{rect.Left + outer->Left, rect.Top + outer->Top, rect.Right + outer->Left,
                       rect.Bottom + outer->Top};
  std::vector<xcb_rectangle_t> parts;
  for (const TRect& r : InsideBand(onScreen, 3)) {
    // X coordinates are 16-bit; a band far off the screen is not drawn.
    if (r.Right <= INT16_MIN || r.Bottom <= INT16_MIN || r.Left >= INT16_MAX || r.Top >= INT16_MAX) continue;
    // Clamping comes before the casts, which would otherwise wrap a far coordinate round to the
    // opposite side.
    const std::int32_t left = std::max<std::int32_t>(r.Left, INT16_MIN);
    const std::int32_t top = std::max<std::int32_t>(r.Top, INT16_MIN);
    const std::int32_t right = std::min<std::int32_t>(r.Right, INT16_MAX);
    const std::int32_t bottom = std::min<std::int32_t>(r.Bottom, INT16_MAX);
    parts.push_back(xcb_rectangle_t{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                                    static_cast<std::uint16_t>(std::min(right - left, 65535)),
                                    static_cast<std::uint16_t>(std::min(bottom - top, 65535))});
  }
  if (!parts.empty()) {
    xcb_poly_fill_rectangle(c, x_.Root(), gc_, static_cast<std::uint32_t>(parts.size()), parts.data());
  }
  x_.Flush();
}

}  // namespace snaplark::x11
