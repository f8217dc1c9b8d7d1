// Colour reduction of the 1920x1080 sample screenshots, per stage:
//   octree   BuildOctreePalette
//   dither   RemapToPalette onto that palette (the picture restored between runs)
//   total    QuantizeGraphic, as a GIF save runs it
//   literal  the step-by-step reference reduction (tests/quantize), once per
//            picture, to show what the tuned code saves
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>

#include "quantize/Dither.h"
#include "quantize/OctreePalette.h"
#include "quantize/QuantizeGraphic.h"
#include "tests/quantize/LiteralQuantizer.h"
#include "tests/quantize/TestPictures.h"

namespace snaplark {
namespace {

// A 3840x2160 picture: the 1080p one four times over, two by two.
TBitmap TwoByTwo(const TBitmap& picture) {
  TBitmap large;
  // An empty source gives an empty result, which the benchmarks report as a missing picture.
  if (picture.Empty()) return large;
  const std::int32_t w = picture.Width(), h = picture.Height();
  large.SetSize(2 * w, 2 * h);
  for (std::int32_t y = 0; y < 2 * h; ++y) {
    // The row index wraps at the source height: with h = 1080, row 1500 of the large picture
    // repeats source row 420. Each source row is then written twice, at column 0 and at column w.
    const TColor32* source = picture.ScanLine(y % h);
    std::memcpy(large.ScanLine(y), source, sizeof(TColor32) * static_cast<std::size_t>(w));
    std::memcpy(large.ScanLine(y) + w, source, sizeof(TColor32) * static_cast<std::size_t>(w));
  }
  return large;
}

// name: a sample picture, or one with "@4k" appended for its 3840x2160 version.
const TBitmap& Sample(const std::string& name) {
  // Keyed by the full name, so a picture and its "@4k" version are separate entries. Adding
  // entries doesn't move existing ones, so returned references stay valid.
  static std::map<std::string, TBitmap> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    const auto at = name.find("@4k");
    // Without the suffix, at is npos and substr returns the whole name. For "photo_cups_1080@4k"
    // at is 15, which leaves "photo_cups_1080".
    const std::string base = name.substr(0, at);
    TBitmap picture = testing::ReadPpm(std::string(QUANTIZE_PICTURE_DIR) + "/" + base + ".ppm");
    it = cache.emplace(name, at == std::string::npos ? std::move(picture) : TwoByTwo(picture)).first;
  }
  return it->second;
}

// Puts the original pixels back in place, without a new allocation. The byte count comes from
// original, so picture must be at least as large; the callers ensure this by starting from a copy
// of it.
void Restore(TBitmap& picture, const TBitmap& original) {
  std::memcpy(picture.Pixels().Bits(), original.Pixels().Bits(),
              original.Pixels().PixelCount() * sizeof(TColor32));
}

void Octree(benchmark::State& state, const std::string& name) {
  const TBitmap& picture = Sample(name);
  if (picture.Empty()) return state.SkipWithError("sample picture missing");
  // The palette builder only reads the picture, so nothing needs restoring between passes.
  for (auto _ : state) benchmark::DoNotOptimize(BuildOctreePalette(picture));
}

void Dither(benchmark::State& state, const std::string& name) {
  const TBitmap& original = Sample(name);
  if (original.Empty()) return state.SkipWithError("sample picture missing");
  // Built once outside the loop, so the time covers the remapping and not the octree.
  const auto palette = BuildOctreePalette(original);
  TBitmap picture = original;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(picture, original);
    // Each pass gets its own copy of the palette, so whatever a remap does to it can't carry over
    // to the next one.
    Palette fresh = *palette;
    state.ResumeTiming();
    RemapToPalette(picture, fresh);
  }
}

void Total(benchmark::State& state, const std::string& name) {
  const TBitmap& original = Sample(name);
  if (original.Empty()) return state.SkipWithError("sample picture missing");
  TBitmap picture = original;
  for (auto _ : state) {
    state.PauseTiming();
    // Reducing a picture that is already reduced would be different work, so every pass starts
    // again from the original colours, with the clock stopped.
    Restore(picture, original);
    state.ResumeTiming();
    QuantizeGraphic(picture);
  }
}

// The loop has the same shape as in Total, so the two times compare directly.
void Literal(benchmark::State& state, const std::string& name) {
  const TBitmap& original = Sample(name);
  if (original.Empty()) return state.SkipWithError("sample picture missing");
  TBitmap picture = original;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(picture, original);
    state.ResumeTiming();
    literal::QuantizeGraphic(picture);
  }
}

// The lambda runs while globals are initialised, before main looks for registered benchmarks; the
// constant exists only to trigger it.
const int registered = [] {
  for (const char* name : testing::kSamplePictures) {
    benchmark::RegisterBenchmark((std::string("octree/") + name).c_str(), Octree, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("dither/") + name).c_str(), Dither, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("total/") + name).c_str(), Total, name)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("literal/") + name).c_str(), Literal, name)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  // These have four times the pixels, 8,294,400 against 2,073,600, and so show how the whole
  // reduction scales with size.
  for (const char* name : {"desktop_mixed_1080@4k", "photo_cups_1080@4k"}) {
    benchmark::RegisterBenchmark((std::string("total/") + name).c_str(), Total, name)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace
}  // namespace snaplark

BENCHMARK_MAIN();
