/*
 * Shifts a rectangle without resizing it, right and bottom edges first, left and top last: a width
 * of 500 in 0..400 gets left -100, then 0.
 */
#include "pages/WindowPlacement.h"

namespace snaplark {

TRect KeepOnScreen(TRect wanted, const TRect& available) {
  const std::int32_t width = wanted.Width();
  const std::int32_t height = wanted.Height();
  std::int32_t left = wanted.Left;
  std::int32_t top = wanted.Top;
  if (left + width > available.Right) left = available.Right - width;
  if (top + height > available.Bottom) top = available.Bottom - height;
  if (left < available.Left) left = available.Left;
  if (top < available.Top) top = available.Top;
  return TRect{left, top, left + width, top + height};
}

}  // namespace snaplark
