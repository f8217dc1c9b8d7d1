// A screen made of two RandR monitors (`xrandr --setmonitor`, as a user with
// two displays has): the desktop is the primary monitor, `snaplark monitors`
// lists them, and `capture desktop --monitor` takes the one asked for.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/x11/X11Platform.h"
#include "tests/support/Subprocess.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestClient.h"
#include "tests/support/TestPattern.h"
#include "tests/support/XServer.h"

namespace snaplark {
namespace {

using testing::Shell;
using testing::Slurp;

// A 32-bit bitmap file as Snaplark writes it: size, and pixels as 0x00RRGGBB.
struct Bitmap {
  int width = 0, height = 0;
  std::string bytes;
  std::uint32_t At(int x, int y) const {
    const int row = height - 1 - y;  // bottom-up
    const auto at = 54 + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16;
  }
};

Bitmap ReadBitmap(const std::string& path) {
  Bitmap bitmap;
  bitmap.bytes = Slurp(path);
  if (bitmap.bytes.size() < 54) return bitmap;
  const auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bitmap.bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<int>(v);
  };
  bitmap.width = le32(18);
  bitmap.height = le32(22);
  return bitmap;
}

class Monitors : public testing::XServerFixture {
 public:
  static void SetUpTestSuite() {
    StartServer(testing::XServerOptions{.windowManager = false, .width = 3840, .height = 1080});
  }

 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "monitors-" + std::to_string(::getpid());
    ASSERT_EQ(Shell("mkdir -p " + folder_), 0);
  }
  void TearDown() override { Shell("rm -rf " + folder_); }

  // Two 1920x1080 monitors side by side; `primary` names the one marked
  // primary ("" for none). Xvfb's one output belongs to the left one, so the
  // output's own whole-screen monitor goes away. (The monitors last while a
  // client is connected: the test's own connection keeps the server from resetting.)
  void SetMonitors(const std::string& primary) {
    Shell("xrandr --delmonitor LEFT >/dev/null 2>&1; xrandr --delmonitor RIGHT >/dev/null 2>&1");
    for (const auto& [name, x, output] :
         {std::tuple<std::string, int, const char*>{"LEFT", 0, "screen"}, {"RIGHT", 1920, "none"}}) {
      const std::string mark = name == primary ? "*" : "";
      ASSERT_EQ(Shell("xrandr --setmonitor " + mark + name + " 1920/508x1080/286+" + std::to_string(x) +
                      "+0 " + output + " >/dev/null"),
                0);
    }
  }

  struct Run {
    int code;
    std::string out, err;
  };
  Run Snaplark(const std::string& arguments) {
    const int code = Shell(std::string(SNAPLARK_PROGRAM) + " " + arguments + " >" + folder_ + "/out 2>" +
                           folder_ + "/err </dev/null");
    return Run{code, Slurp(folder_ + "/out"), Slurp(folder_ + "/err")};
  }

  std::string folder_;
};

TEST_F(Monitors, TheDesktopIsThePrimaryMonitorOnTheRight) {
  testing::TestClient client;
  SetMonitors("RIGHT");
  client.Window("window x=1900 y=100 w=200 h=100 pattern=1 title=Across");  // spans both monitors

  x11::X11Platform platform;
  IWindows& windows = platform.Windows();
  const std::vector<TMonitor> monitors = windows.GetMonitors();
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_EQ(windows.GetWindowRect(windows.GetDesktopWindow()), (TRect{1920, 0, 3840, 1080}));

  const Run list = Snaplark("monitors");
  EXPECT_EQ(list.code, 0) << list.err;
  // In the server's order, as xrandr --listmonitors gives them: the primary first.
  EXPECT_EQ(list.out, "0 RIGHT 1920 0 1920 1080 primary\n1 LEFT 0 0 1920 1080 -\n");

  // The desktop: the right monitor only; the window's right part at its left edge.
  ASSERT_EQ(Snaplark("capture desktop -o " + folder_ + "/desk.bmp").code, 0);
  const Bitmap desk = ReadBitmap(folder_ + "/desk.bmp");
  ASSERT_EQ(desk.width, 1920);
  ASSERT_EQ(desk.height, 1080);
  EXPECT_EQ(desk.At(0, 150), testing::PatternPixel(20, 50));
  EXPECT_EQ(desk.At(179, 150), testing::PatternPixel(199, 50));

  struct Case {
    const char* monitor;
    int width;
    int windowX;  // where the window's left edge lands in the picture
  };
  for (const Case& c : {Case{"0", 1920, -20}, Case{"1", 1920, 1900}, Case{"primary", 1920, -20},
                        Case{"all", 3840, 1900}}) {
    const std::string out = folder_ + "/m-" + c.monitor + ".bmp";
    const Run run = Snaplark(std::string("capture desktop --monitor ") + c.monitor + " -o " + out);
    ASSERT_EQ(run.code, 0) << c.monitor << ": " << run.err;
    const Bitmap shot = ReadBitmap(out);
    EXPECT_EQ(shot.width, c.width) << c.monitor;
    const int x = c.windowX >= 0 ? c.windowX + 5 : 5;
    EXPECT_EQ(shot.At(x, 150), testing::PatternPixel(x - c.windowX, 50)) << c.monitor;
  }
  const Run missing = Snaplark("capture desktop --monitor 2 -o " + folder_ + "/none.bmp");
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "There is no monitor 2 ('snaplark monitors' lists them)\n");
}

// The window opens at its position on the primary monitor: (568, 236) from
// that monitor's corner.
TEST_F(Monitors, TheWindowOpensOnThePrimaryMonitor) {
  testing::TestClient client;  // keeps the server from resetting between programs
  SetMonitors("RIGHT");
  testing::Subprocess program({SNAPLARK_PROGRAM}, testing::Subprocess::Options{.stderrPath = folder_ + "/window.err"});
  std::string position;
  for (int attempt = 0; attempt < 300 && position.empty(); ++attempt) {
    Shell("xdotool search --onlyvisible --name '^Snaplark$' getwindowgeometry 2>/dev/null | "
          "sed -n 's/^ *Position: \\([0-9,-]*\\).*/\\1/p' >" + folder_ + "/position");
    position = Slurp(folder_ + "/position");
    if (position.empty()) ::usleep(100000);
  }
  program.Terminate();
  EXPECT_EQ(position, "2488,236\n") << Slurp(folder_ + "/window.err");
}

TEST_F(Monitors, WithoutAPrimaryTheDesktopIsTheMonitorAtTheOrigin) {
  x11::X11Platform platform;
  SetMonitors("");
  IWindows& windows = platform.Windows();
  EXPECT_EQ(windows.GetWindowRect(windows.GetDesktopWindow()), (TRect{0, 0, 1920, 1080}));
  ASSERT_EQ(Snaplark("capture desktop -f bmp -o " + folder_ + "/desk.bmp").code, 0);
  EXPECT_EQ(ReadBitmap(folder_ + "/desk.bmp").width, 1920);
}

}  // namespace
}  // namespace snaplark
