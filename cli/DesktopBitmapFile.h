#pragma once
#include <string>

#include "platform/Platform.h"

namespace snaplark {

// Captures the desktop window's whole area, as `capture desktop` does, into a
// BMP file band by band as the screen hands the bands out, so that the
// picture is never held whole. The file is created when the first band has
// come (a capture that fails before leaves none) and appears complete or not
// at all. False, having done nothing, when the desktop has no area to
// capture: the ordinary capture then says why or saves the empty picture.
bool CaptureDesktopToBitmapFile(IWindows& windows, IScreenCapture& screen, const std::string& fileName);

}  // namespace snaplark
