// The Capture Control page's handlers: each hands its event to the capture
// sequencing or the pointer tracking, which work on the form's state record.
#include <QPushButton>
#include <QRadioButton>

#include "app/ErrorBox.h"
#include "app/FormCaptureAdapter.h"
#include "app/TTimer.h"
#include "app/TVireoForm1.h"
#include "controls/widgets/TMultiBaseEdit.h"

namespace snaplark {

void TVireoForm1::ConnectCaptureControlHandlers() {
  captureAdapter_ = std::make_unique<TFormCaptureAdapter>(*this);
  pointerTracker_ = std::make_unique<TPointerTracker>(platform_, State());
  captureSequencer_ =
      std::make_unique<TCaptureSequencer>(platform_, State(), *captureAdapter_, *captureAdapter_, *Timer3, *Timer4);

  connect(CaptureCurrentButton, &QPushButton::clicked, this, Guarded(&TVireoForm1::CaptureCurrentButtonClick));
  connect(GrabWindowButton, &QPushButton::clicked, this, Guarded(&TVireoForm1::GrabWindowButtonClick));
  connect(GrabRegionButton, &QPushButton::clicked, this, Guarded(&TVireoForm1::GrabRegionButtonClick));
  connect(GrabObject, &QPushButton::clicked, this, Guarded(&TVireoForm1::GrabObjectClick));
  // A radio button's OnClick also runs when it is ticked from code.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) RunGuarded([this] { RadioButton1Click(); });
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) RunGuarded([this] { RadioButton2Click(); });
  });
  connect(LabeledEdit5, &TMultiBaseEdit::Changed, this, Guarded(&TVireoForm1::LabeledEdit5Change));
}

void TVireoForm1::TellHeldHotKeys() { captureSequencer_->SetHeldHotKeys(holdsPause_, holdsPrintScreen_); }

void TVireoForm1::CaptureCurrentButtonClick() { captureSequencer_->CaptureCurrentButtonClick(); }
void TVireoForm1::GrabWindowButtonClick() { captureSequencer_->GrabWindowButtonClick(); }
void TVireoForm1::GrabRegionButtonClick() { captureSequencer_->GrabRegionButtonClick(); }
void TVireoForm1::GrabObjectClick() { captureSequencer_->GrabObjectClick(); }
void TVireoForm1::RadioButton1Click() { captureSequencer_->RadioButton1Click(); }
void TVireoForm1::RadioButton2Click() { captureSequencer_->RadioButton2Click(); }
void TVireoForm1::LabeledEdit5Change() { captureSequencer_->LabeledEdit5Change(); }

// Entered from the event loop: a failed step is reported and the loop goes on.
void TVireoForm1::CapturePageShow() {
  RunGuarded([this] { captureSequencer_->CapturePageShow(); });
}
void TVireoForm1::Timer3Timer() {
  RunGuarded([this] { captureSequencer_->Timer3Timer(); });
}
void TVireoForm1::Timer4Timer() {
  RunGuarded([this] { pointerTracker_->Timer4Timer(); });
}

void TVireoForm1::WMHotKey(TMessage& message) {
  RunGuarded([this, &message] { captureSequencer_->WMHotKey(static_cast<int>(message.WParam)); });
}

}  // namespace snaplark
