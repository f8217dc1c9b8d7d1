#pragma once
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "app/ErrorBox.h"
#include "app/ui/TVireoControls.h"
#include "capture/MainWindowState.h"
#include "capture/WindowAreaCapture.h"
#include "capture/sequence/CaptureTexts.h"
#include "app/FormCaptureAdapter.h"
#include "capture/sequence/CaptureSequencer.h"
#include "capture/targeting/PointerTracker.h"
#include "imaging/TBitmap.h"
#include "imaging/TRect.h"
#include "pages/Version.h"
#include "platform/Platform.h"

class QMenu;
class QSocketNotifier;

namespace snaplark {

class DesktopNotifier;
class TTimer;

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
// The main window. Its state record (TMainWindowState) is a part of it, handed
// by reference to the capture code.
class TVireoForm1 : public QWidget, public TVireoControls, private TMainWindowState {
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
  TBitmap& PreviewBitmap() { return previewBitmap_; }

  // The state record.
  TMainWindowState& State() { return *this; }
  const TMainWindowState& State() const { return *this; }

  // What the capture sequencing asks of the window (TFormCaptureAdapter).
  void CaptureWindow(WindowId window);
  void CaptureWindowArea(WindowId window, TRect rect);
  // Shows the preview's picture at its size.
  void ShowPreview();
  // Shows or hides the main window, and lets the change reach the screen.
  void SetMainWindowVisible(bool visible);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // A slot that runs one handler and shows its error in the error box where
  // the signal reaches the form, so no exception unwinds through Qt's code.
  auto Guarded(void (TVireoForm1::*handler)()) {
    return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
  }

  friend struct TVireoForm1Probe;  // tests read the state record

  void RefreshWindowList();
  // The window's stored position on the primary monitor, moved inside its
  // available area when it does not fit there (app/WindowPlacement.cpp); once
  // more after the first show, when the window manager's frame is known.
  void PlaceOnPrimaryMonitor();
  bool placedWithFrame_ = false;
  // Connects the Windows Control page's controls to their handlers.
  void ConnectWindowsControl();
  void WMHotKey(TMessage& message);
  // Takes the presses the desktop has delivered and queues their dispatch.
  void ReadHotKeyPresses();
  void DispatchHotKeyPresses();

  Platform& platform_;
  std::string settingsPath_;
  TBitmap previewBitmap_;
  WindowAreaCapture capture_;
  QSocketNotifier* hotKeyNotifier_ = nullptr;
  bool holdsPause_ = false;
  bool holdsPrintScreen_ = false;
  std::deque<int> pendingHotKeys_;
  bool hotKeyDispatchPosted_ = false;
  QObject* visiblePage_ = nullptr;  // the page whose show handler ran last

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

  // Beyond the pages' own controls (app/PreviewActions.cpp): the capture to
  // the clipboard (Ctrl+C, the preview's menu), and the notice of a file
  // written (one notice replaced in place during a repeat).
  void CopyCapture();
  void FileWritten(const std::string& fileName, bool partOfRepeat);
  QMenu* PreviewMenu() const { return previewMenu_; }

 private:
  void ConnectSaveSettingsHandlers();
  void ConnectCaptureControlHandlers();
  void ConnectPreviewActions();
  bool HasPictureToCopy() const;
  DesktopNotifier* notifier_ = nullptr;
  QMenu* previewMenu_ = nullptr;
  // Tells the capture sequencing which hot keys FormCreate could register.
  void TellHeldHotKeys();
  std::unique_ptr<TFormCaptureAdapter> captureAdapter_;
  std::unique_ptr<TPointerTracker> pointerTracker_;
  std::unique_ptr<TCaptureSequencer> captureSequencer_;
};

}  // namespace snaplark
