/*
 * Default band delivery for capture backends: one full copy, sliced afterwards.
 */
#include <algorithm>
#include <cstdint>

#include "platform/Platform.h"

namespace snaplark {

namespace {
constexpr std::int32_t kBandRows = 64;
}  // namespace

bool IScreenCapture::CopyWindowAreaInBands(WindowId window, const TRect& source, ICaptureBandSink& sink) {
  TBitmap picture;
  if (!CopyWindowArea(window, source, picture)) return false;
  for (std::int32_t bottom = picture.Height(); bottom > 0;) {
    // The last band takes the remainder: 150 rows go out as 86-149, 22-85, then 0-21.
    const std::int32_t top = std::max(0, bottom - kBandRows);
    sink.TakeBand(top, bottom - top, picture.ScanLine(top));
    bottom = top;
  }
  return true;
}

}  // namespace snaplark
