/*
 * Answers the capture sequencing's questions and orders by forwarding them to the form's controls
 * and methods. It works through a reference to the form, so the form must outlive it, and an
 * answer reflects the control's state at the moment of the call. AutoSave goes further and runs a
 * whole save: name, file, preview, notice.
 */
#include "app/FormCaptureAdapter.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/TTimer.h"
#include "app/TVireoForm1.h"
#include "controls/widgets/TMultiBaseEdit.h"
#include "saving/SaveGraphic.h"

namespace snaplark {

void TFormCaptureAdapter::HideMainWindow() { form_.SetMainWindowVisible(false); }

void TFormCaptureAdapter::ShowMainWindow() { form_.SetMainWindowVisible(true); }

WindowId TFormCaptureAdapter::OwnWindow() { return static_cast<WindowId>(form_.winId()); }

bool TFormCaptureAdapter::AutoSaveChecked() { return form_.AutoSave->isChecked(); }

bool TFormCaptureAdapter::MultipleChecked() { return form_.Multiple->isChecked(); }

// A change of state makes the box emit toggled; setting the state it already has emits nothing.
void TFormCaptureAdapter::SetMultipleChecked(bool checked) { form_.Multiple->setChecked(checked); }

std::int32_t TFormCaptureAdapter::DelayValue() { return form_.LabeledEdit5->Value(); }

void TFormCaptureAdapter::SetDelayValue(std::int32_t seconds) { form_.LabeledEdit5->SetValue(seconds); }

void TFormCaptureAdapter::SetDelayEnabled(bool enabled) { form_.LabeledEdit5->setEnabled(enabled); }

void TFormCaptureAdapter::SetSaveButtonEnabled(bool enabled) { form_.SaveButton->setEnabled(enabled); }

void TFormCaptureAdapter::SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) {
  form_.RadioButton2->setEnabled(available);
  form_.RadioButton2->setToolTip(QString::fromStdString(toolTip));
}

void TFormCaptureAdapter::ShowMessageBox(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, &form_);
  // exec runs its own event loop until the user closes the box, so timers and other events can
  // still arrive meanwhile.
  box.exec();
}

void TFormCaptureAdapter::StopOtherPageTimers() {
  form_.Timer1->SetEnabled(false);
  form_.Timer2->SetEnabled(false);
  form_.Timer5->SetEnabled(false);
}

void TFormCaptureAdapter::FileFormatChange() { form_.FileFormatChange(); }

void TFormCaptureAdapter::CaptureWindow(WindowId window) { form_.CaptureWindow(window); }

void TFormCaptureAdapter::CaptureWindowArea(WindowId window, const TRect& screenRect) {
  form_.CaptureWindowArea(window, screenRect);
}

void TFormCaptureAdapter::AutoSave() {
  const std::string fileName = form_.MakeAutoFileName();
  // Comes before the notice: if saving throws, the lines below are skipped and no file is
  // announced.
  SaveGraphic(form_.PreviewBitmap(), fileName, form_.State().FSaveFormat);
  // A GIF save reduced the preview's colours: show what was written.
  if (form_.State().FSaveFormat == kSaveFormatGif) form_.ShowPreview();
  // With Multiple ticked, the notice replaces the previous one instead of adding to a stack.
  form_.FileWritten(fileName, form_.Multiple->isChecked());
}

}  // namespace snaplark
