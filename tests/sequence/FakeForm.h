/*
 * Stands in for the form behind two interfaces, so that a test can script what the sequencer reads
 * and see what it does. Tests set the public fields beforehand and read them afterwards, while
 * calls whose order matters append a line to a log. That log is held by reference and can be
 * shared with other fakes, which gives one order across all of them. The capture position is also
 * held by reference, so a change the sequencer makes between capture and save shows up in the save
 * entry.
 */
#pragma once
// The form as the sequencing sees it: its controls (ICaptureView) and its
// capture and save routines (ICaptureSteps), recording what they are asked.
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/sequence/ICaptureSteps.h"
#include "capture/sequence/ICaptureView.h"
#include "imaging/Exceptions.h"

namespace snaplark::testing {

// Prints the four edges, not a width and height: a rectangle 35 wide and 15 high at 125,85 reads
// "125,85,160,100".
inline std::string RectText(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
         "," + std::to_string(r.Bottom);
}

class FakeView final : public ICaptureView {
 public:
  explicit FakeView(std::vector<std::string>& log) : log_(log) {}

  bool visible = true;
  WindowId ownWindow = 99;
  bool autoSave = true;
  bool multiple = false;
  std::int32_t delay = 5;
  bool delayEnabled = true;
  bool saveButtonEnabled = true;
  bool hotKeyTriggerAvailable = true;
  std::string hotKeyToolTip;

  void HideMainWindow() override {
    visible = false;
    log_.push_back("hide");
  }
  void ShowMainWindow() override {
    visible = true;
    log_.push_back("show");
  }
  WindowId OwnWindow() override { return ownWindow; }
  bool AutoSaveChecked() override { return autoSave; }
  bool MultipleChecked() override { return multiple; }
  void SetMultipleChecked(bool checked) override { multiple = checked; }
  std::int32_t DelayValue() override { return delay; }
  // Only this call is logged; a test that assigns the field directly leaves no entry.
  void SetDelayValue(std::int32_t seconds) override {
    delay = seconds;
    log_.push_back("delay " + std::to_string(seconds));
  }
  void SetDelayEnabled(bool enabled) override { delayEnabled = enabled; }
  void SetSaveButtonEnabled(bool enabled) override { saveButtonEnabled = enabled; }
  void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) override {
    hotKeyTriggerAvailable = available;
    hotKeyToolTip = toolTip;
  }
  // Returns at once, so a test never waits for the box to be closed.
  void ShowMessageBox(const std::string& text, const std::string& caption) override {
    log_.push_back("box " + caption + ": " + text);
  }
  void StopOtherPageTimers() override { log_.push_back("stop page timers"); }
  void FileFormatChange() override { log_.push_back("format change"); }

 private:
  std::vector<std::string>& log_;
};

class FakeSteps final : public ICaptureSteps {
 public:
  FakeSteps(std::vector<std::string>& log, std::int32_t& captureLeft, std::int32_t& captureTop)
      : log_(log), captureLeft_(captureLeft), captureTop_(captureTop) {}

  int captureFailures = 0;  // the next this many captures throw
  int saveFailures = 0;     // the next this many saves throw

  // The entry is written before the possible throw, so a failed attempt still counts in the log,
  // and a throw leaves the previous position untouched.
  void CaptureWindow(WindowId window) override {
    log_.push_back("capture " + std::to_string(window));
    Fail(captureFailures, "Out of memory");
    // Leaves a position behind, as a region capture would record it.
    captureLeft_ = 120;
    captureTop_ = 80;
  }
  void CaptureWindowArea(WindowId window, const TRect& screenRect) override {
    log_.push_back("capture area " + std::to_string(window) + " " + RectText(screenRect));
    Fail(captureFailures, "Out of memory");
    captureLeft_ = screenRect.Left;
    captureTop_ = screenRect.Top;
  }
  void AutoSave() override {
    log_.push_back("save at " + std::to_string(captureLeft_) + "," + std::to_string(captureTop_));
    Fail(saveFailures, "Cannot create file /nowhere/image_0000.jpg");
  }

 private:
  // Counts down through the reference before throwing: a counter of 1 throws once, is then 0, and
  // the next call succeeds.
  static void Fail(int& failures, const char* message) {
    if (failures > 0) {
      --failures;
      throw Exception(message);
    }
  }
  // The log and both coordinates belong to the caller and must outlive this object.
  std::vector<std::string>& log_;
  std::int32_t& captureLeft_;
  std::int32_t& captureTop_;
};

}  // namespace snaplark::testing
