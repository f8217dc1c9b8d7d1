#pragma once
// The main window on Windows: native common controls built from the stored
// layout, wired to the same page logic as the Qt window. The window owns the
// state record, the controls, the five timers and the two hot keys.
#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "capture/MainWindowState.h"
#include "capture/WindowAreaCapture.h"
#include "capture/sequence/CaptureSequencer.h"
#include "capture/sequence/ICaptureSteps.h"
#include "capture/sequence/ICaptureView.h"
#include "capture/targeting/PointerTracker.h"
#include "imaging/TBitmap.h"
#include "platform/Platform.h"
#include "win32/FolderTree.h"
#include "win32/FormLayout.h"
#include "win32/FormScale.h"
#include "win32/MessageTimer.h"
#include "win32/NumericEdit.h"
#include "win32/PreviewArea.h"

namespace snaplark::win32 {

inline constexpr UINT_PTR kTimer1 = 1, kTimer2 = 2, kTimer3 = 3, kTimer4 = 4, kTimer5 = 5;

class TVireoForm1 : private TMainWindowState, private ICaptureView, private ICaptureSteps {
 public:
  // Builds the window and every control of the stored layout, then sets the
  // constructor's fields. The window is not shown yet.
  TVireoForm1(Platform& platform, std::string settingsPath);
  ~TVireoForm1() override;
  TVireoForm1(const TVireoForm1&) = delete;
  TVireoForm1& operator=(const TVireoForm1&) = delete;

  HWND Handle() const { return window_; }
  void FormCreate();
  void FormDestroy();
  // WM_HOTKEY (wherever the platform's hot keys deliver it): WMHotKey.
  void Dispatch(UINT message, WPARAM wParam);
  // Messages of the message loop meant for one control (DirectoryName's
  // key releases); true when handled.
  bool PreTranslate(const MSG& message);

 private:
  // --- building (win32/FormBuilder.cpp) ---
  void CreateMainWindow();
  void CreatePages();
  void CreateControl(const ControlLayout& layout);
  HWND Control(int id) const;
  void LayOutPages();
  void LayOutPage(PageId page);
  RECT PageRect() const;

  // --- messages (win32/TVireoForm1.cpp) ---
  static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMain(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandlePage(PageId page, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  void Notify(const NMHDR& header);
  void TimerTick(UINT_PTR id);
  template <typename Action>
  void Guarded(Action&& action);

  // --- pages and timers ---
  void SetActivePage(PageId page);
  void ShowPage(PageId page);
  void ProcessPageShow();
  void SettingsPageShow();
  void CapturePageShow();
  void AboutPageShow();
  void AboutPageResize();
  void PaintAboutPage(HWND page);
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void Timer4Timer();
  void Timer5Timer();

  // --- Windows Control page (win32/WindowsControlHandlers.cpp) ---
  void RefreshWindowList();
  void ProcessListClick();
  void LabeledEdit1Enter();
  void LabeledEdit3Change();
  void LabeledEdit4Change();
  void Button3Click();

  // --- Save Settings page (win32/SaveSettingsHandlers.cpp) ---
  void FileFormatChange() override;
  std::string FileFormatText() const;
  void SettingsPageResize();
  void AutoSaveClick();
  void DirectoryNameExit();
  void DirectoryNameKeyUp(WPARAM key);
  void DirectoryTree1Change();
  void SaveButtonClick();
  std::string MakeAutoFileName();
  bool Checked(int id) const;

  // --- Capture Control page (win32/CaptureControlHandlers.cpp) ---
  void DesktopButtonClick();
  void WMHotKey(int id);
  void SetMainWindowVisible(bool visible);
  void PreviewChanged();
  // ICaptureView
  void HideMainWindow() override { SetMainWindowVisible(false); }
  void ShowMainWindow() override { SetMainWindowVisible(true); }
  WindowId OwnWindow() override;
  bool AutoSaveChecked() override { return Checked(idAutoSave); }
  bool MultipleChecked() override { return Checked(idMultiple); }
  void SetMultipleChecked(bool checked) override;
  std::int32_t DelayValue() override { return LabeledEdit5.Value(); }
  void SetDelayValue(std::int32_t seconds) override { LabeledEdit5.SetValue(seconds); }
  void SetDelayEnabled(bool enabled) override;
  void SetSaveButtonEnabled(bool enabled) override;
  void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;
  void StopOtherPageTimers() override;
  // ICaptureSteps
  void CaptureWindow(WindowId window) override { capture_.CaptureWindow(window); }
  void CaptureWindowArea(WindowId window, const TRect& rect) override { capture_.CaptureWindowArea(window, rect); }
  void AutoSave() override;

  Platform& platform_;
  std::string settingsPath_;
  FormScale scale_;
  HWND window_ = nullptr;
  HWND pageControl_ = nullptr;
  std::array<HWND, kPageCount> pages_{};
  std::map<int, HWND> controls_;
  HFONT font_ = nullptr;
  HFONT titleFont_ = nullptr;
  int activePage_ = -1;
  int shownPage_ = -1;  // the page whose show handler ran last

  NumericEdit LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5;
  FolderTree DirectoryTree1;
  PreviewArea ScrollBox1;
  std::wstring SavePictureDialogInitialDir;

  MessageTimer Timer1{kTimer1, 1000, true};
  MessageTimer Timer2{kTimer2, 1000, true};
  MessageTimer Timer3{kTimer3, 1000, false};
  MessageTimer Timer4{kTimer4, 100, false};
  MessageTimer Timer5{kTimer5, 5000, false};

  TBitmap previewBitmap_;
  WindowAreaCapture capture_;
  TPointerTracker pointerTracker_;
  TCaptureSequencer captureSequencer_;
  bool holdsPause_ = false;
  bool holdsPrintScreen_ = false;
  std::string hotKeyToolTip_;
};

}  // namespace snaplark::win32
