/*
 * Checks how ResolvePointerTarget picks a window and a rectangle from the pointer in window,
 * region and object mode, and how WindowAreaCapture::WindowRelative converts a screen rectangle to
 * window coordinates. Each test starts from a new fixture with the same five windows, places the
 * pointer, adds failures or an object rectangle where needed, and then resolves. Tests that
 * inspect the accessibility queries switch on RecordQueries before resolving.
 */
#include <gtest/gtest.h>

#include "capture/targeting/PointerTarget.h"
#include "capture/WindowAreaCapture.h"
#include "platform/fake/FakePlatform.h"

namespace snaplark {
namespace {

// A main window (10) with a child panel (11) holding a button (12), and a
// dialog (20) owned by the main window with a button of its own (21).
class PointerTargetTest : public ::testing::Test {
 protected:
  PointerTargetTest() {
    desktop.AddWindow(10, TRect{100, 50, 700, 450});
    desktop.AddWindow(11, TRect{110, 80, 400, 300}, 10);
    desktop.AddWindow(12, TRect{120, 90, 200, 115}, 11);
    desktop.AddWindow(20, TRect{300, 200, 500, 350});
    // The dialog is a top-level window, so it gets no parent in AddWindow; its link to the main
    // window is ownership alone.
    desktop.Find(20)->owner = 10;
    desktop.AddWindow(21, TRect{320, 300, 380, 325}, 20);
  }
  std::optional<TPointerTarget> Resolve(std::uint8_t mode) {
    return ResolvePointerTarget(desktop.Windows(), desktop.Accessibility(), mode);
  }
  // A window whose rectangle cannot be had (it vanished between two queries).
  void AddWindowWithoutRect(WindowId id, const TRect& rect = {}) {
    // The rectangle is stored although asking for it fails, because the conversion test relies on
    // ScreenToClient still answering from it.
    desktop.AddWindow(id, rect);
    desktop.Fail("GetWindowRect", id);
  }
  // The points the accessibility layer was asked about.
  std::vector<std::string> ObjectQueries() const {
    std::vector<std::string> queries;
    for (const std::string& entry : log) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      if (entry.rfind("object at ", 0) == 0) queries.push_back(entry);
    }
    return queries;
  }

  // Must be declared before desktop, which is built from it; members are initialised in
  // declaration order.
  std::vector<std::string> log;
  FakePlatform desktop{log};
};

TEST_F(PointerTargetTest, WindowModeClimbsToTheTopLevelWindowOrItsOwner) {
  struct Case {
    WindowId under;
    WindowId expected;
  };
  // Covers both kinds of link: 12 climbs through its parents 11 and 10, while 21 goes to its
  // parent 20 and then to that window's owner 10.
  for (const Case c : {Case{12, 10}, Case{11, 10}, Case{10, 10}, Case{20, 10}, Case{21, 10}}) {
    // The point lies outside windows 20 and 21, so the result rests on the window named here and
    // not on the coordinates.
    desktop.PointAt({130, 100}, c.under);
    const auto target = Resolve(kCaptureWindow);
    ASSERT_TRUE(target) << c.under;
    EXPECT_EQ(target->Window, c.expected) << c.under;
    EXPECT_EQ(target->Rect, (TRect{100, 50, 700, 450})) << c.under;
    EXPECT_FALSE(target->ObjectLocated);
  }
}

TEST_F(PointerTargetTest, AnOwnerChainThatLoopsStopsInsteadOfHanging) {
  desktop.AddWindow(30, TRect{0, 0, 10, 10});
  desktop.AddWindow(31, TRect{0, 0, 20, 20});
  desktop.AddWindow(32, TRect{0, 0, 30, 30});
  desktop.Find(30)->owner = 31;
  desktop.Find(31)->owner = 30;
  desktop.Find(32)->owner = 32;
  // From 30 the climb reaches 31, whose owner is 30 again, so it stops at 31. Window 32 owns
  // itself and is its own answer.
  EXPECT_EQ(TopLevelAncestor(desktop.Windows(), 30), 31u);
  EXPECT_EQ(TopLevelAncestor(desktop.Windows(), 32), 32u);
}

TEST_F(PointerTargetTest, RegionModeTakesTheInnermostWindow) {
  desktop.PointAt({130, 100}, 12);
  desktop.RecordQueries(true);
  const auto target = Resolve(kCaptureRegion);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Window, 12u);
  EXPECT_EQ(target->Rect, (TRect{120, 90, 200, 115}));
  // Region mode must not ask the accessibility layer at all.
  EXPECT_TRUE(ObjectQueries().empty());
}

