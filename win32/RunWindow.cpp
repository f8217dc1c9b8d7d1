// The window's entry on Windows: the application title, the main window,
// the message loop and the error box for whatever escapes them. snaplark.exe
// reaches it through the window module's lookup function, linked in.
#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "pages/WindowModuleInterface.h"
#include "platform/SettingsPath.h"
#include "win32/ErrorBoxWin32.h"
#include "win32/TVireoForm1.h"

namespace snaplark::win32 {

namespace {

int RunMessageLoop(TVireoForm1& form) {
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    // The platform's hot keys arrive on a window of their own.
    if (message.message == WM_HOTKEY) {
      form.Dispatch(message.message, message.wParam);
      continue;
    }
    form.PreTranslate(message);
    // Tab, Shift+Tab and the arrow keys move between the controls of the page.
    if (::IsDialogMessageW(form.Handle(), &message) != FALSE) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}

int RunWin32Window(int argc, char** argv) {
  try {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    const std::unique_ptr<Platform> platform = CreatePlatform();
    TVireoForm1 form(*platform, SettingsPath(argc > 0 ? argv[0] : nullptr));
    form.FormCreate();
    ::ShowWindow(form.Handle(), SW_SHOW);
    ::UpdateWindow(form.Handle());
    return RunMessageLoop(form);
  } catch (...) {
    ShowCurrentException(nullptr);
    return 0;
  }
}

}  // namespace

}  // namespace snaplark::win32

// The window module's lookup: the window and no picture reader of its own
// (snaplark.exe reads pictures through the Windows Imaging Component).
extern "C" const snaplark::WindowModuleInterface* snaplark_window_module() noexcept {
  static const snaplark::WindowModuleInterface entries{&snaplark::win32::RunWin32Window, nullptr};
  return &entries;
}
