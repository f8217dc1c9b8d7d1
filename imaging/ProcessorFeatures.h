#pragma once

namespace snaplark {

// Instruction-set extensions that code chosen at run time may use.
enum class ProcessorFeature { kPopcnt, kSse41, kAvx2 };

// Whether this processor (and, for AVX2, the operating system's saving of
// its registers) supports the feature. Asked of the processor once, on the
// first call: the compiler's own check runs its detection in a constructor of
// every program and library that uses it, a few dozen CPUID instructions at
// each start, each of which a virtual machine's host has to answer.
bool ProcessorHas(ProcessorFeature feature);

}  // namespace snaplark
