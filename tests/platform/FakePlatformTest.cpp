// The fake backend behaves like a desktop where the logic tests rely on it.
#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"

namespace snaplark {
namespace {

TEST(FakePlatform, WindowsStackTopFirstAndChildrenStayOutOfTheEnumeration) {
  FakePlatform fake(200, 100);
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
  fake.RemoveWindow(b);
  EXPECT_FALSE(w.GetWindowRect(child).has_value());
}

TEST(FakePlatform, CaptureCopiesScreenPixelsBlackOutside) {
  FakePlatform fake(4, 3);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) {
      fake.Screen().SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), MakeColor32(x, y, 9));
    }
  }
  const auto win = fake.AddTopLevel({2, 1, 6, 3}, "W");
  TBitmap bitmap;
  ASSERT_TRUE(fake.Capture().CopyWindowArea(win, {0, 0, 4, 2}, bitmap));
  EXPECT_EQ(bitmap.ScanLine(0)[0], MakeColor32(2, 1, 9));
  EXPECT_EQ(bitmap.ScanLine(1)[1], MakeColor32(3, 2, 9));
  EXPECT_EQ(bitmap.ScanLine(0)[2], 0u);  // beyond the screen's right edge
  EXPECT_FALSE(fake.Capture().CopyWindowArea(0x999, {0, 0, 1, 1}, bitmap));
}

TEST(FakePlatform, FramesInvertTheBandAndAreLogged) {
  FakePlatform fake(20, 20);
  const auto win = fake.AddTopLevel({2, 2, 12, 12}, "W");
  fake.Highlight().DrawInvertedFrame(win, {0, 0, 10, 10});
  EXPECT_EQ(fake.Screen().Pixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(fake.Screen().Pixel(7, 7), 0u);
  fake.Highlight().DrawInvertedFrame(win, {0, 0, 10, 10});
  EXPECT_EQ(fake.Screen().Pixel(2, 2), 0u);
  fake.System().Sleep(50);
  EXPECT_EQ(fake.Log(), (std::vector<std::string>{"frame 0x100 (0,0,10,10)",
                                                  "frame 0x100 (0,0,10,10)", "sleep 50"}));
}

TEST(FakePlatform, HotKeysReachOnlyRegisteredIds) {
  FakePlatform fake;
  fake.SetKeyHeldElsewhere(HotKey::Pause, true);
  IHotKeys& keys = fake.HotKeys();
  EXPECT_FALSE(keys.RegisterHotKey(51657, HotKey::Pause));
  EXPECT_TRUE(keys.RegisterHotKey(51658, HotKey::PrintScreen));
  fake.PressKey(HotKey::Pause);
  fake.PressKey(HotKey::PrintScreen);
  EXPECT_EQ(keys.TakeHotKeyPresses(), std::vector<int>{51658});
  EXPECT_TRUE(keys.TakeHotKeyPresses().empty());
  keys.UnregisterHotKey(51658);
  fake.PressKey(HotKey::PrintScreen);
  EXPECT_TRUE(keys.TakeHotKeyPresses().empty());
}

}  // namespace
}  // namespace snaplark
