// The Capture Control page: what the capture sequencing asks of the window,
// the Desktop button and the preview.
#include <windows.h>

#include <commctrl.h>

#include "capture/DesktopCapture.h"
#include "imaging/win32/WideText.h"
#include "saving/SaveFormats.h"
#include "saving/SaveGraphic.h"
#include "win32/TVireoForm1.h"

namespace snaplark::win32 {

// The capture code gets the hiding and showing of this window as a callback, so it can clear the
// window out of the picture without knowing the form.
void TVireoForm1::DesktopButtonClick() {
  snaplark::DesktopButtonClick(FCaptureMode, capture_, platform_.Windows(), platform_.System(),
                               [this](bool visible) { SetMainWindowVisible(visible); });
}

void TVireoForm1::SetMainWindowVisible(bool visible) {
  // Showing also raises the window to the top without moving or resizing it, and has it repainted
  // at once.
  if (visible) {
    ::ShowWindow(window_, SW_SHOW);
    ::SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::UpdateWindow(window_);
  } else {
    ::ShowWindow(window_, SW_HIDE);
  }
  // The change reaches the screen before any wait that follows.
  platform_.System().Flush();
}

void TVireoForm1::PreviewChanged() { ScrollBox1.PictureChanged(); }

WindowId TVireoForm1::OwnWindow() { return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window_)); }

// BM_SETCHECK only changes the mark. It sends the parent no click notification, so no click
// handler runs because of this call.
void TVireoForm1::SetMultipleChecked(bool checked) {
  ::SendMessageW(Control(idMultiple), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TVireoForm1::SetDelayEnabled(bool enabled) { ::EnableWindow(LabeledEdit5.Handle(), enabled); }

void TVireoForm1::SetSaveButtonEnabled(bool enabled) { ::EnableWindow(Control(idSaveButton), enabled); }

void TVireoForm1::SetHotKeyTriggerAvailable(bool available, const std::string& toolTip) {
  HWND radio = Control(idRadioButton2);
  ::EnableWindow(radio, available);
  // The reason shows as a tool tip over the disabled choice.
  static HWND tips = nullptr;
  // The tool tip window is made the first time the choice is unavailable and is then kept. While
  // that has not happened there is no tip to remove, and the function returns below.
  if (tips == nullptr && !available) {
    tips = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  if (tips == nullptr) return;
  hotKeyToolTip_ = toolTip;
  std::wstring text = WideFromUtf8(toolTip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = pages_[static_cast<std::size_t>(PageId::Capture)];
  // `hwnd` and `uId` together identify the tool, so the delete message finds the one added by an
  // earlier call. It comes before the add so that a new reason replaces the old one; when the
  // choice is available, the tip is just removed.
  tool.uId = reinterpret_cast<UINT_PTR>(radio);
  tool.lpszText = text.data();
  ::SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!available && !text.empty()) ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TVireoForm1::ShowMessageBox(const std::string& text, const std::string& caption) {
  // A box owned by a hidden window would be hidden with it, so during a capture the box gets no
  // owner.
  HWND owner = ::IsWindowVisible(window_) != FALSE ? window_ : nullptr;
  ::MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK);
}

// Only switches the timers off. Whether they were running is not recorded here, so nothing in this
// method allows them to be resumed.
void TVireoForm1::StopOtherPageTimers() {
  Timer1.SetEnabled(false);
  Timer2.SetEnabled(false);
  Timer5.SetEnabled(false);
}

void TVireoForm1::AutoSave() {
  const std::string fileName = MakeAutoFileName();
  SaveGraphic(previewBitmap_, fileName, FSaveFormat);
  // A GIF save reduced the preview's colours: show what was written.
  if (FSaveFormat == kSaveFormatGif) PreviewChanged();
}

}  // namespace snaplark::win32
