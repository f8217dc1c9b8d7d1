/*
 * Drives a click on the desktop button against a fake 64 by 48 desktop and checks the order of its
 * effects through one shared log. The fake platform's calls and the test's own "show" and "hide"
 * entries go into that log, so it proves that the window is hidden before the copy and comes back
 * after it, even on failure.
 */
#include <gtest/gtest.h>

#include "capture/DesktopCapture.h"
#include "imaging/Exceptions.h"
#include "platform/fake/FakePlatform.h"
#include "tests/capture/ScreenPattern.h"

using namespace snaplark;
using snaplark::testing::ScreenPixel;

namespace {

class DesktopCaptureTest : public ::testing::Test {
 protected:
  TMainWindowState state = [] {
    TMainWindowState initial;
    // Starts from values other than 0, so that the test can tell a reset by the click from a field
    // left alone.
    initial.FCaptureMode = 3;
    initial.FCaptureLeft = 9;
    initial.FCaptureTop = 9;
    return initial;
  }();
  FakePlatform desktop{64, 48};
  TBitmap preview;
  // Members are built in the order they are declared, so this must stay below state, desktop and
  // preview.
  WindowAreaCapture capture{state, desktop.Windows(), desktop.Capture(), preview};

  void SetUp() override {
    snaplark::testing::PaintCoordinatePattern(desktop);
    desktop.RecordQueries(true);
  }
  void Click() {
    DesktopButtonClick(state.FCaptureMode, capture, desktop.Windows(), desktop.System(),
                       [this](bool visible) { desktop.Log().push_back(visible ? "show" : "hide"); });
  }
};

TEST_F(DesktopCaptureTest, HidesWaitsCapturesTheWholeScreenWaitsShows) {
  Click();
  const std::vector<std::string> expected = {"hide",      "flush",  "sleep 100", "rect 1",
                                             "copy 1 (0,0,64,48)", "sleep 100", "show"};
  EXPECT_EQ(desktop.Log(), expected);
  EXPECT_EQ(state.FCaptureMode, 0);
  EXPECT_TRUE(state.FHaveCapture);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{0, 0}));
  ASSERT_EQ(preview.Width(), 64);
  ASSERT_EQ(preview.Height(), 48);
  // The last pixel of the last row shows that the copy reaches the far corner.
  EXPECT_EQ(preview.ScanLine(47)[63], ScreenPixel(63, 47));
}

TEST_F(DesktopCaptureTest, WindowComesBackWhenTheCaptureFails) {
  desktop.Fail("CopyWindowArea", FakePlatform::kDesktop);
  // The error still reaches the caller; the log then has to end with the window shown again.
  EXPECT_THROW(Click(), Exception);
  EXPECT_EQ(desktop.Log().back(), "show");
}

}  // namespace
