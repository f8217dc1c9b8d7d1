// The fake backend behaves like a desktop where the logic tests rely on it.
#include <gtest/gtest.h>
#include <poll.h>

#include <stdexcept>

#include "platform/fake/FakePlatform.h"

namespace snaplark {
namespace {

TEST(FakePlatform, WindowsStackTopFirstAndChildrenStayOutOfTheEnumeration) {
  FakePlatform fake(200, 100);
  // B is added later and so lies above A. The point (60,50) is inside both, and B answers until it
  // becomes the program's own window and is passed over.
  const auto a = fake.AddTopLevel({0, 0, 100, 100}, "A");
  const auto b = fake.AddTopLevel({50, 0, 150, 100}, "B");
  const auto child = fake.AddChild(b, {60, 10, 80, 30});
  IWindows& w = fake.Windows();
  EXPECT_EQ(w.EnumWindows(), (std::vector<WindowId>{b, a}));
  EXPECT_EQ(w.WindowFromPoint({70, 20}), child);
  EXPECT_EQ(w.WindowFromPoint({60, 50}), b);
  EXPECT_EQ(w.GetParent(child), b);
  w.SetOwnWindow(b);
  EXPECT_EQ(w.WindowFromPoint({60, 50}), a);
  // Removing a parent takes its child along, so the child has no rectangle afterwards.
  fake.RemoveWindow(b);
  EXPECT_FALSE(w.GetWindowRect(child).has_value());
}

TEST(FakePlatform, CaptureCopiesScreenPixelsBlackOutside) {
  FakePlatform fake(4, 3);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) {
      // Each pixel's colour holds its own x and y, so a copied pixel shows where it came from.
      fake.Screen().SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), MakeColor32(x, y, 9));
    }
  }
  const auto win = fake.AddTopLevel({2, 1, 6, 3}, "W");
  TBitmap bitmap;
  ASSERT_TRUE(fake.Capture().CopyWindowArea(win, {0, 0, 4, 2}, bitmap));
  // The area is relative to the window, whose corner is at (2,1). Bitmap pixel (1,1) is therefore
  // screen pixel (3,2), and column 2 would be screen column 4, outside a screen 4 wide.
  EXPECT_EQ(bitmap.ScanLine(0)[0], MakeColor32(2, 1, 9));
  EXPECT_EQ(bitmap.ScanLine(1)[1], MakeColor32(3, 2, 9));
  EXPECT_EQ(bitmap.ScanLine(0)[2], 0u);  // beyond the screen's right edge
  EXPECT_FALSE(fake.Capture().CopyWindowArea(0x999, {0, 0, 1, 1}, bitmap));
}

