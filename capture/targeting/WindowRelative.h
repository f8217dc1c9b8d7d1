#pragma once
#include "imaging/TRect.h"
#include "platform/Platform.h"

namespace snaplark {

// Converts a screen rectangle to coordinates relative to the window's outer
// top-left corner, keeping its size. When the window's rectangle cannot be had
// the client origin (ScreenToClient) is used instead; when that fails too the
// rectangle comes back unchanged.
TRect ToWindowRelative(IWindows& windows, WindowId window, const TRect& screenRect);

}  // namespace snaplark
