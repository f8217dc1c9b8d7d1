#pragma once
#include <QWidget>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "app/ErrorBox.h"
#include "app/ui/TVireoControls.h"
#include "capture/MainWindowState.h"
#include "imaging/TBitmap.h"
#include "pages/VireoFormLogic.h"
#include "platform/Platform.h"

class QMenu;
class QSocketNotifier;

namespace snaplark {

class DesktopNotifier;
class TQtFormView;
class TTimer;

// The name of the objects that hand a control's events to the form.
inline constexpr const char* kEventHookName = "EventHook";

// The message number of a hot-key press.
inline constexpr std::uint32_t WM_HOTKEY = 786;

// A message for the window's dispatcher.
struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// The main window in Qt: its controls, timers and hot-key reading, drawing
// and layout, and the wiring of every event to the page logic
// (TVireoFormLogic), which holds the state record and the pages' rules.
class TVireoForm1 : public QWidget, public TVireoControls {
 public:
  // Builds every control at its place with its initial value, then the page
  // logic, which sets the constructor's fields. `settingsPath` is the
  // settings file read at start-up and written at shutdown.
  TVireoForm1(Platform& platform, std::string settingsPath);
  ~TVireoForm1() override;

  // The page logic's start-up and shutdown, and the reading of hot-key presses.
  void FormCreate();
  void FormDestroy();

  // Routes WM_HOTKEY to the logic's WMHotKey; every other message is left alone.
  void Dispatch(TMessage& message);

  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* Timer3 = nullptr;
  TTimer* Timer4 = nullptr;
  TTimer* Timer5 = nullptr;

  // The page logic, and what the tests and the extras read of it.
  TVireoFormLogic& Logic() { return *logic_; }
  const TVireoFormLogic& Logic() const { return *logic_; }
  TMainWindowState& State() { return logic_->State(); }
  const TMainWindowState& State() const { return logic_->State(); }
  const TBitmap& PreviewBitmap() const { return logic_->PreviewBitmap(); }
  TBitmap& PreviewBitmap() { return logic_->PreviewBitmap(); }
  bool HoldsPauseKey() const { return logic_->HoldsPauseKey(); }
  bool HoldsPrintScreenKey() const { return logic_->HoldsPrintScreenKey(); }
  const std::string& SettingsPath() const { return settingsPath_; }

  // Shows the preview's picture at its size.
  void ShowPreview();
  // Shows or hides the main window, and lets the change reach the screen.
  void SetMainWindowVisible(bool visible);
  // Layout that follows a page's size.
  void AboutPageResize();
  void SettingsPageResize();

  // Beyond the pages' own controls (app/PreviewActions.cpp): the capture to
  // the clipboard (Ctrl+C, the preview's menu), and the notice of a file
  // written (one notice replaced in place during a repeat).
  void CopyCapture();
  void FileWritten(const std::string& fileName, bool partOfRepeat);
  QMenu* PreviewMenu() const { return previewMenu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // A slot that runs one of the logic's handlers and shows its error in the
  // error box where the signal reaches the form, so no exception unwinds
  // through Qt's code.
  auto Guarded(void (TVireoFormLogic::*handler)()) {
    return [this, handler] { RunGuarded([this, handler] { (logic_.get()->*handler)(); }); };
  }
  auto Guarded(void (TVireoForm1::*handler)()) {
    return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
  }

  // The window's stored position on the primary monitor, moved inside its
  // available area when it does not fit there (app/WindowPlacement.cpp); once
  // more after the first show, when the window manager's frame is known.
  void PlaceOnPrimaryMonitor();
  bool placedWithFrame_ = false;
  // Connects the pages' controls to the logic's handlers (app/FormWiring.cpp).
  void ConnectWindowsControl();
  void ConnectSaveSettings();
  void ConnectCaptureControl();
  void ConnectPreviewActions();
  // Takes the presses the desktop has delivered and queues their dispatch.
  void ReadHotKeyPresses();
  void DispatchHotKeyPresses();
  bool HasPictureToCopy() const;

  Platform& platform_;
  std::string settingsPath_;
  std::unique_ptr<TQtFormView> view_;
  std::unique_ptr<TVireoFormLogic> logic_;
  QSocketNotifier* hotKeyNotifier_ = nullptr;
  std::deque<int> pendingHotKeys_;
  bool hotKeyDispatchPosted_ = false;
  QObject* visiblePage_ = nullptr;  // the page whose show handler ran last
  DesktopNotifier* notifier_ = nullptr;
  QMenu* previewMenu_ = nullptr;
};

}  // namespace snaplark
