#pragma once
#include <windows.h>
// IWindows names its method GetWindowText; the backend calls GetWindowTextW.
#undef GetWindowText

#include <cstdint>

#include "platform/WindowId.h"

namespace snaplark::win32 {

// A window handle and its id: Windows keeps handles to 32 significant bits
// (sign-extended on 64-bit Windows), so they fit WindowId both ways.
inline HWND ToHwnd(WindowId id) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(id)));
}
inline WindowId ToWindowId(HWND window) {
  return static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window));
}

}  // namespace snaplark::win32
