#pragma once
#include <cstdint>

#include "imaging/TRect.h"
#include "platform/WindowId.h"

namespace snaplark {

// The main window's state record, in this order. The window owns the one
// record; the capture code, the pointer targeting and the sequencing are
// handed it by reference and read and write its fields by these names.
struct TMainWindowState {
  std::uint8_t FSaveFormat = 0;        // 0 BMP, 1 JPEG, 2 GIF, 3 PNG
  WindowId FTargetWindow = kNoWindow;  // chosen on the Windows Control page
  bool FAutoSave = false;
  std::int32_t FFileCounter = 0;       // of automatic file names
  std::int32_t FCaptureLeft = 0;       // screen position recorded for the last capture
  std::int32_t FCaptureTop = 0;
  std::uint8_t FCaptureMode = 0;       // kCapture... below
  bool FHotKeyMode = false;            // pointer captures fire on Print Screen
  bool FHaveCapture = false;           // set by every capture
  bool FFirstShow = false;
  WindowId FHighlightWindow = kNoWindow;  // the target flashed last
  TRect FHighlightRect{};
};

// Capture mode codes.
constexpr std::uint8_t kCaptureApplication = 0;  // also the desktop
constexpr std::uint8_t kCaptureWindow = 1;
constexpr std::uint8_t kCaptureRegion = 2;
constexpr std::uint8_t kCaptureObject = 3;

}  // namespace snaplark
