// A display server that ends while a command waits to capture it: the
// command says the connection was lost, not that a window vanished.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "tests/platform/TempFolder.h"
#include "tests/support/Subprocess.h"
#include "tests/support/XServer.h"

namespace snaplark {
namespace {

using testing::Subprocess;
using testing::TempFolder;
using testing::XServer;
using testing::XServerOptions;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DisplayLost, ADelayedCaptureWhoseServerEndsSaysTheConnectionWasLost) {
  TempFolder folder;
  auto server = std::make_unique<XServer>(XServerOptions{.windowManager = false});
  Subprocess capture({std::string(SNAPLARK_PROGRAM), "capture", "desktop", "-d", "2",
                      "-o", folder / "shot.bmp"},
                     {.stderrPath = folder / "stderr"});
  // The command connects at once and then waits its two seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  server.reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (capture.Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int status = capture.Terminate();
  const std::string err = ReadText(folder / "stderr");
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status << ": " << err;
  EXPECT_EQ(WEXITSTATUS(status), 1) << err;
  EXPECT_NE(err.find("The connection to the display was lost"), std::string::npos) << err;
  EXPECT_EQ(err.find("no longer on the screen"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(folder / "shot.bmp"));
}

}  // namespace
}  // namespace snaplark
