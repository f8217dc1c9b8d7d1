#pragma once
// The main window on Windows: native common controls built from the stored
// layout, a view (IVireoFormView) over them for the page logic, and the
// wiring of their messages, the five timers and the hot keys to the logic's
// handlers.
#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "pages/VireoFormLogic.h"
#include "pages/VireoFormView.h"
#include "pages/VireoTimers.h"
#include "platform/Platform.h"
#include "win32/FolderTree.h"
#include "win32/FormLayout.h"
#include "win32/FormScale.h"
#include "win32/MessageTimer.h"
#include "win32/NumericEdit.h"
#include "win32/PreviewArea.h"

namespace snaplark::win32 {

inline constexpr UINT_PTR kTimer1 = 1, kTimer2 = 2, kTimer3 = 3, kTimer4 = 4, kTimer5 = 5;

class TVireoForm1 : private IVireoFormView {
 public:
  // Builds the window and every control of the stored layout, then the page
  // logic (which sets the constructor's fields). The window is not shown yet.
  TVireoForm1(Platform& platform, std::string settingsPath);
  ~TVireoForm1() override;
  TVireoForm1(const TVireoForm1&) = delete;
  TVireoForm1& operator=(const TVireoForm1&) = delete;

  HWND Handle() const { return window_; }
  void FormCreate();
  // WM_HOTKEY (wherever the platform's hot keys deliver it): WMHotKey.
  void Dispatch(UINT message, WPARAM wParam);
  // Messages of the message loop meant for one control (DirectoryName's key
  // releases, which the edit itself does not report).
  void PreTranslate(const MSG& message);

 private:
  // --- building (win32/FormBuilder.cpp) ---
  void CreateMainWindow();
  void CreatePages();
  void CreateControl(const ControlLayout& layout);
  // The control's scaled size and font.
  void SizeControl(const ControlLayout& layout);
  // WM_DPICHANGED: everything at the new density.
  void ChangeDensity(int dpi, const RECT& suggested);
  // Fonts and every control's size at `scale`.
  void ApplyScale(const FormScale& scale);
  // Grows the layout until every caption fits (the system's font may be
  // wider than the one the layout was drawn with).
  void FitCaptions();
  // The stored position, moved inside the primary monitor's work area when
  // the window does not fit there.
  void PlaceOnPrimaryMonitor();
  HWND Control(int id) const;
  void LayOutPages();
  RECT PageRect() const;
  void LayOutPage(PageId page);
  void PaintAboutPage(HWND page);

  // --- messages (win32/TVireoForm1.cpp) ---
  static LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMain(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandlePage(PageId page, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id, int code);
  void Notify(const NMHDR& header);
  void TimerTick(UINT_PTR id);
  // The page becomes the visible one and its show handler runs.
  void ShowPage(PageId page);
  template <typename Action>
  void Guarded(Action&& action);

  // --- IVireoFormView (win32/Win32FormView.cpp) ---
  ITimer& Timer1() override { return Timer1_; }
  ITimer& Timer2() override { return Timer2_; }
  ITimer& Timer3() override { return Timer3_; }
  ITimer& Timer4() override { return Timer4_; }
  ITimer& Timer5() override { return Timer5_; }
  void SetActivePage(TVireoPage page) override;
  void SetMainWindowVisible(bool visible) override;
  WindowId OwnWindow() override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;
  void AboutPageResize() override;
  void SettingsPageResize() override;
  void SetWindowListItems(const std::vector<WindowListItem>& items, std::optional<std::size_t> selected) override;
  std::optional<WindowId> SelectedListWindow() override;
  std::string NumberFieldText(TNumberField field) override;
  void SetNumberFieldText(TNumberField field, const std::string& text) override;
  void SetNumberFieldEnabled(TNumberField field, bool enabled) override;
  bool Checked(TCheckBoxControl box) override;
  void SetChecked(TCheckBoxControl box, bool checked) override;
  void SetCheckBoxEnabled(TCheckBoxControl box, bool enabled) override;
  std::optional<std::string> FileFormatItem() override;
  std::string PrefixText() override;
  std::string DirectoryNameText() override;
  void SetDirectoryNameText(const std::string& text) override;
  void SetFolderTreeSelection(const std::string& path) override;
  std::string FolderTreeSelection() override;
  void CheckTimerTrigger() override;
  void SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) override;
  void SetSaveButtonEnabled(bool enabled) override;
  void PreviewChanged() override;
  std::optional<std::string> ExecuteSaveDialog(const std::string& initialDir, const std::string& filter) override;
  std::string SettingsFilePath() override { return settingsPath_; }
  void FileWritten(const std::string&, bool) override {}
  NumericEdit& Field(TNumberField field);
  HWND CheckBox(TCheckBoxControl box) const;

  Platform& platform_;
  std::string settingsPath_;
  FormScale scale_;
  HWND window_ = nullptr;
  HWND pageControl_ = nullptr;
  std::array<HWND, kPageCount> pages_{};
  std::map<int, HWND> controls_;
  HFONT font_ = nullptr;
  HFONT titleFont_ = nullptr;
  HWND toolTips_ = nullptr;
  int activePage_ = -1;

  NumericEdit LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5;
  FolderTree DirectoryTree1;
  PreviewArea ScrollBox1;

  MessageTimer Timer1_{kTimer1, kTimer1Setting.interval, kTimer1Setting.enabled};
  MessageTimer Timer2_{kTimer2, kTimer2Setting.interval, kTimer2Setting.enabled};
  MessageTimer Timer3_{kTimer3, kTimer3Setting.interval, kTimer3Setting.enabled};
  MessageTimer Timer4_{kTimer4, kTimer4Setting.interval, kTimer4Setting.enabled};
  MessageTimer Timer5_{kTimer5, kTimer5Setting.interval, kTimer5Setting.enabled};

  std::unique_ptr<TVireoFormLogic> logic_;
};

}  // namespace snaplark::win32
