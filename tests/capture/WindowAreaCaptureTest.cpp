/*
 * Runs a window-area capture against a 64 by 48 fake screen whose pixels encode their own
 * coordinates, so a copied picture proves where it came from. The fixture joins a state record,
 * the fake platform and a preview bitmap to one capture object. A test places a window, sets the
 * mode in the shared state and captures, then reads the recorded position, the preview, the change
 * count and the platform's log. The state is looked at anew on each capture, so a test may change
 * the mode or reset a flag between calls.
 */
#include <gtest/gtest.h>

#include "capture/WindowAreaCapture.h"
#include "imaging/Exceptions.h"
#include "platform/fake/FakePlatform.h"
#include "tests/capture/ScreenPattern.h"

using namespace snaplark;
using snaplark::testing::ScreenPixel;

namespace {

class WindowAreaCaptureTest : public ::testing::Test {
 protected:
  TMainWindowState state = [] {
    TMainWindowState initial;
    initial.FCaptureMode = 0;
    // No test expects -7, so modes 0 and 1 pass only if the capture really writes 0, 0 over it.
    initial.FCaptureLeft = -7;
    initial.FCaptureTop = -7;
    return initial;
  }();
  // The capture is built from the state, the desktop and the preview, so it must stay declared
  // after them: members are initialised in this order and destroyed in reverse.
  FakePlatform desktop{64, 48};
  TBitmap preview;
  WindowAreaCapture capture{state, desktop.Windows(), desktop.Capture(), preview};
  int previewChanges = 0;

  void SetUp() override {
    snaplark::testing::PaintCoordinatePattern(desktop);
    capture.OnPreviewChanged = [this] { ++previewChanges; };
  }
  // Puts the window at `rect`, adding it the first time.
  void Place(WindowId window, const TRect& rect) {
    // A known window is moved in place, so one id can serve several captures in a test.
    if (FakePlatform::Window* known = desktop.Find(window)) {
      known->rect = rect;
    } else {
      desktop.AddWindow(window, rect);
    }
  }
  // The copies asked of the screen, in order.
  std::vector<std::string> Copies() const {
    std::vector<std::string> copies;
    for (const std::string& entry : desktop.Log()) {
      // A search from the end that may start no later than 0 can match only there, which makes
      // this a prefix test.
      if (entry.rfind("copy ", 0) == 0) copies.push_back(entry);
    }
    return copies;
  }
};

struct ModeCase {
  const char* name;
  std::uint8_t mode;
  TRect handedIn;
  TRect windowRect;
  // Counted from the window's top-left corner, while the two rectangles above are in screen
  // coordinates.
  TRect expectedSource;
  TPoint expectedPosition;
};

TEST_F(WindowAreaCaptureTest, EveryModeChoosesSourceAndRecordedPosition) {
  // In the object row the source is the handed-in rectangle less the window's corner: 130-100,
  // 90-50, 170-100, 110-50 gives 30, 40, 70, 60. These rectangles reach beyond the 64 by 48
  // screen, so only the log, the state and the size are compared here, not pixels.
  const ModeCase cases[] = {
      {"application", 0, {100, 50, 400, 250}, {100, 50, 400, 250}, {0, 0, 300, 200}, {0, 0}},
      {"window", 1, {100, 50, 400, 250}, {100, 50, 400, 250}, {0, 0, 300, 200}, {0, 0}},
      {"region", 2, {120, 80, 170, 105}, {120, 80, 170, 105}, {0, 0, 50, 25}, {120, 80}},
      {"object", 3, {130, 90, 170, 110}, {100, 50, 400, 250}, {30, 40, 70, 60}, {130, 90}},
  };
  constexpr WindowId kWindow = 42;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Place(kWindow, c.windowRect);
    // The log grows over the rows, and each row must see exactly one copy, its own.
    desktop.ClearLog();
    state.FCaptureMode = c.mode;
    capture.CaptureWindowArea(kWindow, c.handedIn);
    EXPECT_EQ(Copies(), std::vector<std::string>{"copy " + FakeLogText(kWindow, c.expectedSource)});
    EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), c.expectedPosition);
    EXPECT_TRUE(state.FHaveCapture);
    EXPECT_EQ(preview.Width(), c.handedIn.Width());
    EXPECT_EQ(preview.Height(), c.handedIn.Height());
    EXPECT_EQ(preview.PixelFormat(), TPixelFormat::pfDevice);
  }
}

TEST_F(WindowAreaCaptureTest, ObjectCaptureCopiesOnlyTheObjectsPixels) {
  constexpr WindowId kWindow = 42;
  Place(kWindow, {10, 5, 60, 45});
  state.FCaptureMode = 3;
  // Right and bottom are exclusive: 17-13 gives 4 columns and 11-9 gives 2 rows, so the last pixel
  // comes from 16, 10.
  capture.CaptureWindowArea(kWindow, {13, 9, 17, 11});
  ASSERT_EQ(preview.Width(), 4);
  ASSERT_EQ(preview.Height(), 2);
  EXPECT_EQ(preview.ScanLine(0)[0], ScreenPixel(13, 9));
  EXPECT_EQ(preview.ScanLine(1)[3], ScreenPixel(16, 10));
}

