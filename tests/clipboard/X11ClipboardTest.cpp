// The real clipboard on a private X server: `snaplark capture desktop -c`
// ends, and xclip then reads the capture from the clipboard as PNG and BMP,
// equal to what -o writes; the helper that serves it exits once another
// program takes the clipboard.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ShellCommand.h"
#include "tests/support/TestClient.h"
#include "tests/support/TestPattern.h"
#include "tests/support/XServer.h"

namespace snaplark {
namespace {

using testing::Shell;
using testing::Slurp;

// A PNG file decoded by libpng to 8-bit RGB; empty when libpng refuses it.
struct Pixels {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(std::uint32_t x, std::uint32_t y) const {
    const std::size_t at = (std::size_t{y} * width + x) * 3;
    return std::uint32_t{rgb[at]} << 16 | std::uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
  }
};

Pixels DecodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Pixels pixels;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return pixels;
  image.format = PNG_FORMAT_RGB;
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) {
    pixels.rgb.clear();
    return pixels;
  }
  pixels.width = image.width;
  pixels.height = image.height;
  return pixels;
}

// The state letter of /proc/<pid>/stat (R, S, Z ...); nullopt once the process is gone.
std::optional<char> ProcessState(pid_t pid) {
  const std::string stat = Slurp("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
  return stat[close + 2];
}

bool Running(pid_t pid) {
  const std::optional<char> state = ProcessState(pid);
  return state && *state != 'Z' && *state != 'X';
}

// The clipboard helpers serving this test's display: found by name, and told
// apart from any other display's by the DISPLAY in their environment.
std::vector<pid_t> HelpersOf(const std::string& display) {
  std::vector<pid_t> helpers;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (Slurp(entry.path() / "comm") != "snaplark-clipbo\n") continue;  // the kernel keeps 15 characters
    const std::string environment = Slurp(entry.path() / "environ");
    const std::string wanted = "DISPLAY=" + display;
    bool ours = false;
    for (std::size_t at = 0; at < environment.size(); at = environment.find('\0', at) + 1) {
      if (environment.compare(at, wanted.size() + 1, wanted + '\0') == 0) ours = true;
      if (environment.find('\0', at) == std::string::npos) break;
    }
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (ours && Running(pid)) helpers.push_back(pid);
  }
  return helpers;
}

