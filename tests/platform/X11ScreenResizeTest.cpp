// The screen can change size while Snaplark runs (a monitor unplugged): the
// desktop's area and the capture's clipping follow the root as it is now.
#include <gtest/gtest.h>

#include <xcb/randr.h>

#include <cstdlib>

#include "platform/x11/X11Platform.h"
#include "tests/support/TestClient.h"
#include "tests/support/TestPattern.h"
#include "tests/support/XServer.h"
#include "tests/support/XwdCapture.h"

namespace snaplark {
namespace {

// Switches the only output off and shrinks the root, as RandR clients do.
void ShrinkScreen(std::uint16_t width, std::uint16_t height) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(c), 0);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
  auto* resources = xcb_randr_get_screen_resources_current_reply(
      c, xcb_randr_get_screen_resources_current(c, root), nullptr);
  ASSERT_NE(resources, nullptr);
  ASSERT_GE(resources->num_crtcs, 1);
  const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources)[0];
  std::free(xcb_randr_set_crtc_config_reply(
      c,
      xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, resources->config_timestamp, 0, 0, 0,
                                XCB_RANDR_ROTATION_ROTATE_0, 0, nullptr),
      nullptr));
  std::free(resources);
  xcb_generic_error_t* error =
      xcb_request_check(c, xcb_randr_set_screen_size_checked(c, root, width, height, 300, 200));
  EXPECT_EQ(error, nullptr);
  std::free(error);
  xcb_disconnect(c);
}

class ScreenResize : public testing::XServerNoWmFixture {};

TEST_F(ScreenResize, DesktopAndClippingFollowTheNewSize) {
  x11::X11Platform platform;  // connected while the screen is 1920x1080
  testing::TestClient client;
  const WindowId w = client.Window("window x=1200 y=600 w=200 h=100 pattern=1 title=Edge");
  ShrinkScreen(1280, 720);
  IWindows& windows = platform.Windows();
  EXPECT_EQ(windows.GetWindowRect(windows.GetDesktopWindow()), (TRect{0, 0, 1280, 720}));
  EXPECT_EQ(windows.WindowFromPoint({1300, 650}), kNoWindow);  // off the screen now

  TBitmap desktop;
  ASSERT_TRUE(platform.Capture().CopyWindowArea(windows.GetDesktopWindow(), TRect{0, 0, 1280, 720}, desktop));
  const testing::ScreenShot shot = testing::XwdRootCapture();
  ASSERT_EQ(shot.width, 1280);
  EXPECT_EQ(desktop.ScanLine(610)[1210], shot.At(1210, 610));
  EXPECT_EQ(desktop.ScanLine(610)[1210], testing::PatternPixel(10, 10));

  TBitmap window;
  ASSERT_TRUE(platform.Capture().CopyWindowArea(w, TRect{0, 0, 200, 100}, window));
  EXPECT_EQ(window.ScanLine(50)[79], testing::PatternPixel(79, 50));
  EXPECT_EQ(window.ScanLine(50)[80], 0u);  // beyond the new right edge
}

}  // namespace
}  // namespace snaplark
