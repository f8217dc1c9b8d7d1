#pragma once
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "app/ErrorBox.h"
#include "app/ui/TVireoControls.h"
#include "capture/WindowAreaCapture.h"
#include "capture/sequence/CaptureTexts.h"
#include "app/FormCaptureAdapter.h"
#include "capture/sequence/CaptureSequencer.h"
#include "capture/targeting/PointerTracker.h"
#include "imaging/TBitmap.h"
#include "imaging/TRect.h"
#include "platform/Platform.h"

class QSocketNotifier;

namespace snaplark {

class TTimer;

// The version shown on the About page.
inline constexpr const char* VersionText = "20030512a";

// The message number of a hot-key press.
inline constexpr std::uint32_t WM_HOTKEY = 786;

// A message for the window's dispatcher.
struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// The main window: state record, controls, timers, hot keys and the handlers
// that hand the work to the capture, saving and platform code.
class TVireoForm1 : public QWidget, public TVireoControls {
 public:
  // Builds every control at its place with its initial value, then sets the
  // constructor's fields. `settingsPath` is the settings file read at start-up
  // and written at shutdown.
  TVireoForm1(Platform& platform, std::string settingsPath);
  ~TVireoForm1() override;

  void FormCreate();
  void FormDestroy();

  // Routes WM_HOTKEY to WMHotKey; every other message is left alone.
  void Dispatch(TMessage& message);

  // Page shows and resizes.
  void ProcessPageShow();
  void SettingsPageShow();
  void CapturePageShow();
  void AboutPageShow();
  void AboutPageResize();
  void CapturePageResize() {}

  // Timer ticks.
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void Timer4Timer();
  void Timer5Timer();

  void DesktopButtonClick();

  // Windows Control page: the window list and the placement fields
  // (app/WindowsControlHandlers.cpp).
  void ProcessListClick();
  void LabeledEdit1Enter();
  void LabeledEdit3Change();
  void LabeledEdit4Change();
  void Button3Click();

  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* Timer3 = nullptr;
  TTimer* Timer4 = nullptr;
  TTimer* Timer5 = nullptr;

  // The folder the save dialog opens in.
  QString SavePictureDialogInitialDir;

  // The hot keys this window holds (false: another program has the key).
  bool HoldsPauseKey() const { return holdsPause_; }
  bool HoldsPrintScreenKey() const { return holdsPrintScreen_; }

  // The preview's picture: the last capture.
  const TBitmap& PreviewBitmap() const { return previewBitmap_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // A slot that runs one handler and shows its error in the error box where
  // the signal reaches the form, so no exception unwinds through Qt's code.
  auto Guarded(void (TVireoForm1::*handler)()) {
    return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
  }

  friend struct TVireoForm1Probe;  // tests read the state record

  void RefreshWindowList();
  // Connects the Windows Control page's controls to their handlers.
  void ConnectWindowsControl();
  void WMHotKey(TMessage& message);
  void CaptureWindow(WindowId window);
  void CaptureWindowArea(WindowId window, TRect rect);
  void ShowPreview();
  // Takes the presses the desktop has delivered and queues their dispatch.
  void ReadHotKeyPresses();
  void DispatchHotKeyPresses();
  void SetMainWindowVisible(bool visible);

  // The main-window state record.
  std::uint8_t FSaveFormat = 0;
  WindowId FTargetWindow = kNoWindow;
  bool FAutoSave = false;
  std::int32_t FFileCounter = 0;
  std::int32_t FCaptureLeft = 0;
  std::int32_t FCaptureTop = 0;
  std::uint8_t FCaptureMode = 0;
  bool FHotKeyMode = false;
  bool FHaveCapture = false;
  bool FFirstShow = false;
  WindowId FHighlightWindow = kNoWindow;
  TRect FHighlightRect{};

  Platform& platform_;
  std::string settingsPath_;
  TBitmap previewBitmap_;
  WindowAreaCapture capture_;
  QSocketNotifier* hotKeyNotifier_ = nullptr;
  bool holdsPause_ = false;
  bool holdsPrintScreen_ = false;
  std::deque<int> pendingHotKeys_;
  bool hotKeyDispatchPosted_ = false;

  // --- Save Settings and Capture Control pages -------------------------------
  // (app/SaveSettingsHandlers.cpp, app/CaptureControlHandlers.cpp)
 public:
  void FileFormatChange();
  void SettingsPageResize();
  void AutoSaveClick();
  void DirectoryNameExit();
  void DirectoryNameKeyUp(int key);
  void DirectoryTree1Change();
  void SaveButtonClick();
  void CaptureCurrentButtonClick();
  void GrabWindowButtonClick();
  void GrabRegionButtonClick();
  void GrabObjectClick();
  void RadioButton1Click();
  void RadioButton2Click();
  void LabeledEdit5Change();
  // The next automatic file name; advances FFileCounter.
  std::string MakeAutoFileName();

 private:
  friend class TFormCaptureAdapter;
  void ConnectSaveSettingsHandlers();
  void ConnectCaptureControlHandlers();
  // Tells the capture sequencing which hot keys FormCreate could register.
  void TellHeldHotKeys();
  std::unique_ptr<TFormCaptureAdapter> captureAdapter_;
  std::unique_ptr<TPointerTracker> pointerTracker_;
  std::unique_ptr<TCaptureSequencer> captureSequencer_;
};

}  // namespace snaplark
