#include "win32/ErrorBoxWin32.h"

#include "imaging/win32/WideText.h"
#include "pages/ErrorText.h"

namespace snaplark::win32 {

void ShowErrorBox(HWND owner, const std::string& message) {
  // A hidden owner (during a capture) would hide the box with it.
  if (owner != nullptr && ::IsWindowVisible(owner) == FALSE) owner = nullptr;
  const std::wstring text = WideFromUtf8(ErrorBoxText(message));
  ::MessageBoxW(owner, text.c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
}

void ShowCurrentException(HWND owner) { ShowErrorBox(owner, CurrentExceptionMessage()); }

}  // namespace snaplark::win32
