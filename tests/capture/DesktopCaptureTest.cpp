#include <gtest/gtest.h>

#include "FakeDesktop.h"
#include "capture/DesktopCapture.h"
#include "imaging/Exceptions.h"

using namespace snaplark;
using snaplark::testing::FakeDesktop;
using snaplark::testing::ScreenPixel;

namespace {

class DesktopCaptureTest : public ::testing::Test {
 protected:
  TMainWindowState state = [] {
    TMainWindowState initial;
    initial.FCaptureMode = 3;
    initial.FCaptureLeft = 9;
    initial.FCaptureTop = 9;
    return initial;
  }();
  FakeDesktop desktop;
  TBitmap preview;
  WindowAreaCapture capture{state, desktop, desktop, preview};

  void Click() {
    DesktopButtonClick(state.FCaptureMode, capture, desktop, desktop, [this](bool visible) {
      desktop.calls.push_back(visible ? "show" : "hide");
    });
  }
};

TEST_F(DesktopCaptureTest, HidesWaitsCapturesTheWholeScreenWaitsShows) {
  Click();
  const std::vector<std::string> expected = {"hide",           "Flush",   "Sleep 100", "GetWindowRect",
                                             "CopyWindowArea", "Sleep 100", "show"};
  EXPECT_EQ(desktop.calls, expected);
  EXPECT_EQ(state.FCaptureMode, 0);
  EXPECT_TRUE(state.FHaveCapture);
  EXPECT_EQ((TPoint{state.FCaptureLeft, state.FCaptureTop}), (TPoint{0, 0}));
  ASSERT_EQ(preview.Width(), 64);
  ASSERT_EQ(preview.Height(), 48);
  EXPECT_EQ(preview.ScanLine(47)[63], ScreenPixel(63, 47));
}

TEST_F(DesktopCaptureTest, WindowComesBackWhenTheCaptureFails) {
  desktop.copyRefused.push_back(FakeDesktop::kRoot);
  EXPECT_THROW(Click(), Exception);
  EXPECT_EQ(desktop.calls.back(), "show");
}

}  // namespace