TEST_F(WindowAreaCaptureTest, ObjectConversionFallsBackToClientThenLeavesRectAlone) {
  constexpr WindowId kNoRect = 77;  // its client area's corner is at 100, 60
  desktop.AddWindow(kNoRect, {100, 50, 400, 250});
  desktop.Find(kNoRect)->clientOffset = {0, 10};
  desktop.Fail("GetWindowRect", kNoRect);
  desktop.RecordQueries(true);
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop.Windows(), kNoRect, {130, 90, 170, 110}),
            (TRect{30, 30, 70, 50}));
  // Only the top-left corner is converted: 130-100 and 90-60 give 30, 30, and the size of 40 by 20
  // is carried over to reach 70, 50.
  EXPECT_EQ(desktop.Log(), (std::vector<std::string>{"rect 77", "to client 77 (130,90)"}));

  desktop.ClearLog();
  desktop.Restore("GetWindowRect", kNoRect);  // the window rectangle wins when it can be had
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop.Windows(), kNoRect, {130, 90, 170, 110}),
            (TRect{30, 40, 70, 60}));
  EXPECT_EQ(desktop.Log(), (std::vector<std::string>{"rect 77"}));

  constexpr WindowId kGone = 78;
  // This id was never added, so neither query answers and the rectangle comes back in screen
  // coordinates.
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop.Windows(), kGone, {130, 90, 170, 110}),
            (TRect{130, 90, 170, 110}));
}

TEST_F(WindowAreaCaptureTest, CaptureWindowUsesTheWindowsOwnRectangle) {
  constexpr WindowId kWindow = 42;
  Place(kWindow, {20, 10, 30, 16});
  state.FCaptureMode = 2;
  capture.CaptureWindow(kWindow);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{20, 10}));
  ASSERT_EQ(preview.Width(), 10);
  ASSERT_EQ(preview.Height(), 6);
  EXPECT_EQ(preview.ScanLine(0)[0], ScreenPixel(20, 10));
  EXPECT_EQ(preview.ScanLine(5)[9], ScreenPixel(29, 15));
  EXPECT_EQ(previewChanges, 1);
}

TEST_F(WindowAreaCaptureTest, VanishedWindowLeavesEverythingAsItWas) {
  constexpr WindowId kWindow = 42;
  Place(kWindow, {20, 10, 30, 16});
  state.FCaptureMode = 2;
  capture.CaptureWindow(kWindow);
  const PixelBuffer before = preview.Pixels();
  // These values differ from the 20, 10 recorded by the first capture, so a second write would
  // show.
  state.FCaptureLeft = 5;
  state.FCaptureTop = 6;
  state.FHaveCapture = false;

  desktop.RemoveWindow(kWindow);
  capture.CaptureWindow(kWindow);
  EXPECT_FALSE(state.FHaveCapture);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{5, 6}));
  EXPECT_TRUE(preview.Pixels() == before);
  EXPECT_EQ(previewChanges, 1);
}

TEST_F(WindowAreaCaptureTest, ZeroSizeGivesAnEmptyPictureAndStillCounts) {
  constexpr WindowId kWindow = 42;
  Place(kWindow, {20, 10, 30, 16});
  capture.CaptureWindow(kWindow);
  ASSERT_FALSE(preview.Empty());
  // The last rectangle is inverted, with a width and height of -5, and must count as empty just
  // like a zero width or height.
  for (const TRect rect : {TRect{5, 5, 5, 30}, TRect{5, 5, 30, 5}, TRect{9, 9, 4, 4}}) {
    state.FHaveCapture = false;
    capture.CaptureWindowArea(kWindow, rect);
    EXPECT_TRUE(state.FHaveCapture);
    EXPECT_TRUE(preview.Empty());
  }
}

TEST_F(WindowAreaCaptureTest, FailedCopyRaisesAfterRecordingAndKeepsThePreview) {
  constexpr WindowId kWindow = 42;
  Place(kWindow, {20, 10, 30, 16});
  state.FCaptureMode = 2;
  capture.CaptureWindow(kWindow);
  const PixelBuffer before = preview.Pixels();

  // A new place and size tell the failed capture from the first one: the position must move to 40,
  // 30 while the old 10 by 6 picture stays.
  Place(kWindow, {40, 30, 44, 33});
  desktop.Fail("CopyWindowArea", kWindow);
  state.FHaveCapture = false;
  EXPECT_THROW(capture.CaptureWindow(kWindow), Exception);
  EXPECT_TRUE(state.FHaveCapture);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{40, 30}));
  EXPECT_TRUE(preview.Pixels() == before);
  // The count is still that of the first capture, since a failed copy announces no change.
  EXPECT_EQ(previewChanges, 1);
}

TEST_F(WindowAreaCaptureTest, GifReducedPreviewBecomesAScreenPictureAgain) {
  // The preview starts in another format, so the capture has to set the format as well as the
  // pixels.
  preview.SetPixelFormat(TPixelFormat::pf32bit);
  capture.CaptureWindow(FakePlatform::kDesktop);
  EXPECT_EQ(preview.PixelFormat(), TPixelFormat::pfDevice);
  EXPECT_EQ(preview.Width(), 64);
  EXPECT_EQ(preview.Height(), 48);
}

}  // namespace
