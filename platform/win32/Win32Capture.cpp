/*
 * Copies part of a window, given relative to its outer corner, into a bitmap. The area is clipped
 * to the virtual screen, blitted into a temporary 32-bit section, then copied row by row into the
 * target.
 */
#include "platform/win32/Win32Capture.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/WindowHandle.h"

namespace snaplark::win32 {

namespace {

// Pairs GetWindowDC with ReleaseDC, so each copy attempt gives its DC back on leaving its scope.
struct WindowDc {
  HWND window;
  HDC dc;
  explicit WindowDc(HWND w) : window(w), dc(::GetWindowDC(w)) {}
  ~WindowDc() {
    if (dc != nullptr) ::ReleaseDC(window, dc);
  }
};

// The virtual screen: every monitor's area.
TRect ScreenArea() {
  // Left and top are negative when a monitor lies left of or above the primary one.
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  return TRect{left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
               top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

bool Win32Capture::CopyWindowArea(WindowId window, const TRect& source, TBitmap& into) {
  const HWND handle = ToHwnd(window);
  RECT outer{};
  if (window == kNoWindow || !::GetWindowRect(handle, &outer)) return false;
  const std::int32_t width = std::max(0, source.Width());
  const std::int32_t height = std::max(0, source.Height());
  // Only what lies on the screen is copied; the rest stays black.
  const TRect screen = ScreenArea();
  const TRect wanted{outer.left + source.Left, outer.top + source.Top, outer.left + source.Left + width,
                     outer.top + source.Top + height};
  // With wanted running from -20 to 80 and the screen starting at 0, visible is 0 to 80 and lands
  // at bitmap column 20.
  const TRect visible{std::max(wanted.Left, screen.Left), std::max(wanted.Top, screen.Top),
                      std::min(wanted.Right, screen.Right), std::min(wanted.Bottom, screen.Bottom)};

  into.SetPixelFormat(TPixelFormat::pfDevice);
  into.SetSize(width, height);
  // Nothing on the screen still counts as success, with the bitmap already sized.
  if (width == 0 || height == 0 || visible.Width() <= 0 || visible.Height() <= 0) return true;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section == nullptr) return false;
  const HDC memory = ::CreateCompatibleDC(nullptr);
  // The previous object is kept to be put back, since a bitmap must not be deleted while selected
  // into a DC.
  const HGDIOBJ previous = ::SelectObject(memory, section);
  // The origin is where the source DC's (0,0) lies on the screen: the window's corner for its own
  // DC, zero for the desktop's.
  const auto copyFrom = [&](HWND from, std::int32_t originLeft, std::int32_t originTop) {
    const WindowDc source_dc(from);
    return source_dc.dc != nullptr &&
           ::BitBlt(memory, visible.Left - wanted.Left, visible.Top - wanted.Top, visible.Width(),
                    visible.Height(), source_dc.dc, visible.Left - originLeft, visible.Top - originTop,
                    SRCCOPY) != FALSE;
  };
  // The window's own DC; Wine gives none for another process's child window,
  // and then the same pixels come from the screen at the window's place.
  const bool copied = copyFrom(handle, outer.left, outer.top) || copyFrom(::GetDesktopWindow(), 0, 0);
  ::GdiFlush();
  // GDI may batch drawing, so the flush has to come before the section's memory is read directly.
  if (copied) {
    // Four bytes a pixel leave rows without padding, so row n starts at n times this size.
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (std::int32_t row = 0; row < height; ++row)
      std::memcpy(into.ScanLine(row), static_cast<const std::uint8_t*>(bits) + rowBytes * static_cast<std::size_t>(row),
                  rowBytes);
  }
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
  ::DeleteObject(section);
  // On a failed copy the target has already been resized.
  return copied;
}

}  // namespace snaplark::win32
