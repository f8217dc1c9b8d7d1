#pragma once
// The libatspi side of snaplark-atspi-query: which accessible object lies at
// a screen point.
#include <cstdint>
#include <optional>

namespace snaplark::atspi {

struct ObjectExtents {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The screen extents of the deepest accessible object at (x, y).
// The application is the one whose process id is `pid`; when no pid is
// given, or no application has it, every application with a shown top-level
// window containing the point is tried in the registry's order. nullopt when
// no object is found. atspi_init() must have succeeded.
std::optional<ObjectExtents> FindObjectAt(int x, int y, std::optional<std::uint32_t> pid);

}  // namespace snaplark::atspi
