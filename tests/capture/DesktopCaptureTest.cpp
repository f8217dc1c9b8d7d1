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
  std::uint8_t mode = 3;
  bool haveCapture = false;
  std::int32_t left = 9;
  std::int32_t top = 9;
  FakeDesktop desktop;
  TBitmap preview;
  WindowAreaCapture capture{{mode, haveCapture, left, top}, desktop, desktop, preview};

  void Click() {
    DesktopButtonClick(mode, capture, desktop, desktop, [this](bool visible) {
      desktop.calls.push_back(visible ? "show" : "hide");
    });
  }
};

TEST_F(DesktopCaptureTest, HidesWaitsCapturesTheWholeScreenWaitsShows) {
  Click();
  const std::vector<std::string> expected = {"hide",           "Flush",   "Sleep 100", "GetWindowRect",
                                             "CopyWindowArea", "Sleep 100", "show"};
  EXPECT_EQ(desktop.calls, expected);
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(haveCapture);
  EXPECT_EQ((TPoint{left, top}), (TPoint{0, 0}));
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
