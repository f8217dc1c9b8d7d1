#pragma once
#include <functional>

#include "capture/WindowAreaCapture.h"
#include "platform/Platform.h"

namespace snaplark {

// The Desktop button: capture mode 0, hide the main window, wait 100 ms so
// the screen no longer shows it, capture the whole desktop, wait 100 ms and
// show the main window again. `setMainWindowVisible` hides or shows it.
// The window comes back also when the capture fails; the error goes on to
// the caller.
void DesktopButtonClick(std::uint8_t& captureMode, WindowAreaCapture& capture, IWindows& windows,
                        ISystem& system, const std::function<void(bool visible)>& setMainWindowVisible);

}  // namespace snaplark
