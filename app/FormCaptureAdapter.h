#pragma once
// What the capture sequencing asks of the main window, answered by the form.
#include "capture/sequence/ICaptureSteps.h"
#include "capture/sequence/ICaptureView.h"

namespace snaplark {

class TVireoForm1;

class TFormCaptureAdapter : public ICaptureView, public ICaptureSteps {
 public:
  explicit TFormCaptureAdapter(TVireoForm1& form) : form_(form) {}

  void HideMainWindow() override;
  void ShowMainWindow() override;
  WindowId OwnWindow() override;
  bool AutoSaveChecked() override;
  bool MultipleChecked() override;
  void SetMultipleChecked(bool checked) override;
  std::int32_t DelayValue() override;
  void SetDelayValue(std::int32_t seconds) override;
  void SetDelayEnabled(bool enabled) override;
  void SetSaveButtonEnabled(bool enabled) override;
  void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;
  void StopOtherPageTimers() override;
  void FileFormatChange() override;

  void CaptureWindow(WindowId window) override;
  void CaptureWindowArea(WindowId window, const TRect& screenRect) override;
  // Saves the preview under the next automatic name.
  void AutoSave() override;

 private:
  TVireoForm1& form_;
};

}  // namespace snaplark
