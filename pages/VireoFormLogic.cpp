// The main window's start-up and shutdown, its pages' timers, and the Capture
// Control page's handlers, which hand their work to the capture sequencing
// and the pointer tracking.
#include "pages/VireoFormLogic.h"

#include <filesystem>
#include <system_error>

#include "capture/DesktopCapture.h"
#include "capture/sequence/CaptureTexts.h"
#include "pages/FormCaptureAdapter.h"
#include "pages/NumberFields.h"
#include "platform/IniFile.h"

namespace snaplark {

namespace {

// The process's current folder; empty when it cannot be had (removed).
std::string CurrentFolder() {
  // The error-code form reports a removed folder instead of throwing, so start-up goes on with an
  // empty default.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

}  // namespace

// Members are built in the order the header declares them, not the order written here. The state
// and preview must precede capture_, which is given both, and the adapter must precede the
// sequencer, which is given the dereferenced pointer. Destruction runs in reverse, so the
// sequencer goes before the adapter it refers to.
TVireoFormLogic::TVireoFormLogic(Platform& platform, IVireoFormView& view)
    : platform_(platform),
      view_(view),
      capture_(state_, platform.Windows(), platform.Capture(), previewBitmap_),
      captureAdapter_(std::make_unique<TFormCaptureAdapter>(*this, view)),
      pointerTracker_(std::make_unique<TPointerTracker>(platform, state_)),
      captureSequencer_(std::make_unique<TCaptureSequencer>(platform, state_, *captureAdapter_, *captureAdapter_,
                                                            view.Timer3(), view.Timer4())) {
  capture_.OnPreviewChanged = [this] { view_.PreviewChanged(); };
  // The constructor's own fields, in this order.
  state_.FTargetWindow = kNoWindow;
  // 1 is the code of JPG, matching the item the format box has selected at start.
  state_.FSaveFormat = 1;
  state_.FFileCounter = 0;
  state_.FHaveCapture = false;
  state_.FFirstShow = true;
}

// Defined here because the header merely forward-declares TFormCaptureAdapter, and unique_ptr
// needs the complete type to delete it.
TVireoFormLogic::~TVireoFormLogic() = default;

// --- Start-up and shutdown ----------------------------------------------------

void TVireoFormLogic::FormCreate() {
  std::string location;
  {
    // The current folder is the fallback when no location is stored. The block ends the settings
    // object's life before the view calls below set off other handlers.
    TIniFile settings(view_.SettingsFilePath());
    location = settings.ReadString("Save", "Location", CurrentFolder());
  }
  RefreshWindowList();
  // The shell answers with AboutPageShow, which finds FFirstShow still true and starts Timer5, the
  // delayed switch to the Windows Control page.
  view_.SetActivePage(TVireoPage::AboutPage);
  view_.SetDirectoryNameText(location);
  // The tree and the dialog folder take the text back from the field, so they follow what the
  // field really holds.
  view_.SetFolderTreeSelection(view_.DirectoryNameText());
  savePictureDialogInitialDir_ = view_.DirectoryNameText();
  // Runs RadioButton1Click through the shell, and so the sequencer, before the mode and delay
  // defaults below are set; those assignments therefore have the last word.
  view_.CheckTimerTrigger();
  state_.FHotKeyMode = false;
  SetNumberFieldValue(view_, TNumberField::LabeledEdit5, 5);
  state_.FCaptureMode = 0;

  IHotKeys& hotKeys = platform_.HotKeys();
  holdsPause_ = hotKeys.RegisterHotKey(kHotKeyPause, HotKey::Pause);
  holdsPrintScreen_ = hotKeys.RegisterHotKey(kHotKeyPrint, HotKey::PrintScreen);
  // A key that could not be registered does not stop start-up; the sequencer is told which of the
  // two are held.
  captureSequencer_->SetHeldHotKeys(holdsPause_, holdsPrintScreen_);
}

void TVireoFormLogic::FormDestroy() {
  IHotKeys& hotKeys = platform_.HotKeys();
  hotKeys.UnregisterHotKey(kHotKeyPause);
  hotKeys.UnregisterHotKey(kHotKeyPrint);
  TIniFile settings(view_.SettingsFilePath());
  // Uses the same section and key that FormCreate reads, so the folder returns at the next start.
  settings.WriteString("Save", "Location", view_.DirectoryNameText());
}

// --- Pages and timers -----------------------------------------------------------

void TVireoFormLogic::ProcessPageShow() {
  RefreshWindowList();
  // The live display stays off until a window is picked in the list or Button3Click turns it on
  // again.
  view_.Timer2().SetEnabled(false);
  view_.Timer1().SetEnabled(true);
  view_.Timer5().SetEnabled(false);
}

void TVireoFormLogic::SettingsPageShow() {
  view_.Timer1().SetEnabled(false);
  view_.Timer2().SetEnabled(false);
  // Cancels a switch still pending from the About page, which would otherwise pull the user off
  // this page.
  view_.Timer5().SetEnabled(false);
  ReadAutoSave();
  view_.SettingsPageResize();
}

void TVireoFormLogic::CapturePageShow() { captureSequencer_->CapturePageShow(); }

void TVireoFormLogic::AboutPageShow() {
  view_.Timer1().SetEnabled(false);
  view_.Timer2().SetEnabled(false);
  // The flag is cleared on the first showing, so a later visit to the About page does not start
  // the switch again.
  if (state_.FFirstShow) {
    state_.FFirstShow = false;
    view_.Timer5().SetEnabled(true);
  }
  view_.AboutPageResize();
}

void TVireoFormLogic::Timer1Timer() { RefreshWindowList(); }

void TVireoFormLogic::Timer3Timer() { captureSequencer_->Timer3Timer(); }

void TVireoFormLogic::Timer4Timer() { pointerTracker_->Timer4Timer(); }

void TVireoFormLogic::Timer5Timer() {
  // Timers repeat until disabled, so this comes first to make the switch happen once.
  view_.Timer5().SetEnabled(false);
  view_.SetActivePage(TVireoPage::ProcessPage);
}

void TVireoFormLogic::WMHotKey(int hotKeyId) { captureSequencer_->WMHotKey(hotKeyId); }

// --- Capture Control page ---------------------------------------------------------

void TVireoFormLogic::DesktopButtonClick() {
  // The namespace qualifier is needed: without it the name would find this member function, which
  // takes no arguments.
  snaplark::DesktopButtonClick(state_.FCaptureMode, capture_, platform_.Windows(), platform_.System(),
                               [this](bool visible) { view_.SetMainWindowVisible(visible); });
}

void TVireoFormLogic::CaptureCurrentButtonClick() { captureSequencer_->CaptureCurrentButtonClick(); }
void TVireoFormLogic::GrabWindowButtonClick() { captureSequencer_->GrabWindowButtonClick(); }
void TVireoFormLogic::GrabRegionButtonClick() { captureSequencer_->GrabRegionButtonClick(); }
void TVireoFormLogic::GrabObjectClick() { captureSequencer_->GrabObjectClick(); }
void TVireoFormLogic::RadioButton1Click() { captureSequencer_->RadioButton1Click(); }
void TVireoFormLogic::RadioButton2Click() { captureSequencer_->RadioButton2Click(); }
void TVireoFormLogic::LabeledEdit5Change() { captureSequencer_->LabeledEdit5Change(); }

void TVireoFormLogic::CaptureWindow(WindowId window) { capture_.CaptureWindow(window); }

void TVireoFormLogic::CaptureWindowArea(WindowId window, const TRect& rect) {
  capture_.CaptureWindowArea(window, rect);
}

}  // namespace snaplark
