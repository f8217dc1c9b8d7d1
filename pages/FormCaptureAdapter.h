#pragma once
// What the capture sequencing asks of the main window, answered by the page
// logic and the shell's controls.
#include "capture/sequence/ICaptureSteps.h"
#include "capture/sequence/ICaptureView.h"
#include "pages/VireoFormView.h"

namespace snaplark {

class TVireoFormLogic;

class TFormCaptureAdapter : public ICaptureView, public ICaptureSteps {
 public:
  TFormCaptureAdapter(TVireoFormLogic& logic, IVireoFormView& view) : logic_(logic), view_(view) {}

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
  TVireoFormLogic& logic_;
  IVireoFormView& view_;
};

}  // namespace snaplark
