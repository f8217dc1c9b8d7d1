#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "capture/WindowAreaCapture.h"
#include "imaging/Exceptions.h"

using namespace snaplark;
using snaplark::testing::FakeDesktop;
using snaplark::testing::ScreenPixel;

namespace {

class WindowAreaCaptureTest : public ::testing::Test {
 protected:
  TMainWindowState state = [] {
    TMainWindowState initial;
    initial.FCaptureMode = 0;
    initial.FCaptureLeft = -7;
    initial.FCaptureTop = -7;
    return initial;
  }();
  FakeDesktop desktop;
  TBitmap preview;
  WindowAreaCapture capture{state, desktop, desktop, preview};
  int previewChanges = 0;

  void SetUp() override {
    capture.OnPreviewChanged = [this] { ++previewChanges; };
  }
};

struct ModeCase {
  const char* name;
  std::uint8_t mode;
  TRect handedIn;
  TRect windowRect;
  TRect expectedSource;
  TPoint expectedPosition;
};

TEST_F(WindowAreaCaptureTest, EveryModeChoosesSourceAndRecordedPosition) {
  const ModeCase cases[] = {
      {"application", 0, {100, 50, 400, 250}, {100, 50, 400, 250}, {0, 0, 300, 200}, {0, 0}},
      {"window", 1, {100, 50, 400, 250}, {100, 50, 400, 250}, {0, 0, 300, 200}, {0, 0}},
      {"region", 2, {120, 80, 170, 105}, {120, 80, 170, 105}, {0, 0, 50, 25}, {120, 80}},
      {"object", 3, {130, 90, 170, 110}, {100, 50, 400, 250}, {30, 40, 70, 60}, {130, 90}},
  };
  constexpr WindowId kWindow = 42;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    desktop.rects[kWindow] = c.windowRect;
    desktop.sources.clear();
    state.FCaptureMode = c.mode;
    capture.CaptureWindowArea(kWindow, c.handedIn);
    ASSERT_EQ(desktop.sources.size(), 1u);
    EXPECT_EQ(desktop.sources[0], c.expectedSource);
    EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), c.expectedPosition);
    EXPECT_TRUE(state.FHaveCapture);
    EXPECT_EQ(preview.Width(), c.handedIn.Width());
    EXPECT_EQ(preview.Height(), c.handedIn.Height());
    EXPECT_EQ(preview.PixelFormat(), TPixelFormat::pfDevice);
  }
}

TEST_F(WindowAreaCaptureTest, ObjectCaptureCopiesOnlyTheObjectsPixels) {
  constexpr WindowId kWindow = 42;
  desktop.rects[kWindow] = {10, 5, 60, 45};
  state.FCaptureMode = 3;
  capture.CaptureWindowArea(kWindow, {13, 9, 17, 11});
  ASSERT_EQ(preview.Width(), 4);
  ASSERT_EQ(preview.Height(), 2);
  EXPECT_EQ(preview.ScanLine(0)[0], ScreenPixel(13, 9));
  EXPECT_EQ(preview.ScanLine(1)[3], ScreenPixel(16, 10));
}

TEST_F(WindowAreaCaptureTest, ObjectConversionFallsBackToClientThenLeavesRectAlone) {
  constexpr WindowId kNoRect = 77;
  desktop.clientOrigins[kNoRect] = {100, 60};
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, kNoRect, {130, 90, 170, 110}), (TRect{30, 30, 70, 50}));
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"GetWindowRect", "ScreenToClient"}));

  desktop.calls.clear();
  desktop.rects[kNoRect] = {100, 50, 400, 250};  // the window rectangle wins when it can be had
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, kNoRect, {130, 90, 170, 110}), (TRect{30, 40, 70, 60}));
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"GetWindowRect"}));

  constexpr WindowId kGone = 78;
  EXPECT_EQ(WindowAreaCapture::WindowRelative(desktop, kGone, {130, 90, 170, 110}), (TRect{130, 90, 170, 110}));
}

TEST_F(WindowAreaCaptureTest, CaptureWindowUsesTheWindowsOwnRectangle) {
  constexpr WindowId kWindow = 42;
  desktop.rects[kWindow] = {20, 10, 30, 16};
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
  desktop.rects[kWindow] = {20, 10, 30, 16};
  state.FCaptureMode = 2;
  capture.CaptureWindow(kWindow);
  const PixelBuffer before = preview.Pixels();
  state.FCaptureLeft = 5;
  state.FCaptureTop = 6;
  state.FHaveCapture = false;

  desktop.rects.erase(kWindow);
  capture.CaptureWindow(kWindow);
  EXPECT_FALSE(state.FHaveCapture);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{5, 6}));
  EXPECT_TRUE(preview.Pixels() == before);
  EXPECT_EQ(previewChanges, 1);
}

TEST_F(WindowAreaCaptureTest, ZeroSizeGivesAnEmptyPictureAndStillCounts) {
  constexpr WindowId kWindow = 42;
  desktop.rects[kWindow] = {20, 10, 30, 16};
  capture.CaptureWindow(kWindow);
  ASSERT_FALSE(preview.Empty());
  for (const TRect rect : {TRect{5, 5, 5, 30}, TRect{5, 5, 30, 5}, TRect{9, 9, 4, 4}}) {
    state.FHaveCapture = false;
    capture.CaptureWindowArea(kWindow, rect);
    EXPECT_TRUE(state.FHaveCapture);
    EXPECT_TRUE(preview.Empty());
  }
}

TEST_F(WindowAreaCaptureTest, FailedCopyRaisesAfterRecordingAndKeepsThePreview) {
  constexpr WindowId kWindow = 42;
  desktop.rects[kWindow] = {20, 10, 30, 16};
  state.FCaptureMode = 2;
  capture.CaptureWindow(kWindow);
  const PixelBuffer before = preview.Pixels();

  desktop.rects[kWindow] = {40, 30, 44, 33};
  desktop.copyRefused.push_back(kWindow);
  state.FHaveCapture = false;
  EXPECT_THROW(capture.CaptureWindow(kWindow), Exception);
  EXPECT_TRUE(state.FHaveCapture);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{40, 30}));
  EXPECT_TRUE(preview.Pixels() == before);
  EXPECT_EQ(previewChanges, 1);
}

TEST_F(WindowAreaCaptureTest, GifReducedPreviewBecomesAScreenPictureAgain) {
  preview.SetPixelFormat(TPixelFormat::pf32bit);
  capture.CaptureWindow(FakeDesktop::kRoot);
  EXPECT_EQ(preview.PixelFormat(), TPixelFormat::pfDevice);
  EXPECT_EQ(preview.Width(), 64);
  EXPECT_EQ(preview.Height(), 48);
}

}  // namespace
