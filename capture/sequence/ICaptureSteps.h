#pragma once
#include "imaging/TRect.h"
#include "platform/WindowId.h"

namespace snaplark {

// The capture and save routines the sequencing drives. The form implements
// them with its preview: CaptureWindow/CaptureWindowArea copy into the preview
// and record the position; AutoSave saves the preview under the next
// automatic name. Errors are thrown and end the step where they arise.
class ICaptureSteps {
 public:
  virtual ~ICaptureSteps() = default;
  virtual void CaptureWindow(WindowId window) = 0;
  virtual void CaptureWindowArea(WindowId window, const TRect& screenRect) = 0;
  virtual void AutoSave() = 0;
};

}  // namespace snaplark
