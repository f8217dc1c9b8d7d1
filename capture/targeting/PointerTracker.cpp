/*
 * Compares what lies under the pointer with the window and rectangle held in the shared state, and
 * on a difference stores the new pair and flashes it. Setting FHighlightWindow to kNoWindow makes
 * the next resolved target flash again.
 */
#include "capture/targeting/PointerTracker.h"

#include "capture/WindowAreaCapture.h"

namespace snaplark {

TPointerTracker::TPointerTracker(Platform& platform, TMainWindowState& state)
    : platform_(platform), state_(state) {}

void TPointerTracker::TrackPointerTarget() {
  const std::optional<TPointerTarget> target =
      ResolvePointerTarget(platform_.Windows(), platform_.Accessibility(), state_.FCaptureMode);
  // The remembered target stays, so a pointer that leaves and returns to it causes no new flash.
  if (!target) return;

  TRect rect = target->Rect;
  // Object mode remembers the object relative to its window, the way the
  // capture copies it, so a window moving under a resting pointer is no change.
  if (state_.FCaptureMode == kCaptureObject) {
    rect = WindowAreaCapture::WindowRelative(platform_.Windows(), target->Window, rect);
  }

  const TRect& last = state_.FHighlightRect;
  if (target->Window == state_.FHighlightWindow && rect.Top == last.Top &&
      rect.Left == last.Left && rect.Bottom == last.Bottom && rect.Right == last.Right) {
    return;
  }

  state_.FHighlightWindow = target->Window;
  state_.FHighlightRect = rect;
  FlashTargetFrame(state_.FHighlightWindow, state_.FHighlightRect);
  // Keeps the frame visible for 50 ms. The second draw needs the same window and rectangle as the
  // first, or inverted pixels would remain.
  platform_.System().Sleep(kFlashMilliseconds);
  FlashTargetFrame(state_.FHighlightWindow, state_.FHighlightRect);
}

void TPointerTracker::FlashTargetFrame(WindowId window, const TRect& rect) {
  const TRect frame = state_.FCaptureMode == kCaptureObject
                          ? rect
                          : TRect{0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top};
  platform_.Highlight().DrawInvertedFrame(window, frame);
}

}  // namespace snaplark
