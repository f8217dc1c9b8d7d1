// snaplark.exe's list, place and capture subcommands and the Win32 frame,
// against known windows on the (Wine) desktop.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "KnownWindows.h"
#include "SnaplarkProcess.h"
#include "platform/win32/Win32Capture.h"
#include "platform/win32/Win32Highlight.h"
#include "platform/win32/Win32HotKeys.h"

namespace snaplark::testing {
namespace {

// Window handles carry only 32 significant bits, so the cast to unsigned loses nothing. The
// lower-case form without padding has to match what the list subcommand prints, since the tests
// search its output for this text.
std::wstring Hex(HWND window) {
  wchar_t text[32];
  std::swprintf(text, 32, L"0x%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
  return text;
}

// Cuts each wide character down to one char, which is right for ASCII only. The window title with
// other characters is therefore compared through MainTitleUtf8.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

RECT RectOf(HWND window) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  return rect;
}

std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  // Any file left under this name by an earlier run is deleted first, so a capture that writes
  // nothing cannot pass by having the old file read back.
  const std::wstring path = std::wstring(folder) + name;
  ::DeleteFileW(path.c_str());
  return path;
}

// The windows are opened once for the whole suite and shared by its tests. A test that moves or
// resizes one must put it back, because others rely on the starting rectangles.
class Win32Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { windows_.Open(); }
  static void TearDownTestSuite() { windows_.Close(); }
  static KnownWindows windows_;

  // A capture saved as BMP and read back.
  static BitmapFile Capture(const std::wstring& what, const wchar_t* fileName) {
    const std::wstring path = TempFile(fileName);
    const ProcessResult run = RunSnaplark(L"capture " + what + L" -o \"" + path + L"\"");
    // These checks are the EXPECT kind because the fatal ASSERT macros only work in functions that
    // return void. A failed run therefore still returns a bitmap, and callers check its size
    // before they look at pixels.
    EXPECT_EQ(run.exitCode, 0u) << Narrow(what);
    BitmapFile bitmap;
    EXPECT_TRUE(ReadBitmapFile(path, bitmap)) << Narrow(path);
    ::DeleteFileW(path.c_str());
    return bitmap;
  }