TEST_F(PointerTargetTest, ObjectModeTakesTheLocatedObjectAtThePointer) {
  desktop.PointAt({335, 310}, 21);
  desktop.SetObjectRect(TRect{330, 305, 370, 320});
  desktop.RecordQueries(true);
  const auto target = Resolve(kCaptureObject);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->Window, 21u);  // the window under the pointer, no climbing
  EXPECT_EQ(target->Rect, (TRect{330, 305, 370, 320}));
  EXPECT_TRUE(target->ObjectLocated);
  EXPECT_EQ(ObjectQueries(), std::vector<std::string>{"object at (335,310)"});
}

TEST_F(PointerTargetTest, ObjectModeFallsBackToTheWholeWindow) {
  // No object rectangle is set here, which is what sends object mode to the rectangle of window
  // 21.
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
  // Object mode fails as well because no object is scripted; the next test adds one to the same
  // situation and succeeds.
  AddWindowWithoutRect(40);  // vanished between the two queries
  desktop.PointAt({5, 5}, 40);
  for (const std::uint8_t mode : {kCaptureWindow, kCaptureRegion, kCaptureObject}) {
    EXPECT_FALSE(Resolve(mode)) << int{mode};
  }
  // Points at a good window again, so that only the failing GetCursorPos can explain the empty
  // result.
  desktop.PointAt({5, 5}, 12);
  desktop.Fail("GetCursorPos");
  EXPECT_FALSE(Resolve(kCaptureRegion));
}

TEST_F(PointerTargetTest, AnObjectIsTakenEvenWhenItsWindowRectangleIsGone) {
  AddWindowWithoutRect(40);
  desktop.PointAt({5, 5}, 40);
  desktop.SetObjectRect(TRect{1, 2, 3, 4});
  const auto target = Resolve(kCaptureObject);
  // The object's own rectangle is enough, so a failing window rectangle must not spoil the result.
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->ObjectLocated);
}

TEST_F(PointerTargetTest, WindowRelativeConversionPrefersTheWindowRectangle) {
  const TRect object{130, 90, 170, 110};
  IWindows& windows = desktop.Windows();
  // The origin of window 10 is 100,50, so 130 - 100 = 30 and 90 - 50 = 40, and likewise 70 and 60
  // for the far corner.
  EXPECT_EQ(WindowAreaCapture::WindowRelative(windows, 10, object), (TRect{30, 40, 70, 60}));

  AddWindowWithoutRect(41, TRect{104, 72, 304, 272});  // its client area starts at 104, 72
  // Without a window rectangle the conversion uses ScreenToClient: 130 - 104 = 26 and 90 - 72 =
  // 18.
  EXPECT_EQ(WindowAreaCapture::WindowRelative(windows, 41, object), (TRect{26, 18, 66, 38}));

  AddWindowWithoutRect(42);
  desktop.Fail("ScreenToClient", 42);
  // With both ways failing the rectangle comes back unchanged, still in screen coordinates.
  EXPECT_EQ(WindowAreaCapture::WindowRelative(windows, 42, object), object);

  // The window rectangle wins even where ScreenToClient would answer.
  desktop.Find(10)->clientOffset = TPoint{4, 22};
  // Shows first that ScreenToClient would give 26,18 here, so the 30,40 below can only come from
  // the window rectangle.
  ASSERT_EQ(windows.ScreenToClient(10, {130, 90}), (TPoint{26, 18}));
  EXPECT_EQ(WindowAreaCapture::WindowRelative(windows, 10, object), (TRect{30, 40, 70, 60}));
}

}  // namespace
}  // namespace snaplark
