/*
 * Turns design pixels into screen pixels and fonts for one screen density.
 */
#include "win32/FormScale.h"

#include <cmath>
#include <cwchar>

#include "win32/FormLayout.h"

namespace snaplark::win32 {

// Rounds to the nearest pixel: 75 at 96 dpi gives 60, or 69 with a growth of 1.15.
int FormScale::operator()(int designPixels) const {
  return static_cast<int>(std::lround(designPixels * growth_ * dpi_ / kFormGeometry.designDpi));
}

int FormScale::DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? ::GetDpiForWindow(window) : ::GetDpiForSystem();
  return dpi != 0 ? static_cast<int>(dpi) : 96;
}

HFONT FormScale::CreateFormFont(int designHeight, const wchar_t* face) const {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE)
    font = metrics.lfMessageFont;
  else
    std::wcscpy(font.lfFaceName, L"MS Shell Dlg");
  if (face != nullptr) {
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  // A negative height asks for character height without internal leading; 13 at 96 dpi gives -10.
  // Growth is left out on purpose, or captions would never gain room.
  font.lfHeight = -::MulDiv(designHeight, dpi_, kFormGeometry.designDpi);
  font.lfWidth = 0;
  return ::CreateFontIndirectW(&font);
}

}  // namespace snaplark::win32
