/*
 * Opens a fixed set of real windows with known places and pixels on a thread of their own, and
 * keeps them answering messages until they are closed. Open starts the thread and waits for its
 * event; Run creates the windows, stores their handles, signals and then pumps messages; Close
 * posts the quit message and joins. Windows belong to the thread that creates them, so creation,
 * message loop and destruction all stay in Run.
 */
#include "KnownWindows.h"

#include <vector>

namespace snaplark::testing {

namespace {

// Repaints the whole pattern from PatternPixel on each WM_PAINT, so the window shows the same
// computed pixels whenever it is uncovered.
LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(window, &paint);
    std::vector<std::uint32_t> pixels(KnownWindows::kPatternWidth * KnownWindows::kPatternHeight);
    for (int y = 0; y < KnownWindows::kPatternHeight; ++y)
      for (int x = 0; x < KnownWindows::kPatternWidth; ++x)
        pixels[static_cast<std::size_t>(y * KnownWindows::kPatternWidth + x)] = KnownWindows::PatternPixel(x, y);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = KnownWindows::kPatternWidth;
    // A negative height means the top row comes first, matching the order in which pixels is
    // filled. A positive one would show the pattern upside down.
    info.bmiHeader.biHeight = -KnownWindows::kPatternHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, KnownWindows::kPatternWidth, KnownWindows::kPatternHeight, 0, 0, 0,
                        KnownWindows::kPatternHeight, pixels.data(), &info, DIB_RGB_COLORS);
    ::EndPaint(window, &paint);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND Make(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x, int y, int width,
          int height, HWND parent) {
  return ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void KnownWindows::Open() {
  // Manual reset, initially unset: once Run has signalled, the event stays set, even if that
  // happens before the wait begins.
  ready_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this] { Run(); });
  ::WaitForSingleObject(ready_, 10000);
  ::Sleep(1000);  // the window manager places and maps them; they paint
}

void KnownWindows::Run() {
  // Stored before the event is set, because Close needs it to address the quit message to this
  // thread.
  threadId_ = ::GetCurrentThreadId();
  WNDCLASSW patternClass{};
  patternClass.lpfnWndProc = &PatternProc;
  patternClass.hInstance = ::GetModuleHandleW(nullptr);
  patternClass.lpszClassName = L"SnaplarkPattern";
  patternClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  ::RegisterClassW(&patternClass);
  WNDCLASSW plainClass = patternClass;
  plainClass.lpfnWndProc = &::DefWindowProcW;
  plainClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  plainClass.lpszClassName = L"SnaplarkPlain";
  ::RegisterClassW(&plainClass);

  // main comes first because the next three windows need its handle as parent or owner.
  main = Make(0, L"SnaplarkPlain", MainTitle().c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, kMainLeft, kMainTop,
              kMainWidth, kMainHeight, nullptr);
  button = Make(0, L"BUTTON", L"Press me", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 40, main);
  // The client edge insets the client area, so its corner differs from the window's corner.
  child = Make(WS_EX_CLIENTEDGE, L"SnaplarkPlain", L"", WS_CHILD | WS_VISIBLE, 200, 20, 150, 100, main);
  // Without WS_CHILD the last argument makes main the owner, not the parent: this is a top-level
  // window placed in screen coordinates.
  owned = Make(0, L"SnaplarkPlain", L"Snaplark owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 160, 450, 300, 150, main);
  // A popup without caption or border, so its client area, and with it the pattern, fills the
  // whole window rectangle.
  pattern = Make(WS_EX_TOOLWINDOW, L"SnaplarkPattern", L"Snaplark pattern", WS_POPUP | WS_VISIBLE, kPatternLeft,
                 kPatternTop, kPatternWidth, kPatternHeight, nullptr);
  ::UpdateWindow(main);
  ::UpdateWindow(pattern);
  ::SetEvent(ready_);
  MSG message;
  // WM_QUIT yields 0 and an error yields -1; either ends the loop.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  ::DestroyWindow(pattern);
  ::DestroyWindow(owned);
  ::DestroyWindow(main);
}

void KnownWindows::Close() {
  // Covers a Close without an Open and a second Close, since a joined thread is no longer
  // joinable.
  if (!thread_.joinable()) return;
  ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  // The event is closed only after the join, as Run uses it.
  thread_.join();
  ::CloseHandle(ready_);
}

}  // namespace snaplark::testing
