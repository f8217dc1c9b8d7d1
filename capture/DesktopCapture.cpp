/*
 * Runs a desktop capture as one blocking sequence, and the main window stays hidden from before
 * the first pause until the second has passed.
 */
#include "capture/DesktopCapture.h"

namespace snaplark {

namespace {
constexpr int kSettleMilliseconds = 100;
}

void DesktopButtonClick(std::uint8_t& captureMode, WindowAreaCapture& capture, IWindows& windows,
                        ISystem& system, const std::function<void(bool visible)>& setMainWindowVisible) {
  // Set first because CaptureWindowArea reads the mode to decide which origin to record.
  captureMode = kCaptureApplication;
  setMainWindowVisible(false);
  system.Flush();
  system.Sleep(kSettleMilliseconds);
  try {
    capture.CaptureWindow(windows.GetDesktopWindow());
  } catch (...) {
    setMainWindowVisible(true);
    throw;
  }
  system.Sleep(kSettleMilliseconds);
  setMainWindowVisible(true);
}

}  // namespace snaplark
