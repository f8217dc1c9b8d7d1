#pragma once
#include <cstdint>

namespace snaplark {

// The fields of the main window's state record that a capture reads and
// leaves behind. The record itself stays with the window; a capture works on
// these references.
struct CaptureFields {
  std::uint8_t& FCaptureMode;  // 0 application/desktop, 1 window, 2 region, 3 object
  bool& FHaveCapture;          // set by every capture
  std::int32_t& FCaptureLeft;  // screen position recorded for the last capture
  std::int32_t& FCaptureTop;
};

// Capture mode codes.
constexpr std::uint8_t kCaptureApplication = 0;  // also the desktop
constexpr std::uint8_t kCaptureWindow = 1;
constexpr std::uint8_t kCaptureRegion = 2;
constexpr std::uint8_t kCaptureObject = 3;

}  // namespace snaplark
