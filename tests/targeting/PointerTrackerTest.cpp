/*
 * Drives the pointer tracker against a fake desktop and checks what it leaves behind: the log of
 * frames and pauses, and the highlight window and rectangle in the shared state. A test points the
 * fake pointer at a window, calls the tracker and compares log, state or both with the expected
 * result. The tracker compares each target with the one kept in that state, so tests clear the log
 * between steps to see only what the next call adds.
 */
#include <gtest/gtest.h>

#include "capture/targeting/PointerTracker.h"
#include "platform/fake/FakePlatform.h"

namespace snaplark {
namespace {

class PointerTrackerTest : public ::testing::Test {
 protected:
  // Window 11 lies inside 10 as its child, and 20 stands alone. Pointing at 11 therefore tells the
  // modes apart: window mode picks 10, region mode 11.
  PointerTrackerTest() {
    desktop.AddWindow(10, TRect{100, 50, 700, 450});
    desktop.AddWindow(11, TRect{120, 90, 200, 115}, 10);
    desktop.AddWindow(20, TRect{800, 100, 900, 160});
  }
  // One flash is the same frame logged twice around a pause of 50. The frame counts from the
  // window's own corner: window 10, at 100 to 700 by 50 to 450, gives 0, 0, 600, 400.
  std::vector<std::string> Flash(WindowId window, const TRect& frame) {
    const std::string drawn = "frame " + FakeLogText(window, frame);
    return {drawn, "sleep 50", drawn};
  }
  // A window whose rectangle cannot be had; its client area starts at its
  // rectangle's corner.
  void AddWindowWithoutRect(WindowId id, const TRect& rect = {}) {
    desktop.AddWindow(id, rect);
    desktop.Fail("GetWindowRect", id);
  }

  TMainWindowState state = [] {
    TMainWindowState initial;
    initial.FCaptureMode = kCaptureWindow;
    return initial;
  }();

