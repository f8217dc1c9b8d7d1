/*
 * Carries the capture sequencing's requests to two destinations: what concerns controls, timers
 * and the window goes to the view, while format changes, captures and saves go back into the page
 * logic. It keeps no state beyond its two references, so both objects must outlive it. The logic
 * hands this one object to the sequencer twice, once for each interface it implements.
 */
#include "pages/FormCaptureAdapter.h"

#include "pages/NumberFields.h"
#include "pages/VireoFormLogic.h"

namespace snaplark {

void TFormCaptureAdapter::HideMainWindow() { view_.SetMainWindowVisible(false); }

void TFormCaptureAdapter::ShowMainWindow() { view_.SetMainWindowVisible(true); }

WindowId TFormCaptureAdapter::OwnWindow() { return view_.OwnWindow(); }

bool TFormCaptureAdapter::AutoSaveChecked() { return view_.Checked(TCheckBoxControl::AutoSave); }

bool TFormCaptureAdapter::MultipleChecked() { return view_.Checked(TCheckBoxControl::Multiple); }

void TFormCaptureAdapter::SetMultipleChecked(bool checked) { view_.SetChecked(TCheckBoxControl::Multiple, checked); }

std::int32_t TFormCaptureAdapter::DelayValue() { return NumberFieldValue(view_, TNumberField::LabeledEdit5); }

// A new text raises the field's change event, so this call can lead back into the sequencer
// through LabeledEdit5Change before it returns.
void TFormCaptureAdapter::SetDelayValue(std::int32_t seconds) {
  SetNumberFieldValue(view_, TNumberField::LabeledEdit5, seconds);
}

void TFormCaptureAdapter::SetDelayEnabled(bool enabled) {
  view_.SetNumberFieldEnabled(TNumberField::LabeledEdit5, enabled);
}

void TFormCaptureAdapter::SetSaveButtonEnabled(bool enabled) { view_.SetSaveButtonEnabled(enabled); }

void TFormCaptureAdapter::SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) {
  view_.SetHotKeyTriggerAvailable(available, toolTip);
}

void TFormCaptureAdapter::ShowMessageBox(const std::string& text, const std::string& caption) {
  view_.ShowMessageBox(text, caption);
}

// Timer3 and Timer4 are left running because they belong to the sequencing itself: the delayed
// capture and the pointer tracking.
void TFormCaptureAdapter::StopOtherPageTimers() {
  view_.Timer1().SetEnabled(false);
  view_.Timer2().SetEnabled(false);
  view_.Timer5().SetEnabled(false);
}

void TFormCaptureAdapter::FileFormatChange() { logic_.FileFormatChange(); }

void TFormCaptureAdapter::CaptureWindow(WindowId window) { logic_.CaptureWindow(window); }

void TFormCaptureAdapter::CaptureWindowArea(WindowId window, const TRect& screenRect) {
  logic_.CaptureWindowArea(window, screenRect);
}

void TFormCaptureAdapter::AutoSave() { logic_.AutoSave(); }

}  // namespace snaplark
