// Steady-state 1920x1080 desktop capture into a reused picture, against a
// plain memcpy of the same bytes. Runs on a private Xvfb it starts itself,
// with a full-screen window showing the test picture.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/x11/X11Platform.h"
#include "tests/support/TestClient.h"
#include "tests/support/XServer.h"

namespace {

// Measures how fast a whole 1920x1080 desktop can be copied, through shared memory and without it,
// with a plain memory copy as the yardstick. main starts the X server, puts up the window and
// creates the platform object, then publishes it through this pointer. The capture benchmarks read
// the pointer unchecked, so they can run only between that assignment and the reset at the end of
// main.
snaplark::x11::X11Platform* platform = nullptr;
constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

void CaptureDesktop(benchmark::State& state, bool shared) {
  // The cast to a reference throws std::bad_cast if the platform's capture is of another class.
  auto& capture = dynamic_cast<snaplark::x11::X11Capture&>(platform->Capture());
  // A second capture on the same connection, so that turning shared memory off leaves the
  // platform's own capture as it was.
  snaplark::x11::X11Capture plain(platform->Connection());
  snaplark::IScreenCapture& used = shared ? static_cast<snaplark::IScreenCapture&>(capture) : plain;
  if (!shared) plain.DisableSharedMemory();
  const auto desktop = platform->Windows().GetDesktopWindow();
  snaplark::TBitmap bitmap;
  used.CopyWindowArea(desktop, {0, 0, kWidth, kHeight}, bitmap);  // first touch outside the loop
  for (auto _ : state) {
    if (!used.CopyWindowArea(desktop, {0, 0, kWidth, kHeight}, bitmap)) state.SkipWithError("capture failed");
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
  // A frame is 1920 * 1080 * 4 = 8,294,400 bytes. The 64-bit iteration count comes first, so the
  // whole product is computed in 64 bits.
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void BM_CaptureDesktopShm(benchmark::State& state) { CaptureDesktop(state, true); }
void BM_CaptureDesktopGetImage(benchmark::State& state) { CaptureDesktop(state, false); }

// A fresh picture for every capture: what first-touch page faults cost.
void BM_CaptureDesktopFreshBitmap(benchmark::State& state) {
  const auto desktop = platform->Windows().GetDesktopWindow();
  for (auto _ : state) {
    // Declared inside the loop, so allocating and freeing the pixels is part of each timed pass.
    snaplark::TBitmap bitmap;
    platform->Capture().CopyWindowArea(desktop, {0, 0, kWidth, kHeight}, bitmap);
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

void BM_MemcpyFrame(benchmark::State& state) {
  const std::size_t bytes = std::size_t{kWidth} * kHeight * 4;
  // Filling both buffers touches their pages before the timing starts, so the loop pays no
  // first-touch faults.
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    // Makes the compiler assume the copied bytes are read, so it can't drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureDesktopShm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureDesktopGetImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureDesktopFreshBitmap)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Declared first and so destroyed last: the client and the platform go away while their server
  // still runs.
  snaplark::testing::XServer server(snaplark::testing::XServerOptions{.windowManager = false});
  snaplark::testing::TestClient client;
  client.Window("window x=0 y=0 w=1920 h=1080 pattern=1 title=Wallpaper");
  snaplark::x11::X11Platform x11;
  platform = &x11;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Cleared before x11 leaves scope, so the pointer never outlives the object.
  platform = nullptr;
  return 0;
}
