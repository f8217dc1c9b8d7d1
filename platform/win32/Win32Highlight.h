#pragma once
#include "platform/Platform.h"

namespace snaplark::win32 {

// The frame drawn on the window's own DC with R2_NOT and a 3-pixel
// PS_INSIDEFRAME pen: drawing it twice gives every pixel back.
class Win32Highlight : public IHighlight {
 public:
  void DrawInvertedFrame(WindowId window, const TRect& rect) override;
};

}  // namespace snaplark::win32
