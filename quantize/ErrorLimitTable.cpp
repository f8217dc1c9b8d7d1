/*
 * Fills the limit table from its non-negative half and mirrors each result, leaving lookups
 * without a branch.
 */
#include "quantize/ErrorLimitTable.h"

namespace snaplark {

namespace {

std::int32_t LimitError(std::int32_t e) {
  if (e < 16) return e;
  // 47 gives 16 + 15 = 31, one below the cap.
  if (e < 48) return 16 + (e - 16) / 2;
  return ErrorLimitTable::kLargestPassed;
}

}  // namespace

ErrorLimitTable::ErrorLimitTable() {
  for (std::int32_t e = 0; e <= kLimit; ++e) {
    const std::int32_t t = LimitError(e);
    table_[static_cast<std::size_t>(kLimit + e)] = t;
    table_[static_cast<std::size_t>(kLimit - e)] = -t;
  }
}

ErrorLimitTable MakeErrorLimitTable() { return ErrorLimitTable(); }

}  // namespace snaplark
