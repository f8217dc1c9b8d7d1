/*
 * Inverts a 3-pixel frame just inside a rectangle given in window-DC coordinates, whose origin is
 * the window's top-left corner, title bar included, and flushes it at once.
 */
#include "platform/win32/Win32Highlight.h"

#include "platform/win32/WindowHandle.h"

namespace snaplark::win32 {

void Win32Highlight::DrawInvertedFrame(WindowId window, const TRect& rect) {
  const HWND handle = ToHwnd(window);
  const HDC dc = ::GetWindowDC(handle);
  if (dc == nullptr) return;
  const HPEN pen = ::CreatePen(PS_INSIDEFRAME, 3, RGB(0, 0, 0));
  const int oldRop = ::SetROP2(dc, R2_NOT);
  const HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The null brush keeps Rectangle from inverting the inside as well.
  const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::SetROP2(dc, oldRop);
  ::DeleteObject(pen);
  ::ReleaseDC(handle, dc);
  ::GdiFlush();
}

}  // namespace snaplark::win32
