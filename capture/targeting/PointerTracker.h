#pragma once
#include "capture/MainWindowState.h"
#include "capture/targeting/PointerTarget.h"
#include "platform/Platform.h"

namespace snaplark {

// Follows the target under the pointer while a pointer capture is armed and
// flashes an inverted frame around it whenever it changes, so the user sees
// what will be captured. Its only memory is FHighlightWindow/FHighlightRect.
class TPointerTracker {
 public:
  static constexpr int kFlashMilliseconds = 50;

  TPointerTracker(Platform& platform, TMainWindowState& state);

  // Each tick of Timer4.
  void Timer4Timer() { TrackPointerTarget(); }

  // Resolves the target; when it differs from the one flashed last (window,
  // then Top, Left, Bottom, Right), records it and flashes it once.
  void TrackPointerTarget();

  // Draws the frame once: in object mode around the window-relative rectangle
  // itself, otherwise around the whole window (0, 0, width, height). Drawing
  // it a second time restores the pixels.
  void FlashTargetFrame(WindowId window, const TRect& rect);

 private:
  Platform& platform_;
  TMainWindowState& state_;
};

}  // namespace snaplark
