// `snaplark capture pointer`: the words after "pointer" and wrong calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/MainWindowState.h"
#include "cli/CaptureCommand.h"
#include "cli/CommandLine.h"

namespace snaplark {
namespace {

// The match is exact: capitals, an extra letter or a leading space give no mode, and neither does
// "desktop". Only the empty word has a default, the window mode.
TEST(PointerCaptureMode, WordsGiveTheWindowsCaptureModes) {
  EXPECT_EQ(PointerCaptureMode(""), kCaptureWindow);
  EXPECT_EQ(PointerCaptureMode("window"), kCaptureWindow);
  EXPECT_EQ(PointerCaptureMode("region"), kCaptureRegion);
  EXPECT_EQ(PointerCaptureMode("object"), kCaptureObject);
  for (const char* bad : {"Window", "regions", "desktop", "1", " object"}) {
    EXPECT_FALSE(PointerCaptureMode(bad).has_value()) << bad;
  }
}

TEST(PointerCommand, WrongUsageExitsWithTwoAndWritesNothing) {
  // The process id in the name keeps test runs going on at the same time apart.
  const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                    ("pointer-usage-" + std::to_string(::getpid()) + ".bmp");
  const std::vector<std::vector<std::string>> cases = {
      {"pointer", "button", "-o", out.string()},
      {"pointer", "region", "object", "-o", out.string()},
      {"pointer", "region", "--monitor", "0", "-o", out.string()},  // monitors are for desktop
      {"pointer", "object", "-d", "-1", "-o", out.string()},
      {"pointer", "-f", "tiff", "-o", out.string()},
  };
  // Each case is copied because the program's name and the command are put in front, and argv
  // needs writable strings.
  for (std::vector<std::string> arguments : cases) {
    arguments.insert(arguments.begin(), {"snaplark", "capture"});
    std::vector<char*> argv;
    // Pointers are taken only after the insertion, which moves the strings.
    for (std::string& a : arguments) argv.push_back(a.data());
    // Ends the array as main() receives it; the count passed below leaves it out.
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    // Element 3 is the first word after "pointer", such as "button".
    EXPECT_EQ(RunCommandLine(static_cast<int>(arguments.size()), argv.data()), 2) << arguments[3];
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

}  // namespace
}  // namespace snaplark
