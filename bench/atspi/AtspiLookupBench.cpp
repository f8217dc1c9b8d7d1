// One accessible-object lookup over a Qt button, through the locator and its
// helper process, on the private desktop that run.sh sets up. It reads:
//   SNAPLARK_BENCH_POINT  "x y"   a point on the button
//   SNAPLARK_BENCH_PID    the Qt client's process id
//   SNAPLARK_BENCH_EXPECT "left top width height"  the button's rectangle
//   SNAPLARK_BENCH_EMPTY  "x y"   a point with no accessible object
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/atspi/AtspiObjectLocator.h"

namespace {

using snaplark::AtspiObjectLocator;
using snaplark::TPoint;
using snaplark::TRect;

struct Setting {
  TPoint point, empty;
  std::uint32_t pid = 0;
  TRect expected;
  bool ok = false;
};

Setting ReadSetting() {
  Setting s;
  const char* point = std::getenv("SNAPLARK_BENCH_POINT");
  const char* pid = std::getenv("SNAPLARK_BENCH_PID");
  const char* expect = std::getenv("SNAPLARK_BENCH_EXPECT");
  const char* empty = std::getenv("SNAPLARK_BENCH_EMPTY");
  int l = 0, t = 0, w = 0, h = 0;
  s.ok = point && pid && expect && empty &&
         std::sscanf(point, "%d %d", &s.point.X, &s.point.Y) == 2 &&
         std::sscanf(empty, "%d %d", &s.empty.X, &s.empty.Y) == 2 &&
         std::sscanf(expect, "%d %d %d %d", &l, &t, &w, &h) == 4;
  if (s.ok) {
    s.pid = static_cast<std::uint32_t>(std::strtoul(pid, nullptr, 10));
    s.expected = snaplark::RectFromSize(l, t, w, h);
  }
  return s;
}

const Setting& TheSetting() {
  static const Setting setting = ReadSetting();
  return setting;
}

// A locator whose helper has started and answered once.
bool WarmUp(AtspiObjectLocator& locator) {
  const auto& s = TheSetting();
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (locator.ObjectRectAt(s.point, s.pid) == s.expected) return true;
  }
  return false;
}

void Lookup(benchmark::State& state, bool byPid) {
  const auto& s = TheSetting();
  if (!s.ok) return state.SkipWithError("run through bench/atspi/run.sh");
  AtspiObjectLocator locator;
  if (!WarmUp(locator)) return state.SkipWithError("the button was never found");
  const std::optional<std::uint32_t> pid = byPid ? std::optional(s.pid) : std::nullopt;
  for (auto _ : state) {
    const auto rect = locator.ObjectRectAt(s.point, pid);
    if (rect != s.expected) return state.SkipWithError("wrong or missing answer");
    benchmark::DoNotOptimize(rect);
  }
}

void BM_ButtonLookupByPid(benchmark::State& state) { Lookup(state, true); }
void BM_ButtonLookupAnyApplication(benchmark::State& state) { Lookup(state, false); }

void BM_LookupWithNoObject(benchmark::State& state) {
  const auto& s = TheSetting();
  if (!s.ok) return state.SkipWithError("run through bench/atspi/run.sh");
  AtspiObjectLocator locator;
  if (!WarmUp(locator)) return state.SkipWithError("the button was never found");
  for (auto _ : state) {
    const auto rect = locator.ObjectRectAt(s.empty, std::nullopt);
    if (rect) return state.SkipWithError("an object where there is none");
    benchmark::DoNotOptimize(rect);
  }
}

// A fresh locator: helper start, bus connection and the first lookup.
void BM_FirstLookupWithNewHelper(benchmark::State& state) {
  const auto& s = TheSetting();
  if (!s.ok) return state.SkipWithError("run through bench/atspi/run.sh");
  for (auto _ : state) {
    AtspiObjectLocator locator(std::chrono::seconds(5));
    const auto rect = locator.ObjectRectAt(s.point, s.pid);
    if (rect != s.expected) return state.SkipWithError("wrong or missing answer");
    benchmark::DoNotOptimize(rect);
  }
}

// The work happens in other processes: wall time is what a user waits.
BENCHMARK(BM_ButtonLookupByPid)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ButtonLookupAnyApplication)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LookupWithNoObject)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FirstLookupWithNewHelper)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
