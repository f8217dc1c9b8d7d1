// The harness itself: private servers come and go, the client's windows are
// real, and the independent capture reads them back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestClient.h"
#include "tests/support/TestPattern.h"
#include "tests/support/XServer.h"
#include "tests/support/XwdCapture.h"

// Xlib after GoogleTest: its macros (None, Bool, Status) break gtest's headers.
#include <X11/Xlib.h>

namespace snaplark::testing {
namespace {

// Each of these suites has its own server, started before its first test and shared by its tests.
// Windows do not carry over, since every test's client ends with the test.
class HarnessWithWm : public XServerFixture {};
class HarnessWithoutWm : public XServerNoWmFixture {};

TEST_F(HarnessWithWm, DisplayIsOursAndWindowManagerRuns) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  EXPECT_EQ(std::string(std::getenv("DISPLAY")), Server().DisplayName());
  EXPECT_TRUE(Server().HasWindowManager());
  // A null name makes Xlib read DISPLAY, so this checks the variable as well as the server.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(DisplayWidth(display, 0), 1920);
  EXPECT_EQ(DisplayHeight(display, 0), 1080);
  XCloseDisplay(display);
}

TEST_F(HarnessWithWm, WindowsAreManagedAndPaintedByTheServer) {
  TestClient client;
  const auto red = client.Window("window x=600 y=500 w=40 h=30 color=ff0000 title=Red");
  const std::string geometry = client.Command("geometry " + std::to_string(red));
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str(), "%d %d %d %d", &x, &y, &w, &h), 4);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30);
  // The frame sits at the asked position, so the client area lies inside it.
  EXPECT_GE(x, 600);
  // Strictly greater, unlike x: the title bar must push the client area down.
  EXPECT_GT(y, 500);
  client.Command("hang");  // the server repaints a frozen client's background
  const ScreenShot shot = XwdRootCapture();
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  EXPECT_EQ(shot.At(x, y), 0xff0000u);
  // The last pixel inside is at x + 39, y + 29; together with the first one it catches a shifted
  // or cropped capture.
  EXPECT_EQ(shot.At(x + w - 1, y + h - 1), 0xff0000u);
  // One step diagonally outside the client area lies the frame, which must not be red.
  EXPECT_NE(shot.At(x - 1, y - 1), 0xff0000u);
}

TEST_F(HarnessWithoutWm, ClientAreaIsExactlyWhereAsked) {
  EXPECT_FALSE(Server().HasWindowManager());
  TestClient client;
  const auto window = client.Window("window x=200 y=150 w=120 h=90 pattern=1 title=Pattern");
  // With no window manager there is no frame, so the position comes back unchanged.
  EXPECT_EQ(client.Command("geometry " + std::to_string(window)), "200 150 120 90");
  const ScreenShot shot = XwdRootCapture();
  // Steps of 7 and 5 sample 13 rows of 24 pixels. For x = 5, y = 7 the screen pixel (205, 157)
  // must be 0x38a69a.
  for (int y = 0; y < 90; y += 7) {
    for (int x = 0; x < 120; x += 5) {
      ASSERT_EQ(shot.At(200 + x, 150 + y), PatternPixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(HarnessWithoutWm, GrabbedKeyIsReportedAndSecondGrabIsRefused) {
  TestClient first;
  TestClient second;
  EXPECT_EQ(first.Command("grabkey Print"), "");
  // X allows one client at a time to grab a given key, so the second client replies with an error,
  // which Command raises as an exception.
  EXPECT_THROW(second.Command("grabkey Print"), std::runtime_error);
  ASSERT_EQ(std::system("xdotool key Print"), 0);
  // The round trip is needed before TakeEvents: event lines are picked up only while Command reads
  // towards a reply.
  first.Sync();
  const auto events = first.TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "grabbed Print");
}

TEST(Harness, ServersStopAndDisplayIsRestored) {
  const char* before = std::getenv("DISPLAY");
  // Copied at once, because setenv in the server's constructor may invalidate the pointer from
  // getenv.
  const std::string saved = before ? before : "";
  std::string name;
  {
    // The inner scope ends the server's life before the checks below.
    XServer server(XServerOptions{.windowManager = false});
    name = server.DisplayName();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XCloseDisplay(display);
  }
  const char* after = std::getenv("DISPLAY");
  EXPECT_EQ(after ? after : "", saved);
  // The old name must no longer lead to a server, which shows that Xvfb has really stopped.
  EXPECT_EQ(XOpenDisplay(name.c_str()), nullptr);
}

}  // namespace
}  // namespace snaplark::testing
