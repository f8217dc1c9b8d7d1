#include <gtest/gtest.h>

#include "capture/targeting/PointerTarget.h"
#include "capture/WindowAreaCapture.h"
#include "tests/targeting/FakeDesktop.h"

namespace snaplark {
namespace {

using testing::FakeDesktop;

// A main window (10) with a child panel (11) holding a button (12), and a
// dialog (20) owned by the main window with a button of its own (21).
class PointerTargetTest : public ::testing::Test {
 protected:
  PointerTargetTest() {
    desktop.AddWindow(10, TRect{100, 50, 700, 450});
    desktop.AddWindow(11, TRect{110, 80, 400, 300}, 10);
    desktop.AddWindow(12, TRect{120, 90, 200, 115}, 11);
    desktop.AddWindow(20, TRect{300, 200, 500, 350}, 10);
    desktop.AddWindow(21, TRect{320, 300, 380, 325}, 20);
  }
  std::optional<TPointerTarget> Resolve(std::uint8_t mode) {
    return ResolvePointerTarget(desktop, desktop, mode);
  }

  std::vector<std::string> log;
  FakeDesktop desktop{log};
};

TEST_F(PointerTargetTest, WindowModeClimbsToTheTopLevelWindowOrItsOwner) {
  struct Case {
    WindowId under;
    WindowId expected;
  };
  for (const Case c : {Case{12, 10}, Case{11, 10}, Case{10, 10}, Case{20, 10}, Case{21, 10}}) {
    desktop.PointAt({130, 100}, c.under);
    const auto target = Resolve(kCaptureWindow);
    ASSERT_TRUE(target) << c.under;
    EXPECT_EQ(target->Window, c.expected) << c.under;
    EXPECT_EQ(target->Rect, (TRect{100, 50, 700, 450})) << c.under;
    EXPECT_FALSE(target->ObjectLocated);
  }
}

TEST_F(PointerTargetTest, AnOwnerChainThatLoopsStopsInsteadOfHanging) {
  desktop.AddWindow(30, TRect{0, 0, 10, 10}, 31);
  desktop.AddWindow(31, TRect{0, 0, 20, 20}, 30);
  desktop.AddWindow(32, TRect{0, 0, 30, 30}, 32);
  EXPECT_EQ(TopLevelAncestor(desktop, 30), 31u);
  EXPECT_EQ(TopLevelAncestor(desktop, 32), 32u);
}

TEST_F(PointerTargetTest, RegionModeTakesTheInnermostWindow) {
  desktop.PointAt({130, 100}, 12);
  const auto target = Resolve(kCaptureRegion);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Window, 12u);
  EXPECT_EQ(target->Rect, (TRect{120, 90, 200, 115}));
  EXPECT_TRUE(desktop.objectQueries.empty());
}

TEST_F(PointerTargetTest, ObjectModeTakesTheLocatedObjectAtThePointer) {
  desktop.PointAt({335, 310}, 21);
  desktop.objectRect = TRect{330, 305, 370, 320};
  const auto target = Resolve(kCaptureObject);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Window, 21u);  // the window under the pointer, no climbing
  EXPECT_EQ(target->Rect, (TRect{330, 305, 370, 320}));
  EXPECT_TRUE(target->ObjectLocated);
  ASSERT_EQ(desktop.objectQueries.size(), 1u);
  EXPECT_EQ(desktop.objectQueries[0], (TPoint{335, 310}));
}

TEST_F(PointerTargetTest, ObjectModeFallsBackToTheWholeWindow) {
  desktop.PointAt({335, 310}, 21);
  const auto target = Resolve(kCaptureObject);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Window, 21u);
  EXPECT_EQ(target->Rect, (TRect{320, 300, 380, 325}));
  EXPECT_FALSE(target->ObjectLocated);
}

TEST_F(PointerTargetTest, NothingWithoutAWindowOrItsRectangle) {
  desktop.PointAt({5, 5}, kNoWindow);
  for (const std::uint8_t mode : {kCaptureWindow, kCaptureRegion, kCaptureObject}) {
    EXPECT_FALSE(Resolve(mode)) << int{mode};
  }
  desktop.AddWindow(40, std::nullopt);  // vanished between the two queries
  desktop.PointAt({5, 5}, 40);
  for (const std::uint8_t mode : {kCaptureWindow, kCaptureRegion, kCaptureObject}) {
    EXPECT_FALSE(Resolve(mode)) << int{mode};
  }
  desktop.PointAt({5, 5}, 12);
  desktop.pointer.reset();
  EXPECT_FALSE(Resolve(kCaptureRegion));
}

TEST_F(PointerTargetTest, AnObjectIsTakenEvenWhenItsWindowRectangleIsGone) {
  desktop.AddWindow(40, std::nullopt);
  desktop.PointAt({5, 5}, 40);
  desktop.objectRect = TRect{1, 2, 3, 4};
  const auto target = Resolve(kCaptureObject);
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->ObjectLocated);
}

TEST_F(PointerTargetTest, WindowRelativeConversionPrefersTheWindowRectangle) {
  const TRect object{130, 90, 170, 110};
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, 10, object), (TRect{30, 40, 70, 60}));

  desktop.AddWindow(41, std::nullopt);
  desktop.windows[41].clientOrigin = TPoint{104, 72};
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, 41, object), (TRect{26, 18, 66, 38}));

  desktop.AddWindow(42, std::nullopt);
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, 42, object), object);

  // The window rectangle wins even where ScreenToClient would answer.
  desktop.windows[10].clientOrigin = TPoint{104, 72};
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, 10, object), (TRect{30, 40, 70, 60}));
}

}  // namespace
}  // namespace snaplark
