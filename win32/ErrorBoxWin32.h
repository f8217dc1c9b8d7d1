#pragma once
// The error box: the exception's message (a full stop added by the usual
// rule), caption "Snaplark", an error icon and one OK button.
#include <windows.h>

#include <string>

namespace snaplark::win32 {

inline constexpr const wchar_t* kApplicationTitle = L"Snaplark";

void ShowErrorBox(HWND owner, const std::string& message);

// For the exception in flight (inside a catch block); a thrown object that
// is not an exception shows an empty message.
void ShowCurrentException(HWND owner);

// Runs `action`; an exception escaping it is shown in the error box and the
// program goes on. Nothing unwinds through Windows' own code.
template <typename Action>
void RunGuarded(HWND owner, Action&& action) {
  try {
    action();
  } catch (...) {
    ShowCurrentException(owner);
  }
}

}  // namespace snaplark::win32
