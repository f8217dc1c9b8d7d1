/*
 * Integer pixel geometry with half-open rectangles, so a width is a plain difference and
 * neighbours can share an edge value without overlapping.
 */
#pragma once
#include <cstdint>

namespace snaplark {

// A rectangle in pixels; Right and Bottom lie just outside the area.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  // Negative when Right is less than Left; the edges are not put in order.
  constexpr std::int32_t Width() const { return Right - Left; }
  constexpr std::int32_t Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// RectFromSize(10, 20, 30, 40) has Right 40 and Bottom 60.
constexpr TRect RectFromSize(std::int32_t left, std::int32_t top, std::int32_t width,
                             std::int32_t height) {
  return TRect{left, top, left + width, top + height};
}

}  // namespace snaplark
