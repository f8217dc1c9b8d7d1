#pragma once
// The preview (ScrollBox1 with PreviewImage): a child window with scroll
// bars that shows the last capture one picture pixel on one screen pixel,
// on the money-green background.
#include <windows.h>

#include "imaging/TBitmap.h"

namespace snaplark::win32 {

class PreviewArea {
 public:
  static constexpr COLORREF kBackground = RGB(192, 220, 192);  // clMoneyGreen

  // Makes the window as a child of `parent`.
  HWND Create(HWND parent, int id);
  // The picture shown (none until set).
  void SetPicture(const TBitmap* picture) { picture_ = picture; }
  HWND Handle() const { return window_; }
  // The picture changed: new scroll ranges, repaint.
  void PictureChanged();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void UpdateScrollBars();
  void Scroll(int bar, WPARAM request);

  HWND window_ = nullptr;
  const TBitmap* picture_ = nullptr;
  int scrollX_ = 0, scrollY_ = 0;
};

}  // namespace snaplark::win32
