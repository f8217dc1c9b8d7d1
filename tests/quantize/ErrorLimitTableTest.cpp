/*
 * Pins down the two integer rules of the error diffusion, the limit on a carried error and the
 * rounding of sixteenths, by known values and against the stepwise rule.
 */
#include <gtest/gtest.h>

#include "quantize/ErrorLimitTable.h"
#include "tests/quantize/LiteralQuantizer.h"

namespace snaplark {
namespace {

TEST(ErrorLimitTable, KnownValues) {
  const ErrorLimitTable table = MakeErrorLimitTable();
  const struct {
    // Between 16 and 47 the slope is one half: 46 gives 16 + 30 / 2 = 31.
    std::int32_t e, t;
  } cases[] = {{0, 0},   {1, 1},   {15, 15},  {16, 16},  {17, 16},  {18, 17},
               {46, 31}, {47, 31}, {48, 32},  {255, 32}, {-20, -18}, {-1, -1},
               {-16, -16}, {-47, -31}, {-48, -32}, {-255, -32}};
  for (const auto& c : cases) EXPECT_EQ(table(c.e), c.t) << "T(" << c.e << ")";
}

TEST(ErrorLimitTable, OddAndMatchingTheStepwiseRule) {
  const ErrorLimitTable table = MakeErrorLimitTable();
  for (std::int32_t e = -255; e <= 255; ++e) {
    EXPECT_EQ(table(e), -table(-e));
    EXPECT_EQ(table(e), literal::ErrorLimit(e)) << e;
  }
}

TEST(RoundSixteenths, RoundsHalvesUpForBothSigns) {
  // Adding 8 and flooring gives this: -24 becomes -16 / 16 = -1, while -25 becomes -17 / 16,
  // floored to -2.
  const struct {
    std::int32_t sixteenths, whole;
  } cases[] = {{-8, 0}, {-9, -1}, {7, 0}, {8, 1}, {0, 0}, {-24, -1}, {-25, -2}, {4080, 255}, {-4080, -255}};
  for (const auto& c : cases) EXPECT_EQ(RoundSixteenths(c.sixteenths), c.whole) << c.sixteenths;
}

}  // namespace
}  // namespace snaplark
