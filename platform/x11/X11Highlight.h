#pragma once
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark::x11 {

// The inverted 3-pixel band, drawn on the root over every window (a GXinvert
// GC with IncludeInferiors), so drawing it twice restores the screen.
class X11Highlight : public IHighlight {
 public:
  explicit X11Highlight(const XcbConnection& x) : x_(x) {}
  ~X11Highlight() override;
  X11Highlight(const X11Highlight&) = delete;
  X11Highlight& operator=(const X11Highlight&) = delete;

  void DrawInvertedFrame(WindowId window, const TRect& rect) override;

 private:
  const XcbConnection& x_;
  xcb_gcontext_t gc_ = 0;
};

// The band of `width` pixels just inside `rect` as at most four rectangles
// that never overlap (top, bottom, left, right); fewer for small rectangles.
std::vector<TRect> InsideBand(const TRect& rect, std::int32_t width);

}  // namespace snaplark::x11
