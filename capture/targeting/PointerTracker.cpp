#include "capture/targeting/PointerTracker.h"

#include "capture/WindowAreaCapture.h"

namespace snaplark {

TPointerTracker::TPointerTracker(Platform& platform, TPointerCaptureFields fields)
    : platform_(platform), fields_(fields) {}

void TPointerTracker::TrackPointerTarget() {
  const std::optional<TPointerTarget> target =
      ResolvePointerTarget(platform_.Windows(), platform_.Accessibility(), fields_.FCaptureMode);
  if (!target) return;

  TRect rect = target->Rect;
  // Object mode remembers the object relative to its window, the way the
  // capture copies it, so a window moving under a resting pointer is no change.
  if (fields_.FCaptureMode == kCaptureObject) {
    rect = WindowAreaCapture::WindowRelative(platform_.Windows(), target->Window, rect);
  }

  const TRect& last = fields_.FHighlightRect;
  if (target->Window == fields_.FHighlightWindow && rect.Top == last.Top &&
      rect.Left == last.Left && rect.Bottom == last.Bottom && rect.Right == last.Right) {
    return;
  }

  fields_.FHighlightWindow = target->Window;
  fields_.FHighlightRect = rect;
  FlashTargetFrame(fields_.FHighlightWindow, fields_.FHighlightRect);
  platform_.System().Sleep(kFlashMilliseconds);
  FlashTargetFrame(fields_.FHighlightWindow, fields_.FHighlightRect);
}

void TPointerTracker::FlashTargetFrame(WindowId window, const TRect& rect) {
  const TRect frame = fields_.FCaptureMode == kCaptureObject
                          ? rect
                          : TRect{0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top};
  platform_.Highlight().DrawInvertedFrame(window, frame);
}

}  // namespace snaplark
