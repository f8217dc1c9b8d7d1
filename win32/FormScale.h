#pragma once
// The layout's pixels are stored for 120 pixels per inch; on a screen of
// another density every position, size and font height is multiplied by
// dpi / 120, as the class library scaled a stored form.
#include <windows.h>

namespace snaplark::win32 {

class FormScale {
 public:
  explicit FormScale(int dpi = 96) : dpi_(dpi) {}
  int Dpi() const { return dpi_; }
  int operator()(int designPixels) const;

  // The screen density a window is shown at (the system's before it exists).
  static int DpiOf(HWND window);

  // The system's message font face at a character height given in design
  // pixels; `face` replaces the face when given.
  HFONT CreateFormFont(int designHeight, const wchar_t* face = nullptr) const;

 private:
  int dpi_;
};

}  // namespace snaplark::win32
