#pragma once
// The main window's behaviour, free of any window toolkit: the state record,
// the preview picture, the window-area capture, the capture sequencing and the
// pointer tracking, and every handler of the four pages. A window shell
// implements IVireoFormView and forwards its controls' events, its timers'
// ticks and its hot-key messages to the handlers below; errors a handler
// raises go on to the shell, which shows them in the error box.
#include <cstdint>
#include <memory>
#include <string>

#include "capture/MainWindowState.h"
#include "capture/WindowAreaCapture.h"
#include "capture/sequence/CaptureSequencer.h"
#include "capture/targeting/PointerTracker.h"
#include "imaging/TBitmap.h"
#include "imaging/TRect.h"
#include "pages/VireoFormView.h"
#include "platform/Platform.h"

namespace snaplark {

class TFormCaptureAdapter;

class TVireoFormLogic {
 public:
  // Sets the constructor's fields: FTargetWindow null, FSaveFormat 1,
  // FFileCounter 0, FHaveCapture false, FFirstShow true, in this order. The
  // view's timers must exist already; the view must outlive the logic.
  TVireoFormLogic(Platform& platform, IVireoFormView& view);
  ~TVireoFormLogic();
  TVireoFormLogic(const TVireoFormLogic&) = delete;
  TVireoFormLogic& operator=(const TVireoFormLogic&) = delete;

  // The state record, the preview's picture (the last capture), the folder
  // the save dialog opens in, and which hot keys FormCreate could register
  // (false: another program holds the key).
  TMainWindowState& State() { return state_; }
  const TMainWindowState& State() const { return state_; }
  TBitmap& PreviewBitmap() { return previewBitmap_; }
  const TBitmap& PreviewBitmap() const { return previewBitmap_; }
  const std::string& SavePictureDialogInitialDir() const { return savePictureDialogInitialDir_; }
  bool HoldsPauseKey() const { return holdsPause_; }
  bool HoldsPrintScreenKey() const { return holdsPrintScreen_; }

  // Start-up: settings file, window list, About page, folder field and tree,
  // capture defaults, hot keys 51657 (Pause/Break) and 51658 (Print Screen).
  void FormCreate();
  // Shutdown: hot keys released, the folder field written to the settings file.
  void FormDestroy();

  // Page shows: each settles Timer1, Timer2 and Timer5, then its page's work.
  void ProcessPageShow();
  void SettingsPageShow();
  void CapturePageShow();
  void AboutPageShow();

  // Timer ticks.
  void Timer1Timer();  // the window list
  void Timer2Timer();  // the live display of the chosen window's place and size
  void Timer3Timer();  // the delayed pointer capture
  void Timer4Timer();  // the pointer tracking
  void Timer5Timer();  // the one switch from About to Windows Control

  // A hot-key press, by id (the word parameter of WM_HOTKEY).
  void WMHotKey(int hotKeyId);

  // --- Windows Control page.
  void RefreshWindowList();
  void ProcessListClick();
  void LabeledEdit1Enter();  // entering any of the four placement fields
  void LabeledEdit3Change();
  void LabeledEdit4Change();
  void Button3Click();  // Reposition and Resize

  // --- Save Settings page.
  void FileFormatChange();
  void AutoSaveClick();
  void DirectoryNameExit();
  // A key released in the folder field; Enter (or Return) selects the folder.
  void DirectoryNameKeyUp(bool enterKey);
  void DirectoryTree1Change();
  // The save dialog, then the save under the chosen name.
  void SaveButtonClick();
  // The next automatic file name; advances FFileCounter.
  std::string MakeAutoFileName();

  // --- Capture Control page.
  void DesktopButtonClick();
  void CaptureCurrentButtonClick();
  void GrabWindowButtonClick();
  void GrabRegionButtonClick();
  void GrabObjectClick();
  void RadioButton1Click();  // "Timer"
  void RadioButton2Click();  // "Hot Key"
  void LabeledEdit5Change();

  // --- The capture routines: copy into the preview, record the position.
  void CaptureWindow(WindowId window);
  void CaptureWindowArea(WindowId window, const TRect& rect);
  // Saves the preview under the next automatic name.
  void AutoSave();

 private:
  // Writes a number into a field; an unchanged text is left alone, so it
  // raises no change.
  void ShowNumber(TNumberField field, std::int32_t value);
  // The minimum of the size fields: anything below 3 becomes 3.
  void KeepMinimumSize(TNumberField field);
  // FAutoSave from its box; Multiple and Information follow it.
  void ReadAutoSave();
  // After a save under `fileName`: a GIF save changed the preview's colours.
  void AfterSave(const std::string& fileName, bool partOfRepeat);

  Platform& platform_;
  IVireoFormView& view_;
  TMainWindowState state_;
  TBitmap previewBitmap_;
  WindowAreaCapture capture_;
  std::string savePictureDialogInitialDir_;
  bool holdsPause_ = false;
  bool holdsPrintScreen_ = false;
  std::unique_ptr<TFormCaptureAdapter> captureAdapter_;
  std::unique_ptr<TPointerTracker> pointerTracker_;
  std::unique_ptr<TCaptureSequencer> captureSequencer_;
};

}  // namespace snaplark
