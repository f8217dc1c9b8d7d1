/*
 * Turns CPUID answers into flags held in a function-local static, so concurrent first callers wait
 * for one detection and later calls just read a bool.
 */
#include "imaging/ProcessorFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace snaplark {

namespace {

struct Features {
  bool popcnt = false;
  bool sse41 = false;
  bool avx2 = false;
};

Features Detect() {
  Features features;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return features;
  features.popcnt = (c & bit_POPCNT) != 0;
  features.sse41 = (c & bit_SSE4_1) != 0;
  // AVX2 needs the operating system to save the YMM registers (XCR0 bits 1 and 2).
  if ((c & bit_OSXSAVE) != 0 && (c & bit_AVX) != 0) {
    unsigned low = 0, high = 0;
    // Reached only with OSXSAVE set; without it this instruction faults.
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    // Both bits are required: low = 7 passes, while low = 3 gives 3 & 6 = 2 and leaves avx2 false.
    if ((low & 6u) == 6u && __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) features.avx2 = (b & bit_AVX2) != 0;
  }
#endif
  return features;
}

}  // namespace

bool ProcessorHas(ProcessorFeature feature) {
  static const Features features = Detect();
  switch (feature) {
    case ProcessorFeature::kPopcnt:
      return features.popcnt;
    case ProcessorFeature::kSse41:
      return features.sse41;
    case ProcessorFeature::kAvx2:
      return features.avx2;
  }
  return false;
}

}  // namespace snaplark