// Waits up to three seconds for the process to end (a zombie has ended).
bool Ends(pid_t pid) {
  for (int i = 0; i < 300 && Running(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !Running(pid);
}

class X11Clipboard : public testing::XServerNoWmFixture {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "x11-clipboard-" + std::to_string(::getpid());
    ASSERT_EQ(Shell("mkdir -p " + folder_), 0);
  }
  void TearDown() override {
    Shell("rm -rf " + folder_);
    for (pid_t helper : HelpersOf(Server().DisplayName())) kill(helper, SIGTERM);
  }

  struct Run {
    int code;
    std::string out, err;
  };
  Run Snaplark(const std::string& arguments) {
    const int code = Shell("cd " + folder_ + " && " + SNAPLARK_PROGRAM + " " + arguments + " >" + folder_ +
                           "/out 2>" + folder_ + "/err </dev/null");
    return Run{code, Slurp(folder_ + "/out"), Slurp(folder_ + "/err")};
  }
  // What xclip reads from the clipboard as `type`.
  std::string Paste(const std::string& type) {
    const std::string file = folder_ + "/pasted";
    EXPECT_EQ(Shell("xclip -selection clipboard -t " + type + " -o >" + file + " 2>/dev/null"), 0) << type;
    return Slurp(file);
  }

  std::string folder_;
};

TEST_F(X11Clipboard, TheCaptureStaysOnTheClipboardAfterSnaplarkEnds) {
  testing::TestClient client;
  client.Window("window x=100 y=50 w=300 h=200 pattern=1 title=Pattern");
  client.Sync();

  const Run copy = Snaplark("capture desktop -c");
  ASSERT_EQ(copy.code, 0) << copy.err;
  EXPECT_EQ(copy.out, "");
  EXPECT_EQ(copy.err, "");
  EXPECT_EQ(Shell("ls -A " + folder_ + " | grep -qv -e '^out$' -e '^err$'"), 1) << "-c alone wrote a file";
  const std::vector<pid_t> helpers = HelpersOf(Server().DisplayName());
  ASSERT_EQ(helpers.size(), 1u);

  ASSERT_EQ(Snaplark("capture desktop -o x.png").code, 0);
  ASSERT_EQ(Snaplark("capture desktop -o x.bmp").code, 0);

  const std::string targets = Paste("TARGETS");
  for (const char* type : {"TARGETS\n", "TIMESTAMP\n", "image/png\n", "image/bmp\n"})
    EXPECT_NE(targets.find(type), std::string::npos) << type << " not in\n" << targets;

  const Pixels pasted = DecodePng(Paste("image/png"));
  const Pixels saved = DecodePng(Slurp(folder_ + "/x.png"));
  ASSERT_EQ(pasted.width, 1920u);
  ASSERT_EQ(pasted.height, 1080u);
  EXPECT_TRUE(pasted.rgb == saved.rgb) << "the pasted PNG's pixels differ from the saved one's";
  EXPECT_EQ(pasted.At(100 + 7, 50 + 9), testing::PatternPixel(7, 9));
  EXPECT_EQ(pasted.At(399, 249), testing::PatternPixel(299, 199));

  // About 8 MB: far more than one X request, so it comes piece by piece (INCR).
  const std::string bmp = Paste("image/bmp");
  EXPECT_EQ(bmp.size(), 54u + 1920u * 1080u * 4u);
  EXPECT_TRUE(bmp == Slurp(folder_ + "/x.bmp")) << "the pasted BMP differs from the saved one";

  EXPECT_NE(Shell("xclip -selection clipboard -t text/plain -o >/dev/null 2>&1"), 0) << "an unoffered type was served";

  // Another program takes the clipboard: the helper exits, the text is there.
  ASSERT_EQ(Shell("echo hi | xclip -selection clipboard"), 0);
  EXPECT_TRUE(Ends(helpers[0])) << "the helper still serves after losing the clipboard";
  EXPECT_EQ(Paste("UTF8_STRING"), "hi\n");
}

TEST_F(X11Clipboard, WithAnOutputTheFileAndTheClipboardBothGetIt) {
  const Run first = Snaplark("capture desktop -c");
  ASSERT_EQ(first.code, 0) << first.err;
  const std::vector<pid_t> before = HelpersOf(Server().DisplayName());
  ASSERT_EQ(before.size(), 1u);

  const Run both = Snaplark("capture desktop -c -o both.bmp");
  ASSERT_EQ(both.code, 0) << both.err;
  EXPECT_EQ(both.out, "");
  // The new capture's helper took over; the earlier one has gone.
  EXPECT_TRUE(Ends(before[0]));
  EXPECT_EQ(HelpersOf(Server().DisplayName()).size(), 1u);
  EXPECT_TRUE(Paste("image/bmp") == Slurp(folder_ + "/both.bmp"));
}

// Pastes killed at different points of the piecewise transfer: whatever
// state they leave, the helper goes on serving whole copies.
TEST_F(X11Clipboard, APasteKilledHalfwayDoesNotStopTheServing) {
  const Run copy = Snaplark("capture desktop -c -o x.bmp");
  ASSERT_EQ(copy.code, 0) << copy.err;
  for (const char* after : {"0.01", "0.03", "0.06", "0.1"}) {
    Shell(std::string("timeout -s KILL ") + after + " xclip -selection clipboard -t image/bmp -o >/dev/null 2>&1");
    EXPECT_TRUE(Paste("image/bmp") == Slurp(folder_ + "/x.bmp")) << "after a paste killed at " << after << " s";
  }
}

// The clipboard lives on the display: when the display goes, the helper goes.
TEST_F(X11Clipboard, TheHelperEndsWithItsDisplay) {
  auto other = std::make_unique<testing::XServer>(testing::XServerOptions{.windowManager = false});
  const std::string display = other->DisplayName();
  const Run copy = Snaplark("capture desktop -c");
  ASSERT_EQ(copy.code, 0) << copy.err;
  const std::vector<pid_t> helpers = HelpersOf(display);
  ASSERT_EQ(helpers.size(), 1u);
  other.reset();
  EXPECT_TRUE(Ends(helpers[0])) << "the helper outlived its display";
}

}  // namespace
}  // namespace snaplark
