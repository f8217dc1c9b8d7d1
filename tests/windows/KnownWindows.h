#pragma once
// Known windows on the Windows desktop, made and painted by a thread of the
// test program: a titled main window (non-ASCII title) holding a standard
// button and a plain child window, a window it owns, and a borderless popup
// painted with a known pattern.
#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>

namespace snaplark::testing {

struct KnownWindows {
  static constexpr int kPatternLeft = 700, kPatternTop = 120, kPatternWidth = 256, kPatternHeight = 128;
  static constexpr int kMainLeft = 100, kMainTop = 100, kMainWidth = 420, kMainHeight = 300;

  HWND main = nullptr;
  HWND button = nullptr;
  HWND child = nullptr;
  HWND owned = nullptr;
  HWND pattern = nullptr;

  // Starts the thread and waits until every window is up and painted.
  void Open();
  // Closes the windows and ends the thread.
  void Close();

  // The pattern's pixel as a capture holds it (B, G, R, top byte 0).
  static std::uint32_t PatternPixel(int x, int y) {
    const auto red = static_cast<std::uint32_t>(x & 0xFF);
    const auto green = static_cast<std::uint32_t>((y * 2) & 0xFF);
    const auto blue = static_cast<std::uint32_t>((x ^ y) & 0xFF);
    return (red << 16) | (green << 8) | blue;
  }

  static std::wstring MainTitle() { return L"Snaplark test Gr\u00FC\u00DFe \u30C6\u30B9\u30C8"; }
  static std::string MainTitleUtf8() { return "Snaplark test Gr\xC3\xBC\xC3\x9F" "e \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"; }

 private:
  void Run();
  std::thread thread_;
  DWORD threadId_ = 0;
  HANDLE ready_ = nullptr;
};

}  // namespace snaplark::testing
