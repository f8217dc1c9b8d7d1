#pragma once
#include <cstdint>

#include "capture/CaptureFields.h"
#include "imaging/TRect.h"
#include "platform/WindowId.h"

namespace snaplark {

// The fields of the main window's state record that pointer targeting and
// capture sequencing read and write. The form owns the fields; this only binds
// them, so the form, the capture routines and these classes share one copy.
// (The capture mode codes kCapture... come with capture/CaptureFields.h.)
struct TPointerCaptureFields {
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
