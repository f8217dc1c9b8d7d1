#pragma once
#include <cstdint>

#include "imaging/TRect.h"
#include "platform/WindowId.h"

namespace snaplark {

// Capture mode codes (FCaptureMode).
constexpr std::uint8_t kCaptureApplication = 0;  // the chosen application window or the desktop
constexpr std::uint8_t kCaptureWindow = 1;       // top-level window under the pointer
constexpr std::uint8_t kCaptureRegion = 2;       // innermost window under the pointer
constexpr std::uint8_t kCaptureObject = 3;       // accessible object under the pointer

// The fields of the main window's state record that pointer targeting and
// capture sequencing read and write. The form owns the fields; this only binds
// them, so the form, the capture routines and these classes share one copy.
struct TCaptureFields {
  std::uint8_t& FCaptureMode;
  bool& FHotKeyMode;
  bool& FAutoSave;
  WindowId& FTargetWindow;
  std::int32_t& FCaptureLeft;
  std::int32_t& FCaptureTop;
  WindowId& FHighlightWindow;
  TRect& FHighlightRect;
};

}  // namespace snaplark