TEST(FakePlatform, FramesInvertTheBandAndAreLogged) {
  FakePlatform fake(20, 20);
  const auto win = fake.AddTopLevel({2, 2, 12, 12}, "W");
  // The frame's rectangle is relative to the window, so its corner is screen pixel (2,2). Pixel
  // (7,7) is five pixels further in, past the band, and keeps its colour.
  fake.Highlight().DrawInvertedFrame(win, {0, 0, 10, 10});
  EXPECT_EQ(fake.Screen().Pixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(fake.Screen().Pixel(7, 7), 0u);
  // Inverting the same band a second time brings the old pixels back.
  fake.Highlight().DrawInvertedFrame(win, {0, 0, 10, 10});
  EXPECT_EQ(fake.Screen().Pixel(2, 2), 0u);
  fake.System().Sleep(50);
  // The expected text relies on the first window of a new fake having the id 256.
  EXPECT_EQ(fake.Log(), (std::vector<std::string>{"frame 256 (0,0,10,10)", "frame 256 (0,0,10,10)",
                                                  "sleep 50"}));
}

TEST(FakePlatform, HotKeysReachOnlyRegisteredIds) {
  FakePlatform fake;
  // Pause counts as taken by another program, so registering it fails and pressing it later
  // delivers nothing.
  fake.SetKeyHeldElsewhere(HotKey::Pause, true);
  IHotKeys& keys = fake.HotKeys();
  EXPECT_FALSE(keys.RegisterHotKey(51657, HotKey::Pause));
  EXPECT_TRUE(keys.RegisterHotKey(51658, HotKey::PrintScreen));
  fake.PressKey(HotKey::Pause);
  fake.PressKey(HotKey::PrintScreen);
  EXPECT_EQ(keys.TakeHotKeyPresses(), std::vector<int>{51658});
  // Taking the presses empties the queue, so a second call finds none.
  EXPECT_TRUE(keys.TakeHotKeyPresses().empty());
  keys.UnregisterHotKey(51658);
  fake.PressKey(HotKey::PrintScreen);
  EXPECT_TRUE(keys.TakeHotKeyPresses().empty());
}

bool Readable(int descriptor) {
  // The timeout of zero makes poll answer at once. The POLLIN test is needed as well, because poll
  // also counts a descriptor that has just an error or a hang-up to report.
  pollfd entry{descriptor, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

TEST(FakePlatform, PressesArriveThroughAReadableDescriptorUnlessQuiet) {
  FakePlatform fake;
  IHotKeys& keys = fake.HotKeys();
  ASSERT_TRUE(keys.RegisterHotKey(7, HotKey::PrintScreen));
  const int descriptor = keys.EventDescriptor();
  ASSERT_GE(descriptor, 0);
  EXPECT_FALSE(Readable(descriptor));
  fake.PressKey(HotKey::Pause);  // not registered: nothing arrives
  EXPECT_FALSE(Readable(descriptor));
  // Two presses before a take are both kept, in order, and one take makes the descriptor
  // unreadable again.
  fake.PressKey(HotKey::PrintScreen);
  fake.PressKey(HotKey::PrintScreen);
  EXPECT_TRUE(Readable(descriptor));
  EXPECT_EQ(keys.TakeHotKeyPresses(), (std::vector<int>{7, 7}));
  EXPECT_FALSE(Readable(descriptor));
  // A quiet press is queued without waking the descriptor, so it is found just by code that takes
  // presses without waiting for a signal.
  fake.PressQuietly(HotKey::PrintScreen);
  EXPECT_FALSE(Readable(descriptor));
  EXPECT_EQ(keys.TakeHotKeyPresses(), std::vector<int>{7});
}

TEST(FakePlatform, ChosenCallsFailForOneWindowOrEveryWindow) {
  FakePlatform fake(100, 100);
  const auto a = fake.AddTopLevel({0, 0, 10, 10}, "A");
  const auto b = fake.AddTopLevel({20, 0, 30, 10}, "B");
  IWindows& w = fake.Windows();
  TBitmap bitmap;
  // With an id, Fail affects that window alone; without one, as for GetWindowRect below, it
  // affects both windows.
  fake.Fail("CopyWindowArea", a);
  fake.Fail("SetForegroundWindow", b);
  EXPECT_FALSE(fake.Capture().CopyWindowArea(a, {0, 0, 2, 2}, bitmap));
  EXPECT_TRUE(fake.Capture().CopyWindowArea(b, {0, 0, 2, 2}, bitmap));
  EXPECT_TRUE(w.SetForegroundWindow(a));
  EXPECT_FALSE(w.SetForegroundWindow(b));
  // The refused call for b leaves a in front.
  EXPECT_EQ(fake.Foreground(), a);
  fake.Restore("CopyWindowArea", a);
  EXPECT_TRUE(fake.Capture().CopyWindowArea(a, {0, 0, 2, 2}, bitmap));

  // A window without a rectangle still has a client area.
  fake.Fail("GetWindowRect");
  EXPECT_FALSE(w.GetWindowRect(a));
  EXPECT_FALSE(w.GetWindowRect(b));
  // Screen point (25,5) less b's corner (20,0) gives (5,5).
  EXPECT_EQ(w.ScreenToClient(b, {25, 5}), (TPoint{5, 5}));
  fake.Fail("ScreenToClient", b);
  EXPECT_FALSE(w.ScreenToClient(b, {25, 5}));
  fake.Fail("GetCursorPos");
  EXPECT_FALSE(w.GetCursorPos());
  // An unknown call name throws, so a misspelt one cannot leave a test running without the failure
  // it asked for.
  EXPECT_THROW(fake.Fail("GetWindowRectangle", a), std::invalid_argument);
}

TEST(FakePlatform, PointAtPinsTheWindowUnderThePointer) {
  FakePlatform fake(100, 100);
  const auto a = fake.AddTopLevel({0, 0, 50, 50}, "A");
  IWindows& w = fake.Windows();
  // The pinned id need not belong to an existing window. The pin holds for this exact point, and
  // one pixel to the side the stacking decides.
  fake.PointAt({10, 10}, 0x777);
  EXPECT_EQ(w.GetCursorPos(), (TPoint{10, 10}));
  EXPECT_EQ(w.WindowFromPoint({10, 10}), 0x777u);
  EXPECT_EQ(w.WindowFromPoint({11, 10}), a);  // elsewhere the stacking answers
  // A new PointAt replaces the earlier pin, so (10,10) gives the real window again.
  fake.PointAt({60, 60}, kNoWindow);
  EXPECT_EQ(w.WindowFromPoint({10, 10}), a);
  EXPECT_EQ(w.WindowFromPoint({60, 60}), kNoWindow);
  // Moving the pointer back to the old point does not revive its pin.
  fake.SetCursor({10, 10});
  EXPECT_EQ(w.WindowFromPoint({10, 10}), a);
}

TEST(FakePlatform, OneOrderedLogSharedWithTheTestQueriesWhenAsked) {
  // The log belongs to the test and is declared before the fake, so it outlives it. The fake
  // appends to this very vector, after the entry already there.
  std::vector<std::string> log{"test started"};
  FakePlatform fake(log, 100, 100);
  const auto a = fake.AddTopLevel({0, 0, 50, 50}, "A");
  std::vector<int> slept;
  fake.OnSleep = [&](int milliseconds) { slept.push_back(milliseconds); };
  IWindows& w = fake.Windows();
  w.GetWindowRect(a);  // not recorded yet
  // Queries are logged from here on, so the first GetWindowRect leaves no entry.
  fake.RecordQueries(true);
  w.GetWindowRect(a);
  w.ScreenToClient(a, {3, 4});
  w.GetCursorPos();
  w.WindowFromPoint({3, 4});
  fake.Accessibility().ObjectRectAt({3, 4});
  // The call takes left, top, width and height, but the log shows edges: 1 + 30 = 31 and 2 + 40 =
  // 42.
  w.SetWindowPos(a, 1, 2, 30, 40);
  fake.System().MessageBeep();
  fake.System().Flush();
  fake.System().Sleep(500);
  fake.HotKeys().RegisterHotKey(7, HotKey::Pause);
  fake.HotKeys().UnregisterHotKey(7);
  const std::string id = std::to_string(a);
  EXPECT_EQ(log, (std::vector<std::string>{"test started", "rect " + id, "to client " + id + " (3,4)",
                                           "pointer", "window at (3,4)", "object at (3,4)",
                                           "place " + id + " (1,2,31,42)", "beep", "flush", "sleep 500",
                                           "register 7 Pause", "unregister 7"}));
  EXPECT_EQ(&fake.Log(), &log);
  EXPECT_EQ(slept, std::vector<int>{500});
}

}  // namespace
}  // namespace snaplark
