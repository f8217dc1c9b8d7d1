// The main window's messages: page changes, commands and notifications of
// the controls, timer ticks and the hot keys, each handed to its handler.
#include "win32/TVireoForm1.h"

#include <windows.h>

#include <commctrl.h>

#include "imaging/Exceptions.h"
#include "imaging/win32/WideText.h"
#include "pages/Version.h"
#include "win32/ErrorBoxWin32.h"

namespace snaplark::win32 {

// The windows come before the logic, which receives this form as its view. Messages sent by
// controls during construction find logic_ empty, and Command, Notify and TimerTick drop them. The
// preview gets the address of a bitmap reached through logic_, so it can be connected only after
// the logic exists.
TVireoForm1::TVireoForm1(Platform& platform, std::string settingsPath)
    : platform_(platform), settingsPath_(std::move(settingsPath)) {
  CreateMainWindow();
  CreatePages();
  FitCaptions();
  PlaceOnPrimaryMonitor();
  IVireoFormView& view = *this;
  logic_ = std::make_unique<TVireoFormLogic>(platform_, view);
  ScrollBox1.SetPicture(&logic_->PreviewBitmap());
  SetWindowTextTo(Control(idStaticText5), std::string(kVersionPrefix) + VersionText);
  AboutPageResize();
}

void TVireoForm1::FormCreate() { Guarded([this] { logic_->FormCreate(); }); }

// After a normal close window_ is already null and only the fonts are left to delete. Otherwise
// the stored pointers are cleared first, so the messages sent during destruction get default
// handling and do not reach a half-destroyed form. The fonts go last because controls may use them
// until their windows are gone.
TVireoForm1::~TVireoForm1() {
  if (window_ != nullptr) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    // The pages need this as well: PageWindowProc looks only at its own window's pointer, not at
    // window_.
    for (HWND page : pages_) ::SetWindowLongPtrW(page, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
  if (font_ != nullptr) ::DeleteObject(font_);
  if (titleFont_ != nullptr) ::DeleteObject(titleFont_);
}

// Takes the calls into the logic that may raise, and hands them to RunGuarded with the main
// window. The callers return a fixed message result, so a handler has no influence on it.
template <typename Action>
void TVireoForm1::Guarded(Action&& action) {
  RunGuarded(window_, std::forward<Action>(action));
}

LRESULT CALLBACK TVireoForm1::MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<TVireoForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // Clearing the handle here tells the destructor that the window is gone. The next line then
  // passes this last message to the default procedure.
  if (form != nullptr && message == WM_NCDESTROY) form->window_ = nullptr;  // the last message
  if (form == nullptr || form->window_ == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return form->HandleMain(message, wParam, lParam);
}

LRESULT CALLBACK TVireoForm1::PageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<TVireoForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // The property holds the page index plus one, because GetPropW returns zero when it is not set.
  // Page 0 is stored as 1, so it stays distinct from a window without the property, whose messages
  // get default handling.
  const auto index = reinterpret_cast<INT_PTR>(::GetPropW(window, L"SnaplarkPage"));
  if (form == nullptr || index == 0) return ::DefWindowProcW(window, message, wParam, lParam);
  return form->HandlePage(static_cast<PageId>(index - 1), window, message, wParam, lParam);
}

LRESULT TVireoForm1::HandleMain(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      LayOutPages();
      return 0;
    case WM_DPICHANGED:
      // The high word of wParam is the new DPI, and lParam points to the window rectangle the
      // system suggests for it.
      Guarded([&] { ChangeDensity(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); });
      return 0;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      // The limits are kept in unscaled units and converted at each request, so they follow a
      // change of density.
      limits->ptMinTrackSize.x = scale_(kFormGeometry.minWidth);
      limits->ptMinTrackSize.y = scale_(kFormGeometry.minHeight);
      return 0;
    }
    case WM_NOTIFY:
      Notify(*reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    case WM_TIMER:
      TimerTick(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_HOTKEY:
      Dispatch(message, wParam);
      return 0;
    // Closing leads to WM_DESTROY, which reaches this window before its children are destroyed.
    // FormDestroy therefore still finds the controls in place, and only afterwards does the quit
    // message end the loop.
    case WM_CLOSE:
      ::DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      Guarded([this] { logic_->FormDestroy(); });
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

LRESULT TVireoForm1::HandlePage(PageId page, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only a control puts its window handle in lParam; menu and accelerator commands leave it
      // zero and are ignored.
      if (lParam != 0) Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      Notify(*reinterpret_cast<const NMHDR*>(lParam));
      return 0;
    case WM_SIZE:
      Guarded([this, page] { LayOutPage(page); });
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Labels, check boxes and group boxes on the page's own face colour.
      ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
      ::SetTextColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNTEXT));
      // This brush belongs to the system and must not be deleted.
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_PAINT:
      if (page == PageId::About) {
        PaintAboutPage(window);
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// The id is settled before the code is compared, because codes overlap between kinds of control:
// LBN_SELCHANGE and CBN_SELCHANGE are both 1. Pairs not listed here are ignored.
void TVireoForm1::Command(int id, int code) {
  if (!logic_) return;  // a control's message while the window is being built
  TVireoFormLogic& logic = *logic_;
  Guarded([&] {
    switch (id) {
      case idProcessList:
        if (code == LBN_SELCHANGE) logic.ProcessListClick();
        break;
      case idLabeledEdit1:
      case idLabeledEdit2:
      case idLabeledEdit3:
      case idLabeledEdit4:
        // The four edits share one focus handler, while only the third and fourth react to changed
        // text.
        if (code == EN_SETFOCUS) logic.LabeledEdit1Enter();
        if (code == EN_CHANGE && id == idLabeledEdit3) logic.LabeledEdit3Change();
        if (code == EN_CHANGE && id == idLabeledEdit4) logic.LabeledEdit4Change();
        break;
      case idButton1:
      case idButton2:
        if (code == BN_CLICKED) logic.Button3Click();
        break;
      case idFileFormat:
        if (code == CBN_SELCHANGE) logic.FileFormatChange();
        break;
      case idAutoSave:
        if (code == BN_CLICKED) logic.AutoSaveClick();
        break;
      case idDirectoryName:
        if (code == EN_KILLFOCUS) logic.DirectoryNameExit();
        break;
      case idCaptureCurrentButton:
        if (code == BN_CLICKED) logic.CaptureCurrentButtonClick();
        break;
      case idDesktopButton:
        if (code == BN_CLICKED) logic.DesktopButtonClick();
        break;
      case idSaveButton:
        if (code == BN_CLICKED) logic.SaveButtonClick();
        break;
      case idGrabWindowButton:
        if (code == BN_CLICKED) logic.GrabWindowButtonClick();
        break;
      case idGrabRegionButton:
        if (code == BN_CLICKED) logic.GrabRegionButtonClick();
        break;
      case idGrabObject:
        if (code == BN_CLICKED) logic.GrabObjectClick();
        break;
      case idRadioButton1:
        if (code == BN_CLICKED) logic.RadioButton1Click();
        break;
      case idRadioButton2:
        if (code == BN_CLICKED) logic.RadioButton2Click();
        break;
      case idLabeledEdit5:
        if (code == EN_CHANGE) logic.LabeledEdit5Change();
        break;
      default:
        break;
    }
  });
}

void TVireoForm1::Notify(const NMHDR& header) {
  if (!logic_) return;
  Guarded([&] {
    // TCN_SELCHANGE arrives after the tab has changed, so the control already reports the new
    // index. The tabs must stand in the order of PageId for the cast to hold.
    if (header.hwndFrom == pageControl_ && header.code == TCN_SELCHANGE) {
      ShowPage(static_cast<PageId>(::SendMessageW(pageControl_, TCM_GETCURSEL, 0, 0)));
    } else if (header.idFrom == idDirectoryTree1 && header.code == TVN_ITEMEXPANDINGW) {
      // The cast is valid because this notification's structure begins with the NMHDR. Both
      // callers of Notify answer 0, which lets the branch expand.
      DirectoryTree1.ItemExpanding(reinterpret_cast<const NMTREEVIEWW&>(header));
    } else if (header.idFrom == idDirectoryTree1 && header.code == TVN_SELCHANGEDW) {
      logic_->DirectoryTree1Change();
    }
  });
}

// The ids are those given to SetTimer. Since the timers have no callback, their ticks come through
// the message loop and run on the window's thread, between other messages.
void TVireoForm1::TimerTick(UINT_PTR id) {
  if (!logic_) return;
  TVireoFormLogic& logic = *logic_;
  Guarded([&] {
    switch (id) {
      case kTimer1: logic.Timer1Timer(); break;
      case kTimer2: logic.Timer2Timer(); break;
      case kTimer3: logic.Timer3Timer(); break;
      case kTimer4: logic.Timer4Timer(); break;
      case kTimer5: logic.Timer5Timer(); break;
      default: break;
    }
  });
}

// The message loop calls this for the hot keys it fetches, and HandleMain for one sent straight to
// the main window. wParam is the id under which the key was registered.
void TVireoForm1::Dispatch(UINT message, WPARAM wParam) {
  if (message == WM_HOTKEY) Guarded([&] { logic_->WMHotKey(static_cast<int>(wParam)); });
}

// Runs before IsDialogMessageW, which may consume keys. It only looks: the message continues on
// its way, and the logic learns whether the released key was Enter.
void TVireoForm1::PreTranslate(const MSG& message) {
  if (message.hwnd == Control(idDirectoryName) && message.message == WM_KEYUP)
    Guarded([&] { logic_->DirectoryNameKeyUp(message.wParam == VK_RETURN); });
}

// --- Pages ------------------------------------------------------------------

void TVireoForm1::SetActivePage(TVireoPage page) {
  ::SendMessageW(pageControl_, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so the page has to be switched here. One number serves
  // as tab index, TVireoPage and PageId, so their orders must agree.
  ShowPage(static_cast<PageId>(page));
}

// Both a click on a tab and SetActivePage end here. Asking for the page already shown does
// nothing, so its show handler does not run again.
void TVireoForm1::ShowPage(PageId page) {
  const int index = static_cast<int>(page);
  if (index == activePage_) return;
  // Set before the show handler runs, so a request for the same page from inside that handler
  // returns at once.
  activePage_ = index;
  for (int i = 0; i < kPageCount; ++i)
    ::ShowWindow(pages_[static_cast<std::size_t>(i)], i == index ? SW_SHOW : SW_HIDE);
  // The page is laid out before its show handler, which can then rely on the controls' current
  // sizes.
  LayOutPage(page);
  switch (page) {
    case PageId::Process: logic_->ProcessPageShow(); break;
    case PageId::Settings: logic_->SettingsPageShow(); break;
    case PageId::Capture: logic_->CapturePageShow(); break;
    case PageId::About: logic_->AboutPageShow(); break;
  }
}

}  // namespace snaplark::win32
