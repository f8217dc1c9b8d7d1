#pragma once
// The layout's pixels are stored for 120 pixels per inch; on a screen of
// another density every position, size and font height is multiplied by
// dpi / 120, as the class library scaled a stored form. Positions and sizes
// may grow further (`growth`) where the system's font is wider than the one
// the layout was drawn for, so every caption fits; fonts never do.
#include <windows.h>

namespace snaplark::win32 {

class FormScale {
 public:
  explicit FormScale(int dpi = 96, double growth = 1.0) : dpi_(dpi), growth_(growth) {}
  int Dpi() const { return dpi_; }
  double Growth() const { return growth_; }
  // The same density with the layout grown `by` times more.
  FormScale Grown(double by) const { return FormScale(dpi_, growth_ * by); }
  // A stored position or size on the screen.
  int operator()(int designPixels) const;

  // The screen density a window is shown at (the system's before it exists).
  static int DpiOf(HWND window);

  // The system's message font face at a character height given in design
  // pixels; `face` replaces the face when given.
  HFONT CreateFormFont(int designHeight, const wchar_t* face = nullptr) const;

 private:
  int dpi_;
  double growth_;
};

}  // namespace snaplark::win32
