#pragma once
#include "platform/Platform.h"

namespace snaplark::win32 {

// What the screen shows of a window: its window DC copied by BitBlt into a
// 32-bit top-down DIB section (the screen format, B, G, R, X).
class Win32Capture : public IScreenCapture {
 public:
  bool CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) override;
};

}  // namespace snaplark::win32