  // Members are built in this order: desktop takes log, and tracker takes desktop and state, so
  // the three must come before it.
  std::vector<std::string> log;
  FakePlatform desktop{log};
  TPointerTracker tracker{desktop, state};
};

TEST_F(PointerTrackerTest, FlashesOncePerTargetWhilePointerRests) {
  desktop.PointAt({130, 100}, 11);
  // Nine of the ten ticks find the target already in the state and must add nothing to the log.
  for (int tick = 0; tick < 10; ++tick) tracker.Timer4Timer();
  EXPECT_EQ(log, Flash(10, TRect{0, 0, 600, 400}));
  EXPECT_EQ(state.FHighlightWindow, 10u);
  EXPECT_EQ(state.FHighlightRect, (TRect{100, 50, 700, 450}));

  log.clear();
  desktop.PointAt({810, 110}, 20);
  tracker.Timer4Timer();
  tracker.Timer4Timer();
  EXPECT_EQ(log, Flash(20, TRect{0, 0, 100, 60}));
}

TEST_F(PointerTrackerTest, EachPartOfTheTargetCountsAsAChange) {
  state.FCaptureMode = kCaptureRegion;
  desktop.PointAt({130, 100}, 11);
  tracker.TrackPointerTarget();
  // Each entry moves one edge by one from the rectangle before it, starting at 120, 90, 200, 115:
  // top, left, bottom, then right. A comparison that skipped an edge would miss its step.
  const std::vector<TRect> moves = {
      {120, 91, 200, 115}, {121, 91, 200, 115}, {121, 91, 200, 116}, {121, 91, 201, 116}};
  for (const TRect& moved : moves) {
    log.clear();
    desktop.Find(11)->rect = moved;
    tracker.TrackPointerTarget();
    EXPECT_EQ(log, Flash(11, TRect{0, 0, moved.Width(), moved.Height()})) << FakeLogText(11, moved);
  }
  // Another window with the very same rectangle is a change too.
  log.clear();
  desktop.AddWindow(12, moves.back(), 10);
  desktop.PointAt({130, 100}, 12);
  tracker.TrackPointerTarget();
  EXPECT_EQ(log, Flash(12, TRect{0, 0, 80, 25}));
}

TEST_F(PointerTrackerTest, NothingUnderThePointerOrAVanishedWindowChangesNothing) {
  desktop.PointAt({130, 100}, 11);
  tracker.TrackPointerTarget();
  log.clear();
  desktop.PointAt({5, 5}, kNoWindow);
  tracker.TrackPointerTarget();
  // Window 30 is found under the pointer but cannot be measured, like one that closes between the
  // two calls.
  AddWindowWithoutRect(30);
  desktop.PointAt({5, 5}, 30);
  tracker.TrackPointerTarget();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(state.FHighlightWindow, 10u);
  EXPECT_EQ(state.FHighlightRect, (TRect{100, 50, 700, 450}));
}

TEST_F(PointerTrackerTest, ObjectModeOutlinesTheObjectRelativeToItsWindow) {
  state.FCaptureMode = kCaptureObject;
  desktop.PointAt({135, 95}, 11);
  desktop.SetObjectRect(TRect{130, 92, 170, 110});
  tracker.TrackPointerTarget();
  // The object's screen rectangle less the window's corner at 120, 90: 130 - 120 = 10, 92 - 90 =
  // 2, 170 - 120 = 50, 110 - 90 = 20.
  EXPECT_EQ(log, Flash(11, TRect{10, 2, 50, 20}));
  // In object mode the state holds the relative rectangle, where window mode holds screen
  // coordinates.
  EXPECT_EQ(state.FHighlightRect, (TRect{10, 2, 50, 20}));
}

TEST_F(PointerTrackerTest, ObjectModeWithoutAnObjectOutlinesTheWholeWindow) {
  state.FCaptureMode = kCaptureObject;
  desktop.PointAt({135, 95}, 11);
  tracker.TrackPointerTarget();
  EXPECT_EQ(log, Flash(11, TRect{0, 0, 80, 25}));
}

TEST_F(PointerTrackerTest, MovingWindowFlashesInScreenModesButNotInObjectMode) {
  struct Case {
    std::uint8_t mode;
    bool flashesAgain;
  };
  for (const Case c : {Case{kCaptureWindow, true}, Case{kCaptureRegion, true},
                       Case{kCaptureObject, false}}) {
    state.FCaptureMode = c.mode;
    // Forgets the previous case's target, so that the first call below starts afresh in each mode.
    state.FHighlightWindow = kNoWindow;
    desktop.Find(11)->rect = TRect{120, 90, 200, 115};
    desktop.SetObjectRect(TRect{130, 92, 170, 110});
    desktop.Find(10)->rect = TRect{100, 50, 700, 450};
    desktop.PointAt({135, 95}, 11);
    tracker.TrackPointerTarget();
    log.clear();
    // Everything moves 40 right; the pointer keeps its place relative to it.
    desktop.Find(10)->rect = TRect{140, 50, 740, 450};
    desktop.Find(11)->rect = TRect{160, 90, 240, 115};
    desktop.SetObjectRect(TRect{170, 92, 210, 110});
    desktop.PointAt({175, 95}, 11);
    tracker.TrackPointerTarget();
    // Object mode compares relative rectangles, and 130 - 120 equals 170 - 160, so nothing has
    // changed for it. The other modes compare screen rectangles, which have moved by 40.
    EXPECT_EQ(!log.empty(), c.flashesAgain) << int{c.mode};
  }
}

TEST_F(PointerTrackerTest, ObjectModeConvertsLikeTheCaptureWhenTheWindowRectangleIsGone) {
  state.FCaptureMode = kCaptureObject;
  AddWindowWithoutRect(30, TRect{100, 90, 300, 290});  // its client area starts at 100, 90
  desktop.PointAt({135, 95}, 30);
  desktop.SetObjectRect(TRect{130, 92, 170, 110});

  tracker.TrackPointerTarget();
  // The client corner at 100, 90 stands in for the window's corner: 130 - 100 = 30 and 92 - 90 =
  // 2.
  EXPECT_EQ(state.FHighlightRect, (TRect{30, 2, 70, 20}));

  // With both conversions failing, the object's rectangle stays in screen coordinates.
  desktop.Fail("ScreenToClient", 30);
  tracker.TrackPointerTarget();
  EXPECT_EQ(state.FHighlightRect, (TRect{130, 92, 170, 110}));
}

TEST_F(PointerTrackerTest, ClearedHighlightMakesTheNextTickFlashTheSameTarget) {
  desktop.PointAt({130, 100}, 11);
  tracker.TrackPointerTarget();
  // Only the window is cleared. The rectangle still matches, yet the target must count as new.
  state.FHighlightWindow = kNoWindow;
  log.clear();
  tracker.TrackPointerTarget();
  EXPECT_EQ(log, Flash(10, TRect{0, 0, 600, 400}));
}

}  // namespace
}  // namespace snaplark
