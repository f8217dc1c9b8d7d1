#pragma once
#include <array>
#include <cstdint>

namespace snaplark {

// The error-limiting transfer function for 8-bit samples, from the Independent
// JPEG Group's two-pass colour quantizer: small errors pass unchanged, middle
// ones are halved past 16, large ones are capped at 32. T(-e) = -T(e).
class ErrorLimitTable {
 public:
  static constexpr std::int32_t kLimit = 255;
  // The largest error passed on, either way.
  static constexpr std::int32_t kLargestPassed = 32;

  ErrorLimitTable();

  // e must lie in -255..255.
  std::int32_t operator()(std::int32_t e) const {
    return table_[static_cast<std::size_t>(e + kLimit)];
  }
  // The table itself, index 0 standing for -255.
  const std::int32_t* Data() const { return table_.data(); }

 private:
  std::array<std::int32_t, 2 * kLimit + 1> table_{};
};

ErrorLimitTable MakeErrorLimitTable();

// An error carried in sixteenths, rounded to the nearest whole: add 8, then an
// arithmetic shift (toward minus infinity), so halves round up for both signs.
constexpr std::int32_t RoundSixteenths(std::int32_t sixteenths) { return (sixteenths + 8) >> 4; }

}  // namespace snaplark
