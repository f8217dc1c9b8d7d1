// One pointer-tracking tick against the real desktop: resolving the target
// under the pointer, and a whole tick while the pointer rests on one target
// (the steady state, where the change test keeps it from flashing).
// Needs an X display; without one it says so and measures nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "capture/targeting/PointerTarget.h"
#include "capture/targeting/PointerTracker.h"
#include "imaging/Exceptions.h"
#include "platform/Platform.h"

namespace snaplark {
namespace {

Platform* gPlatform = nullptr;

const char* ModeName(std::uint8_t mode) {
  switch (mode) {
    case kCaptureWindow: return "window";
    case kCaptureRegion: return "region";
    default: return "object";
  }
}

void BM_ResolvePointerTarget(benchmark::State& state) {
  const auto mode = static_cast<std::uint8_t>(state.range(0));
  state.SetLabel(ModeName(mode));
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto target =
        ResolvePointerTarget(gPlatform->Windows(), gPlatform->Accessibility(), mode);
    found += target ? 1 : 0;
    benchmark::DoNotOptimize(target);
  }
  state.counters["found"] = benchmark::Counter(static_cast<double>(found),
                                               benchmark::Counter::kAvgIterations);
}

void BM_SteadyTrackingTick(benchmark::State& state) {
  std::uint8_t mode = static_cast<std::uint8_t>(state.range(0));
  state.SetLabel(ModeName(mode));
  TMainWindowState record;
  record.FCaptureMode = mode;
  TPointerTracker tracker(*gPlatform, record);
  tracker.TrackPointerTarget();  // the one flash of the resting target
  for (auto _ : state) tracker.TrackPointerTarget();
  state.counters["target"] = static_cast<double>(record.FHighlightWindow);
}

BENCHMARK(BM_ResolvePointerTarget)->Arg(kCaptureWindow)->Arg(kCaptureRegion)->Arg(kCaptureObject)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyTrackingTick)->Arg(kCaptureWindow)->Arg(kCaptureRegion)->Arg(kCaptureObject)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace snaplark

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::puts("bench_targeting: DISPLAY is not set; start it on an X display (for example a "
              "private Xvfb with a window under the pointer) to measure pointer tracking.");
    return 0;
  }
  std::unique_ptr<snaplark::Platform> platform;
  try {
    platform = snaplark::CreatePlatform();
  } catch (const snaplark::Exception& error) {
    std::printf("bench_targeting: no desktop to measure: %s\n", error.what());
    return 0;
  }
  snaplark::gPlatform = platform.get();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
