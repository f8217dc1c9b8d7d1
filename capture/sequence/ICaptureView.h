#pragma once
#include <cstdint>
#include <string>

#include "platform/WindowId.h"

namespace snaplark {

// What the capture sequencing needs of the main window and its controls.
class ICaptureView {
 public:
  virtual ~ICaptureView() = default;

  virtual void HideMainWindow() = 0;
  virtual void ShowMainWindow() = 0;
  // The main window's own id, to bring it back to the foreground.
  virtual WindowId OwnWindow() = 0;

  // Check boxes of the Save Settings page.
  virtual bool AutoSaveChecked() = 0;
  virtual bool MultipleChecked() = 0;
  virtual void SetMultipleChecked(bool checked) = 0;

  // The delay field (whole seconds; an empty field reads as 0).
  virtual std::int32_t DelayValue() = 0;
  virtual void SetDelayValue(std::int32_t seconds) = 0;
  virtual void SetDelayEnabled(bool enabled) = 0;

  virtual void SetSaveButtonEnabled(bool enabled) = 0;
  // The "Hot Key" trigger choice; toolTip explains why it is unavailable.
  virtual void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) = 0;

  // A modal box with a single OK button; returns when it is closed.
  virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;

  // Stops the timers of the other pages (Timer1, Timer2, Timer5).
  virtual void StopOtherPageTimers() = 0;
  // Sets FSaveFormat from the format box.
  virtual void FileFormatChange() = 0;
};

}  // namespace snaplark
