// Capture, the inverted frame, hot keys and the beep against a real X server,
// checked with an independent capture (xwd) and independent clients.
#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "imaging/Stream.h"
#include "platform/x11/X11Platform.h"
#include "saving/BmpWriter.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/XProbe.h"
#include "tests/support/TestClient.h"
#include "tests/support/TestPattern.h"
#include "tests/support/XServer.h"
#include "tests/support/XwdCapture.h"

// Xlib after GoogleTest.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace snaplark {
namespace {

using testing::PatternPixel;
using testing::ReadFile;
using testing::TempFolder;
using testing::ScreenShot;
using testing::TestClient;
using testing::XwdRootCapture;

std::string Id(WindowId w) { return std::to_string(w); }

// Every pixel of `bitmap` against the shot's area at (left, top); the first
// difference is reported.
::testing::AssertionResult SameAsShot(const TBitmap& bitmap, const ScreenShot& shot,
                                      std::int32_t left, std::int32_t top) {
  // Bitmap pixel (0,0) is compared with the shot's pixel (left, top).
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t want = shot.At(left + x, top + y);
      if (bitmap.ScanLine(y)[x] != want) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex
                                             << bitmap.ScanLine(y)[x] << " != " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Members are built after the base class and destroyed before it, so what the base constructor
// sets up is there for the whole life of platform and client.
class CaptureWithoutWm : public testing::XServerNoWmFixture {
 protected:
  x11::X11Platform platform;
  TestClient client;
};

class CaptureWithWm : public testing::XServerFixture {
 protected:
  x11::X11Platform platform;
  TestClient client;
};

TEST_F(CaptureWithWm, DesktopCaptureEqualsTheScreen) {
  client.Window("window x=100 y=80 w=640 h=480 pattern=1 title=Picture");
  client.Window("window x=900 y=500 w=300 h=200 color=3366cc title=Blue");
  client.Command("hang");  // nothing changes on screen from here on
  TBitmap bitmap;
  // The shared memory switch belongs to the X11 class and not to the interface. A cast to a
  // reference throws if the backend is of another type.
  auto& capture = dynamic_cast<x11::X11Capture&>(platform.Capture());
  ASSERT_TRUE(capture.UsesSharedMemory());
  const WindowId desktop = platform.Windows().GetDesktopWindow();
  // The window manager repaints title bars as focus settles: compare once two
  // independent shots around ours agree.
  bool steady = false;
  // Equal shots before and after the copy mean that the copy can be compared with either. After 20
  // unsteady tries the loop gives up.
  for (int attempt = 0; attempt < 20 && !steady; ++attempt) {
    const ScreenShot first = XwdRootCapture();
    ASSERT_TRUE(capture.CopyWindowArea(desktop, TRect{0, 0, 1920, 1080}, bitmap));
    const ScreenShot second = XwdRootCapture();
    steady = first.pixels == second.pixels;
    if (steady) {
      EXPECT_TRUE(SameAsShot(bitmap, first, 0, 0));
    }
  }
  // Without this check the test would pass even if no round had compared a picture.
  ASSERT_TRUE(steady);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
  ASSERT_EQ(bitmap.Width(), 1920);
  ASSERT_EQ(bitmap.Height(), 1080);
  // The plain GetImage path gives the same picture.
  capture.DisableSharedMemory();
  TBitmap plain;
  // This second copy goes into its own bitmap and relies on the screen staying as it was in the
  // steady round.
  ASSERT_TRUE(capture.CopyWindowArea(desktop, TRect{0, 0, 1920, 1080}, plain));
  EXPECT_TRUE(plain.Pixels() == bitmap.Pixels());
}

// As the window does it: two pictures taking turns, each grabbed into again
// and again, from their second grab on written by the server straight into
// their memory. Each grab shows the screen of its moment; copies taken in
// between keep theirs.
TEST_F(CaptureWithoutWm, PicturesGrabbedIntoInTurnFollowTheScreen) {
  auto& capture = dynamic_cast<x11::X11Capture&>(platform.Capture());
  const WindowId desktop = platform.Windows().GetDesktopWindow();
  client.Window("window x=0 y=0 w=1920 h=1080 pattern=1 title=Wallpaper");
  const std::vector<std::string> colours = {"ff0000", "00ff00", "0000ff", "ffff00", "00ffff", "ff00ff"};
  TBitmap pictures[2];
  std::vector<TBitmap> kept;
  for (std::size_t round = 0; round < colours.size(); ++round) {
    const int left = 100 + 40 * static_cast<int>(round);
    client.Window("window x=" + std::to_string(left) + " y=100 w=400 h=300 color=" + colours[round] +
                  " title=Round" + std::to_string(round));
    TBitmap& picture = pictures[round % 2];
    ASSERT_TRUE(capture.CopyWindowArea(desktop, TRect{0, 0, 1920, 1080}, picture));
    EXPECT_TRUE(SameAsShot(picture, XwdRootCapture(), 0, 0)) << "round " << round;
    kept.push_back(picture);
  }
  EXPECT_EQ(capture.DirectGrabs(), 4u);  // every grab from each picture's second on
  for (std::size_t round = 0; round < colours.size(); ++round) {
    const std::int32_t x = 300 + 40 * static_cast<std::int32_t>(round);
    EXPECT_EQ(kept[round].ScanLine(250)[x], std::stoul(colours[round], nullptr, 16)) << "round " << round;
  }
}

// A fresh picture for every grab stays in memory of its own (the server
// would first have to touch every page of a new shared one).
TEST_F(CaptureWithoutWm, FreshPicturesAreNotGrabbedIntoDirectly) {
  auto& capture = dynamic_cast<x11::X11Capture&>(platform.Capture());
  const WindowId desktop = platform.Windows().GetDesktopWindow();
  client.Window("window x=0 y=0 w=1920 h=1080 pattern=1 title=Wallpaper");
  for (int i = 0; i < 4; ++i) {
    TBitmap picture;
    ASSERT_TRUE(capture.CopyWindowArea(desktop, TRect{0, 0, 1920, 1080}, picture));
    EXPECT_EQ(picture.ScanLine(7)[11], PatternPixel(11, 7));
  }
  EXPECT_EQ(capture.DirectGrabs(), 0u);
}

// The bands of a capture, put together in the order they came.
struct BandsTaken : ICaptureBandSink {
  std::int32_t width = 0;
  std::vector<std::int32_t> tops;
  std::vector<std::int32_t> heights;
  TBitmap picture;  // the rows as they came, placed at their tops

  void TakeBand(std::int32_t top, std::int32_t rows, const TColor32* pixels) override {
    tops.push_back(top);
    heights.push_back(rows);
    if (picture.Height() < top + rows) {
      TBitmap grown;
      grown.SetSize(width, top + rows);
      for (std::int32_t y = 0; y < picture.Height(); ++y)
        std::copy_n(picture.ScanLine(y), width, grown.ScanLine(y));
      std::swap(picture, grown);
    }
    for (std::int32_t y = 0; y < rows; ++y)
      std::copy_n(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width,
                  picture.ScanLine(top + y));
  }
};

// On the screen, the area comes in several bands from the bottom up, each
// directly above the one before, with the whole capture's pixels; partly off
// the screen, with its black margins; a vanished window gives no band. Bands
// come through a ring of shared slots, and without shared memory as plain
// replies.
TEST_F(CaptureWithoutWm, BandsComeFromTheBottomUpWithTheWholeCapturesPixels) {
  const WindowId w = client.Window("window x=300 y=200 w=256 h=128 pattern=1 title=P");
  const WindowId off = client.Window("window x=-50 y=1000 w=200 h=100 pattern=1 title=Off");
  client.Command("hang");
  auto& capture = dynamic_cast<x11::X11Capture&>(platform.Capture());
  ASSERT_TRUE(capture.UsesSharedMemory());
  const WindowId desktop = platform.Windows().GetDesktopWindow();
  const std::pair<WindowId, TRect> areas[] = {
      {desktop, TRect{0, 0, 1920, 1080}}, {w, TRect{0, 0, 256, 128}}, {off, TRect{0, 0, 200, 100}},
      {desktop, TRect{0, 0, 1920, 1080}}, {w, TRect{0, 0, 256, 128}}};
  for (std::size_t n = 0; n < std::size(areas); ++n) {
    const auto& [window, area] = areas[n];
    if (n == 3) capture.DisableSharedMemory();
    TBitmap whole;
    ASSERT_TRUE(platform.Capture().CopyWindowArea(window, area, whole));
    BandsTaken bands;
    bands.width = area.Width();
    ASSERT_TRUE(platform.Capture().CopyWindowAreaInBands(window, area, bands));
    ASSERT_FALSE(bands.tops.empty());
    std::int32_t expectedBottom = area.Height();
    for (std::size_t i = 0; i < bands.tops.size(); ++i) {
      EXPECT_EQ(bands.tops[i] + bands.heights[i], expectedBottom) << "band " << i;
      expectedBottom = bands.tops[i];
    }
    EXPECT_EQ(expectedBottom, 0);
    EXPECT_TRUE(bands.picture.Pixels() == whole.Pixels()) << window;
  }
  client.Command("destroy " + Id(w));
  BandsTaken none;
  none.width = 256;
  EXPECT_FALSE(platform.Capture().CopyWindowAreaInBands(w, TRect{0, 0, 256, 128}, none));
  EXPECT_TRUE(none.tops.empty());
}

// `snaplark capture desktop -o x.bmp`, written band by band as the screen
// hands them out, holds the bytes of the whole picture's BMP.
TEST_F(CaptureWithoutWm, DesktopCaptureToABitmapFileHoldsTheWholePicturesBytes) {
  client.Window("window x=100 y=80 w=640 h=480 pattern=1 title=Picture");
  client.Command("hang");
  TBitmap whole;
  ASSERT_TRUE(platform.Capture().CopyWindowArea(platform.Windows().GetDesktopWindow(),
                                                TRect{0, 0, 1920, 1080}, whole));
  TMemoryStream expected;
  WriteBitmapFile(whole, expected);
  TempFolder folder;
  const std::string shot = folder / "shot.bmp";
  ASSERT_EQ(std::system((std::string(SNAPLARK_PROGRAM) + " capture desktop -o " + shot).c_str()), 0);
  const std::string file = ReadFile(shot);
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  ASSERT_EQ(bytes.size(), expected.Bytes().size());
  EXPECT_TRUE(bytes == expected.Bytes());
  const auto entries = std::distance(std::filesystem::directory_iterator(folder.Path()),
                                     std::filesystem::directory_iterator());
  EXPECT_EQ(entries, 1) << "only the picture is left in the folder";
}

TEST_F(CaptureWithoutWm, WindowCaptureHoldsTheKnownPicture) {
  // With a border of 2 on each side, the outer size is 260 by 132, and the picture fills 2 to 258
  // across and 2 to 130 down.
  const WindowId w = client.Window("window x=300 y=200 w=256 h=128 border=2 pattern=1 title=P");
  TBitmap bitmap;
  // The outer rectangle starts at the border; skip it to the picture.
  ASSERT_TRUE(platform.Capture().CopyWindowArea(w, TRect{2, 2, 258, 130}, bitmap));
  ASSERT_EQ(bitmap.Width(), 256);
  ASSERT_EQ(bitmap.Height(), 128);
  for (std::int32_t y = 0; y < 128; ++y) {
    for (std::int32_t x = 0; x < 256; ++x) {
      ASSERT_EQ(bitmap.ScanLine(y)[x], PatternPixel(x, y)) << x << "," << y;
    }
  }
  // A sub-rectangle (an object inside the window).
  ASSERT_TRUE(platform.Capture().CopyWindowArea(w, TRect{12, 22, 52, 42}, bitmap));
  EXPECT_EQ(bitmap.Width(), 40);
  // Less the border of 2, the area's corner (12,22) is picture pixel (10,20). Its last pixel,
  // (39,19), is then (49,39).
  EXPECT_EQ(bitmap.ScanLine(0)[0], PatternPixel(10, 20));
  EXPECT_EQ(bitmap.ScanLine(19)[39], PatternPixel(49, 39));
}

TEST_F(CaptureWithoutWm, PartsOffTheScreenAreBlack) {
  // Columns 0 to 49 and rows 0 to 29 lie off the screen, so bitmap pixel (50,30) is screen pixel
  // (0,0). The capture keeps its full size and those parts are black.
  const WindowId w = client.Window("window x=-50 y=-30 w=200 h=100 pattern=1 title=Off");
  TBitmap bitmap;
  ASSERT_TRUE(platform.Capture().CopyWindowArea(w, TRect{0, 0, 200, 100}, bitmap));
  EXPECT_EQ(bitmap.ScanLine(0)[0], 0u);
  EXPECT_EQ(bitmap.ScanLine(29)[199], 0u);
  EXPECT_EQ(bitmap.ScanLine(50)[49], 0u);
  EXPECT_EQ(bitmap.ScanLine(30)[50], PatternPixel(50, 30));
  EXPECT_EQ(bitmap.ScanLine(99)[199], PatternPixel(199, 99));
  // Right and bottom edges too, and an area wholly off the screen.
  const WindowId e = client.Window("window x=1850 y=1050 w=100 h=60 pattern=1 title=Edge");
  // The window starts at (1850,1050) on a screen of 1920 by 1080, so 70 columns and 30 rows are
  // visible and (69,29) is the last pixel with a picture.
  ASSERT_TRUE(platform.Capture().CopyWindowArea(e, TRect{0, 0, 100, 60}, bitmap));
  EXPECT_EQ(bitmap.ScanLine(29)[69], PatternPixel(69, 29));
  EXPECT_EQ(bitmap.ScanLine(29)[70], 0u);
  EXPECT_EQ(bitmap.ScanLine(30)[0], 0u);
  // This area is outside the window as well as the screen. The call still succeeds and gives a
  // black picture of 10 by 5.
  ASSERT_TRUE(platform.Capture().CopyWindowArea(e, TRect{500, 500, 510, 505}, bitmap));
  EXPECT_EQ(bitmap.Width(), 10);
  EXPECT_EQ(bitmap.ScanLine(4)[9], 0u);
}

TEST_F(CaptureWithoutWm, VanishedWindowLeavesTheBitmapUnchanged) {
  const WindowId w = client.Window("window x=10 y=10 w=50 h=50 title=Gone");
  TBitmap bitmap;
  // Size, one pixel and the format are set to values that a capture of 50 by 50 would replace, so
  // a change made before the failure would show.
  bitmap.SetSize(3, 2);
  bitmap.ScanLine(1)[2] = 0x123456u;
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  client.Command("destroy " + Id(w));
  EXPECT_FALSE(platform.Capture().CopyWindowArea(w, TRect{0, 0, 50, 50}, bitmap));
  EXPECT_FALSE(platform.Capture().CopyWindowArea(kNoWindow, TRect{0, 0, 50, 50}, bitmap));
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.ScanLine(1)[2], 0x123456u);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
}

TEST_F(CaptureWithoutWm, EmptyAreaGivesAnEmptyPicture) {
  const WindowId w = client.Window("window x=10 y=10 w=50 h=50 title=Empty");
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  // An area without width is no failure: the call returns true and the earlier picture of 4 by 4
  // is gone.
  ASSERT_TRUE(platform.Capture().CopyWindowArea(w, TRect{0, 0, 0, 50}, bitmap));
  EXPECT_TRUE(bitmap.Empty());
}

// The frame: the band inside the rectangle is inverted, nothing else; the
// second draw restores every pixel, over child windows too.
TEST_F(CaptureWithWm, InvertedFrameIsExactlySelfErasing) {
  const WindowId w = client.Window("window x=400 y=300 w=300 h=200 pattern=1 title=Frame");
  // The child covers the parent's top left corner, so part of the band has to be drawn over it.
  client.Window("child parent=" + Id(w) + " x=0 y=0 w=120 h=90 color=ff8800");
  client.Command("hang");
  const auto outer = platform.Windows().GetWindowRect(w);
  ASSERT_TRUE(outer);
  const ScreenShot before = XwdRootCapture();
  const TRect inWindow{0, 0, outer->Width(), outer->Height()};
  // The rectangle is 5 wide and two bands take 6, so they overlap in one column. That column must
  // still be inverted once, since inverting it twice would leave it as it was.
  const TRect narrow{10, 10, 15, 60};  // narrower than two bands
  for (const TRect& rect : {inWindow, narrow}) {
    platform.Highlight().DrawInvertedFrame(w, rect);
    const ScreenShot during = XwdRootCapture();
    const TRect s{outer->Left + rect.Left, outer->Top + rect.Top, outer->Left + rect.Right,
                  outer->Top + rect.Bottom};
    int wrong = 0;
    // The loop goes 5 pixels beyond the rectangle on each side to catch drawing outside it.
    for (std::int32_t y = s.Top - 5; y < s.Bottom + 5; ++y) {
      for (std::int32_t x = s.Left - 5; x < s.Right + 5; ++x) {
        const bool inside = x >= s.Left && x < s.Right && y >= s.Top && y < s.Bottom;
        const bool band = inside && (x < s.Left + 3 || x >= s.Right - 3 || y < s.Top + 3 || y >= s.Bottom - 3);
        // The inversion also flips the top byte, so the mask cuts the result back to the 24 colour
        // bits.
        const std::uint32_t want = band ? (~before.At(x, y) & 0xFFFFFFu) : before.At(x, y);
        // At most four wrong pixels are reported for each rectangle, so a frame that is wholly
        // wrong does not flood the output.
        if (during.At(x, y) != want && ++wrong < 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
    platform.Highlight().DrawInvertedFrame(w, rect);
    const ScreenShot after = XwdRootCapture();
    EXPECT_EQ(after.pixels, before.pixels);
  }
}

class HotKeysTest : public testing::XServerFixture {
 protected:
  // The ids pressed, waiting up to two seconds for the first.
  std::vector<int> WaitForPresses(IHotKeys& keys) {
    pollfd p{keys.EventDescriptor(), POLLIN, 0};
    // The result of poll is not needed: after a timeout the presses are taken all the same, and
    // the caller sees an empty list.
    poll(&p, 1, 2000);
    return keys.TakeHotKeyPresses();
  }
  // ASSERT_EQ needs a function that returns void. When it fails it leaves just Key, and the test
  // goes on with the failure recorded.
  static void Key(const char* name) {
    ASSERT_EQ(std::system((std::string("xdotool key ") + name).c_str()), 0);
  }
  static bool GotKey(TestClient& client, const std::string& keysym) {
    // Sync comes first, so that events already on their way are there to be taken.
    client.Sync();
    for (const auto& e : client.TakeEvents()) {
      if (e.find(keysym) != std::string::npos) return true;
    }
    return false;
  }
  x11::X11Platform platform;
  TestClient client;
};

TEST_F(HotKeysTest, PrintReachesUsAndNotTheProgramInFront) {
  const WindowId w = client.Window("window x=100 y=100 w=200 h=150 title=Front");
  client.Command("focus " + Id(w));
  // An ordinary key must reach the client first; otherwise the later absence of Print would prove
  // nothing about the grab.
  Key("a");
  ASSERT_TRUE(GotKey(client, "a"));  // the front program does get ordinary keys
  IHotKeys& keys = platform.HotKeys();
  ASSERT_TRUE(keys.RegisterHotKey(51658, HotKey::PrintScreen));
  ASSERT_TRUE(keys.RegisterHotKey(51657, HotKey::Pause));
  ASSERT_GE(keys.EventDescriptor(), 0);
  Key("Print");
  EXPECT_EQ(WaitForPresses(keys), std::vector<int>{51658});
  EXPECT_FALSE(GotKey(client, "Print"));
  Key("Pause");
  EXPECT_EQ(WaitForPresses(keys), std::vector<int>{51657});
  // With NumLock on the grab still holds.
  Key("Num_Lock");
  // X matches a grab against the exact modifier state, and NumLock is a modifier, so a grab of the
  // plain key alone would miss this press.
  Key("Print");
  EXPECT_EQ(WaitForPresses(keys), std::vector<int>{51658});
  // The second press turns NumLock off again before the last part of the test.
  Key("Num_Lock");
  // Once released, the key goes to the program in front again.
  keys.UnregisterHotKey(51658);
  keys.UnregisterHotKey(51657);
  Key("Print");
  EXPECT_TRUE(GotKey(client, "Print"));
  EXPECT_TRUE(keys.TakeHotKeyPresses().empty());
}

TEST_F(HotKeysTest, AKeyHeldByAnotherProgramIsRefusedAndLeftToIt) {
  client.Command("grabkey Print");
  IHotKeys& keys = platform.HotKeys();
  // The X server refuses a grab of a key and modifiers that another client holds, and the refusal
  // must come back as false.
  EXPECT_FALSE(keys.RegisterHotKey(51658, HotKey::PrintScreen));
  // The refusal of one key does not stop another from being registered.
  EXPECT_TRUE(keys.RegisterHotKey(51657, HotKey::Pause));
  Key("Print");
  client.Sync();
  bool grabbedByClient = false;
  for (const auto& e : client.TakeEvents()) grabbedByClient = grabbedByClient || e == "grabbed Print";
  EXPECT_TRUE(grabbedByClient);
  EXPECT_TRUE(keys.TakeHotKeyPresses().empty());
  // Once the other program lets go, the key can be had.
  client.Command("ungrabkey Print");
  EXPECT_TRUE(keys.RegisterHotKey(51658, HotKey::PrintScreen));
}

TEST_F(CaptureWithWm, BeepRingsTheBell) {
  testing::XProbe probe;
  // Observed as XkbBellNotify by an independent client.
  int opcode = 0, event = 0, error = 0, major = 1, minor = 0;
  // The call stores the extension's event code in event; the comparison below depends on it.
  ASSERT_TRUE(XkbQueryExtension(probe.Display(), &opcode, &event, &error, &major, &minor));
  XkbSelectEvents(probe.Display(), XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  // The server must have handled the selection before the bell rings, or the probe could miss it,
  // because the two use separate connections.
  XSync(probe.Display(), False);
  platform.System().MessageBeep();
  bool rang = testing::WaitUntil([&] {
    // XNextEvent blocks on an empty queue, so XPending is asked first and WaitUntil keeps control
    // of the waiting.
    while (XPending(probe.Display()) > 0) {
      XEvent e;
      XNextEvent(probe.Display(), &e);
      // XKB events share one event code, so the xkb_type has to be checked as well to recognise
      // the bell.
      if (e.type == event && reinterpret_cast<XkbAnyEvent*>(&e)->xkb_type == XkbBellNotify) return true;
    }
    return false;
  });
  EXPECT_TRUE(rang);
}

}  // namespace
}  // namespace snaplark
