/*
 * Checks that a window rectangle is kept or shifted, never resized, to suit one monitor's area.
 */
#include <gtest/gtest.h>

#include "pages/WindowPlacement.h"

namespace snaplark {
namespace {

TEST(WindowPlacement, KeptWhereItFitsElseMovedTheLeastDistanceInside) {
  const TRect monitor{1920, 0, 3840, 1050};  // a primary on the right, a panel at the bottom
  struct Case {
    const char* what;
    TRect wanted;
    TRect placed;
  };
  // Off the bottom: 1150 is 100 past 1050, so the top goes from 400 to 300. A rectangle too large
  // for the area is aligned to its top or left edge and may stick out on the far side.
  const Case cases[] = {
      {"fits", {2488, 236, 3288, 986}, {2488, 236, 3288, 986}},
      {"off the bottom", {2488, 400, 3288, 1150}, {2488, 300, 3288, 1050}},
      {"off the right", {3400, 236, 4200, 986}, {3040, 236, 3840, 986}},
      {"off the left, on the other monitor", {100, 50, 900, 800}, {1920, 50, 2720, 800}},
      {"taller than the area: the top stays reachable", {2000, 100, 2800, 1300}, {2000, 0, 2800, 1200}},
      {"larger both ways", {2000, 100, 4500, 1300}, {1920, 0, 4420, 1200}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepOnScreen(c.wanted, monitor), c.placed) << c.what;
}

}  // namespace
}  // namespace snaplark
