/*
 * Shows a picture it does not own in a scrollable child window, one picture pixel to one screen
 * pixel. The scroll offsets are the shared state: resizing, a new picture and the scroll bars
 * change them, and painting subtracts them from picture coordinates. Each window message finds its
 * object through the pointer stored when the window is created. The picture must outlive its use
 * here, and PictureChanged has to follow a change of its size so that ranges and offsets fit
 * again.
 */
#include "win32/PreviewArea.h"

#include <algorithm>
#include <cstdlib>

namespace snaplark::win32 {

namespace {

constexpr const wchar_t* kClassName = L"SnaplarkPreview";

// The class is registered once per process, however many previews are made. The redraw styles
// repaint the whole client area on a resize, so the background strips are drawn for the new size.
void RegisterPreviewClass(WNDPROC windowProc) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassExW(&windowClass);
  registered = true;
}

}  // namespace

HWND PreviewArea::Create(HWND parent, int id) {
  RegisterPreviewClass(&PreviewArea::WindowProc);
  window_ = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS,
                              0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              ::GetModuleHandleW(nullptr), this);
  UpdateScrollBars();
  return window_;
}

LRESULT CALLBACK PreviewArea::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object arrives as the last argument of CreateWindowExW. Storing it and window_ here lets
  // messages sent before that call returns, such as the first WM_SIZE, already work. Anything
  // earlier finds no pointer and gets the default handling.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* self = static_cast<PreviewArea*>(create->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PreviewArea*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT PreviewArea::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_HSCROLL:
      Scroll(SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, wParam);
      return 0;
    case WM_MOUSEWHEEL: {
      // A positive delta means the wheel turned away from the user, which scrolls up. A delta of
      // 240 gives 2 lines, so two steps of 32 pixels each.
      const int lines = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      for (int i = 0; i < std::abs(lines); ++i) Scroll(SB_VERT, lines > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    }
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void PreviewArea::PictureChanged() {
  scrollX_ = scrollY_ = 0;
  UpdateScrollBars();
  ::InvalidateRect(window_, nullptr, FALSE);
}

// Works in any state: before the window exists it does nothing, and without a picture the size
// counts as zero. Offsets are clamped before they go to the bars, so enlarging the window pulls
// the picture back instead of leaving a gap past its edge.
void PreviewArea::UpdateScrollBars() {
  if (window_ == nullptr) return;
  RECT client{};
  ::GetClientRect(window_, &client);
  const int width = picture_ == nullptr || picture_->Empty() ? 0 : picture_->Width();
  const int height = picture_ == nullptr || picture_->Empty() ? 0 : picture_->Height();
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, width - static_cast<int>(client.right)));
  scrollY_ = std::clamp(scrollY_, 0, std::max(0, height - static_cast<int>(client.bottom)));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range is inclusive, so a picture 1000 pixels wide runs from 0 to 999. The page is the
  // visible width, which sizes the thumb.
  info.nMax = width - 1;
  info.nPage = static_cast<UINT>(client.right);
  info.nPos = scrollX_;
  ::SetScrollInfo(window_, SB_HORZ, &info, TRUE);
  info.nMax = height - 1;
  info.nPage = static_cast<UINT>(client.bottom);
  info.nPos = scrollY_;
  ::SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void PreviewArea::Scroll(int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // SIF_ALL also fetches nTrackPos, the full 32-bit thumb position; the request itself carries
  // only 16 bits of it.
  info.fMask = SIF_ALL;
  ::GetScrollInfo(window_, bar, &info);
  int position = info.nPos;
  switch (LOWORD(request)) {
    // The horizontal codes for line, page and end have the same values as these vertical ones, so
    // one switch serves both bars.
    case SB_LINEUP: position -= 32; break;
    case SB_LINEDOWN: position += 32; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
  }
  // The last position still fills the page: with nMax 999 and a page of 300 it is 999 - 300 + 1 =
  // 700, which shows pixels 700 to 999. A picture smaller than the page stays at 0.
  position = std::clamp(position, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
  (bar == SB_HORZ ? scrollX_ : scrollY_) = position;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(window_, bar, &info, TRUE);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void PreviewArea::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window_, &paint);
  RECT client{};
  ::GetClientRect(window_, &client);
  HBRUSH background = ::CreateSolidBrush(kBackground);
  const int width = picture_ == nullptr || picture_->Empty() ? 0 : picture_->Width();
  const int height = picture_ == nullptr || picture_->Empty() ? 0 : picture_->Height();
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Row by row: the picture's rows need not lie one after another.
    const int firstRow = std::max(0, static_cast<int>(paint.rcPaint.top) + scrollY_);
    // Only rows inside the update rectangle are drawn. With scrollY_ at 50 and client rows 0 to 99
    // to repaint, picture rows 50 to 149 are sent, fewer if the picture ends sooner.
    const int lastRow = std::min(height, static_cast<int>(paint.rcPaint.bottom) + scrollY_);
    info.bmiHeader.biHeight = -1;  // one top-down row at a time
    for (int row = firstRow; row < lastRow; ++row)
      ::SetDIBitsToDevice(dc, -scrollX_, row - scrollY_, static_cast<DWORD>(width), 1, 0, 0, 0, 1,
                          picture_->ScanLine(row), &info, DIB_RGB_COLORS);
  }
  // The background around the picture.
  RECT right{width - scrollX_, 0, client.right, client.bottom};
  // Both strips reach the lower right corner, so it is filled twice with the same colour. Without
  // a picture and with both offsets at 0, the strips cover the whole client area.
  RECT below{0, height - scrollY_, client.right, client.bottom};
  if (right.left < right.right) ::FillRect(dc, &right, background);
  if (below.top < below.bottom) ::FillRect(dc, &below, background);
  ::DeleteObject(background);
  ::EndPaint(window_, &paint);
}

}  // namespace snaplark::win32