  // `left` and `top` say where the pattern's pixel 0,0 lies in the bitmap. At does no range check,
  // so the bitmap must reach at least 256 pixels right of `left` and 128 below `top`.
  static void ExpectPattern(const BitmapFile& bitmap, int left, int top) {
    // Counts every wrong pixel but describes just the first three, so a capture that is wrong
    // throughout does not flood the log.
    int wrong = 0;
    for (int y = 0; y < KnownWindows::kPatternHeight; ++y)
      for (int x = 0; x < KnownWindows::kPatternWidth; ++x)
        if (bitmap.At(left + x, top + y) != KnownWindows::PatternPixel(x, y) && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << bitmap.At(left + x, top + y);
    EXPECT_EQ(wrong, 0);
  }
};

KnownWindows Win32Desktop::windows_;

TEST_F(Win32Desktop, ListShowsTopLevelWindowsOnlyWithTitlesAndOuterRectangles) {
  const RECT main = RectOf(windows_.main);
  // The expected line below is built from these constants, so the test stops here if the main
  // window does not have its starting size.
  ASSERT_EQ(main.right - main.left, KnownWindows::kMainWidth);
  ASSERT_EQ(main.bottom - main.top, KnownWindows::kMainHeight);
  const ProcessResult run = RunSnaplark(L"list");
  ASSERT_EQ(run.exitCode, 0u);

  std::ostringstream mainLine, patternLine;
  mainLine << Narrow(Hex(windows_.main)) << ' ' << main.left << ' ' << main.top << ' '
           << KnownWindows::kMainWidth << ' ' << KnownWindows::kMainHeight << ' ' << KnownWindows::MainTitleUtf8()
           << '\n';
  patternLine << Narrow(Hex(windows_.pattern)) << " 700 120 256 128 Snaplark pattern\n";
  // Each search covers the whole line, from the handle to the line break, so a wrong rectangle or
  // a cut title counts as not found. The two offsets also serve to compare the order of the lines.
  const auto mainAt = run.output.find(mainLine.str());
  const auto patternAt = run.output.find(patternLine.str());
  EXPECT_NE(mainAt, std::string::npos) << run.output;
  EXPECT_NE(patternAt, std::string::npos) << run.output;
  // Sorted by title, as the Windows Control page lists them.
  EXPECT_LT(patternAt, mainAt);
  // An owned window, a child and a button are no top-level windows of their own.
  for (HWND notListed : {windows_.owned, windows_.child, windows_.button})
    EXPECT_EQ(run.output.find(Narrow(Hex(notListed)) + " "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Snaplark owned"), std::string::npos);
}

TEST_F(Win32Desktop, PlaceSetsTheOuterRectangleWithoutActivating) {
  // Kept so that the window can be put back at the end; the list and pointer tests use the same
  // window.
  const RECT before = RectOf(windows_.main);
  // Noted before the run, so that the comparison afterwards shows whether placing the window
  // changed the foreground window.
  const HWND foreground = ::GetForegroundWindow();
  const ProcessResult run = RunSnaplark(L"place " + Hex(windows_.main) + L" 150 160 320 240");
  EXPECT_EQ(run.exitCode, 0u);
  ::Sleep(300);
  const RECT after = RectOf(windows_.main);
  EXPECT_EQ(after.left, 150);
  EXPECT_EQ(after.top, 160);
  EXPECT_EQ(after.right - after.left, 320);
  EXPECT_EQ(after.bottom - after.top, 240);
  EXPECT_EQ(::GetForegroundWindow(), foreground);
  ::SetWindowPos(windows_.main, nullptr, before.left, before.top, before.right - before.left,
                 before.bottom - before.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ::Sleep(300);
}

TEST_F(Win32Desktop, PlaceOfAVanishedWindowFails) {
  const ProcessResult run = RunSnaplark(L"place 0x7ffffff0 0 0 10 10");
  // Exactly 1 is expected, not just any failure: a program that could not be started would leave
  // 0xFFFFFFFF here.
  EXPECT_EQ(run.exitCode, 1u);
}

TEST_F(Win32Desktop, CaptureWindowHoldsThePaintedPatternUnderANonAsciiName) {
  // The non-ASCII name has to survive both the command line and the creation of the file. If
  // either step changed it, reading the file back under this path would fail.
  const std::wstring path = TempFile(L"capture-\u00E4\u00F6.bmp");
  const ProcessResult run = RunSnaplark(L"capture window " + Hex(windows_.pattern) + L" -o \"" + path + L"\"");
  ASSERT_EQ(run.exitCode, 0u);
  BitmapFile bitmap;
  ASSERT_TRUE(ReadBitmapFile(path, bitmap));
  ::DeleteFileW(path.c_str());
  // The size is settled before the pixels are compared, since ExpectPattern would otherwise index
  // past the end of a smaller bitmap.
  ASSERT_EQ(bitmap.width, KnownWindows::kPatternWidth);
  ASSERT_EQ(bitmap.height, KnownWindows::kPatternHeight);
  ExpectPattern(bitmap, 0, 0);
}

TEST_F(Win32Desktop, CaptureDesktopHoldsThePatternWhereTheWindowIs) {
  const BitmapFile bitmap = Capture(L"desktop", L"desktop.bmp");
  // The bitmap has to be exactly as large as the primary screen, so a screen position is also a
  // bitmap position and the pattern is looked for at 700,120.
  ASSERT_EQ(bitmap.width, ::GetSystemMetrics(SM_CXSCREEN));
  ASSERT_EQ(bitmap.height, ::GetSystemMetrics(SM_CYSCREEN));
  ExpectPattern(bitmap, KnownWindows::kPatternLeft, KnownWindows::kPatternTop);
}

TEST_F(Win32Desktop, CapturePointerTakesTheWindowTheChildOrTheAccessibleObject) {
  const RECT button = RectOf(windows_.button);
  const RECT main = RectOf(windows_.main);
  // The centre of the button lies inside the main window as well, so one cursor position serves
  // all three modes and only the mode decides which rectangle is taken.
  ASSERT_TRUE(::SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2));
  ::Sleep(200);
  // The window mode must give the outer size of the main window, while region and object must both
  // give the button's size.
  const struct {
    const wchar_t* mode;
    LONG width, height;
  } cases[] = {
      {L"window", main.right - main.left, main.bottom - main.top},
      {L"region", button.right - button.left, button.bottom - button.top},
      {L"object", button.right - button.left, button.bottom - button.top},
  };
  for (const auto& c : cases) {
    const BitmapFile bitmap = Capture(std::wstring(L"pointer ") + c.mode, L"pointer.bmp");
    EXPECT_EQ(bitmap.width, c.width) << Narrow(c.mode);
    EXPECT_EQ(bitmap.height, c.height) << Narrow(c.mode);
  }
}

TEST_F(Win32Desktop, FrameInvertsTheThreePixelBandAndTheSecondDrawRestoresIt) {
  const WindowId pattern = static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(windows_.pattern));
  const TRect whole{0, 0, KnownWindows::kPatternWidth, KnownWindows::kPatternHeight};
  win32::Win32Capture capture;
  win32::Win32Highlight highlight;
  TBitmap before, framed, after;
  // Three copies of the same area are compared: untouched, after one draw, and after the second.
  // The untouched copy supplies the expected values, so the test does not depend on the painted
  // pattern.
  ASSERT_TRUE(capture.CopyWindowArea(pattern, whole, before));
  highlight.DrawInvertedFrame(pattern, whole);
  ASSERT_TRUE(capture.CopyWindowArea(pattern, whole, framed));
  highlight.DrawInvertedFrame(pattern, whole);
  ASSERT_TRUE(capture.CopyWindowArea(pattern, whole, after));
  // Shared by both checks in the loop, so at most three messages appear for framed and restored
  // pixels together.
  int wrong = 0;
  for (int y = 0; y < whole.Bottom; ++y) {
    for (int x = 0; x < whole.Right; ++x) {
      // The wide GDI pen joins its corners round: the outermost corner pixel
      // of the band stays as it was.
      const bool corner = (x == 0 || x == whole.Right - 1) && (y == 0 || y == whole.Bottom - 1);
      // With a width of 256 and a height of 128 the band covers x 0 to 2 and 253 to 255, and y 0
      // to 2 and 125 to 127.
      const bool band = !corner && (x < 3 || y < 3 || x >= whole.Right - 3 || y >= whole.Bottom - 3);
      const std::uint32_t original = before.ScanLine(y)[x] & 0xFFFFFFu;
      // The complement is taken first and then cut to 24 bits, so 0x102030 becomes 0xEFDFCF and
      // the top byte plays no part.
      const std::uint32_t expected = band ? ~original & 0xFFFFFFu : original;
      if ((framed.ScanLine(y)[x] & 0xFFFFFFu) != expected && ++wrong <= 3)
        ADD_FAILURE() << "framed pixel " << x << "," << y << (band ? " (band)" : "");
      if ((after.ScanLine(y)[x] & 0xFFFFFFu) != original && ++wrong <= 3)
        ADD_FAILURE() << "restored pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace snaplark::testing

namespace snaplark::testing {
namespace {

// A key another holder has registered is refused, and free again once that
// holder lets it go. (Presses are not simulated: Wine delivers hot keys only
// while one of its own windows has the X focus.)
TEST(Win32HotKeys, AKeyHeldElsewhereIsRefusedUntilReleased) {
  constexpr int kPauseId = 51657;
  constexpr int kPrintId = 51658;
  win32::Win32HotKeys holder;
  win32::Win32HotKeys second;
  ASSERT_TRUE(holder.RegisterHotKey(kPauseId, HotKey::Pause));
  ASSERT_TRUE(holder.RegisterHotKey(kPrintId, HotKey::PrintScreen));
  // The refusal has to come back as false. The same call succeeds below once the holder has let go
  // of this one key, while its other key stays registered.
  EXPECT_FALSE(second.RegisterHotKey(kPrintId, HotKey::PrintScreen));
  holder.UnregisterHotKey(kPrintId);
  EXPECT_TRUE(second.RegisterHotKey(kPrintId, HotKey::PrintScreen));
  EXPECT_TRUE(second.TakeHotKeyPresses().empty());
  second.UnregisterHotKey(kPrintId);
  holder.UnregisterHotKey(kPauseId);
}

}  // namespace
}  // namespace snaplark::testing
