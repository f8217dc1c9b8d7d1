#include <gtest/gtest.h>

#include "imaging/ProcessorFeatures.h"

namespace snaplark {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// Our own detection agrees with the compiler's on this machine.
TEST(ProcessorFeatures, AgreeWithTheCompilersDetection) {
  EXPECT_EQ(ProcessorHas(ProcessorFeature::kPopcnt), __builtin_cpu_supports("popcnt") != 0);
  EXPECT_EQ(ProcessorHas(ProcessorFeature::kSse41), __builtin_cpu_supports("sse4.1") != 0);
  EXPECT_EQ(ProcessorHas(ProcessorFeature::kAvx2), __builtin_cpu_supports("avx2") != 0);
}
#endif

}  // namespace
}  // namespace snaplark
