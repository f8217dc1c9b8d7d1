// `snaplark capture` on the scriptable backend: arguments, exit codes, and
// the picture it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "cli/CaptureCommand.h"
#include "cli/CommandLine.h"

using namespace snaplark;

namespace {

// Drives the whole command line inside the test process: Run builds an argument vector, hands it
// to RunCommandLine and returns the exit code, which is 0 for success, 1 for a window that does
// not exist and 2 for wrong usage. The tests then look at what was left behind, either files in
// the per-test folder or text caught from standard output or standard error. ParseWindowId is
// tested directly, without the fixture.
class CaptureCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running at the same time out of each
    // other's folder, which TearDown deletes whole.
    folder = std::filesystem::temp_directory_path() /
             ("capture-command-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  int Run(std::vector<std::string> arguments) {
    // Must come before the pointers are collected: inserting moves the strings and would leave
    // earlier data() pointers dangling.
    arguments.insert(arguments.begin(), {"snaplark", "capture"});
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    // As for main, argv ends with a null pointer that argc does not count.
    argv.push_back(nullptr);
    return RunCommandLine(static_cast<int>(arguments.size()), argv.data());
  }

  std::filesystem::path folder;
};

TEST(ParseWindowId, HexadecimalOrDecimal) {
  EXPECT_EQ(ParseWindowId("0x400006"), 0x400006u);
  EXPECT_EQ(ParseWindowId("0X1f"), 0x1Fu);
  EXPECT_EQ(ParseWindowId("4194310"), 4194310u);
  EXPECT_EQ(ParseWindowId("4294967295"), 0xFFFFFFFFu);
  // Signs and blanks, even after 0x, are forms strtoul would take; here they must be refused.
  // 4294967296 and 0x100000000 are one past the largest 32-bit id.
  for (const char* bad : {"", "0x", "-5", "+5", "12a", "0x1g", "4294967296", "0x100000000", " 7", "0x-5", "0x 5"}) {
    EXPECT_FALSE(ParseWindowId(bad).has_value()) << bad;
  }
}

TEST_F(CaptureCommand, WrongUsageExitsWithTwoAndWritesNothing) {
  const std::string out = (folder / "x.bmp").string();
  const std::vector<std::vector<std::string>> cases = {
      {},                                          // no target
      {"-o", out},
      {"screen", "-o", out},                       // unknown target
      {"desktop", "extra", "-o", out},
      {"window", "-o", out},                       // no id
      {"window", "0xZZ", "-o", out},
      {"window", "0", "-o", out},
      {"desktop", "-d", "soon", "-o", out},
      {"desktop", "-d", "-1", "-o", out},
      {"desktop", "-q", "-o", out},
      {"desktop", "-o", (folder / "x.tif").string()},  // no known format
      {"desktop", "-f", "tiff", "-o", out},
      {"desktop", "-f", "tiff"},
      {"desktop", "-o"},
      {"desktop", "--output="},
      {"desktop", "--monitor", "left", "-o", out},
      {"window", "0x1", "--monitor", "0", "-o", out},
  };
  for (const auto& arguments : cases) {
    std::string joined;
    for (const auto& a : arguments) joined += a + " ";
    EXPECT_EQ(Run(arguments), 2) << joined;
  }
  // Looks at the whole folder, so a file under either name, x.bmp or x.tif, would fail the test.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(CaptureCommand, AMissingTargetIsNamedAsSuch) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run({}), 2);
  const std::string error = ::testing::internal::GetCapturedStderr();
  // rfind with position 0 matches only at the start, so further text may follow this line.
  EXPECT_EQ(error.rfind("snaplark capture: say what to capture: desktop, window <id> or pointer\n", 0), 0u) << error;
}

// Without -o the capture goes to a time-stamped PNG in the current folder,
// whose name is printed; a second one in the same second gets _2.
TEST_F(CaptureCommand, WithoutAnOutputANameFromTheTimeInTheCurrentFolder) {
  // The current folder belongs to the whole process. It is put back before the first ASSERT, which
  // could otherwise leave the test early and strand later tests in a deleted folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::vector<std::string> printed;
  for (int i = 0; i < 2; ++i) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(Run({"desktop"}), 0);
    printed.push_back(::testing::internal::GetCapturedStdout());
  }
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Run({"desktop", "--format=jpg"}), 0);
  printed.push_back(::testing::internal::GetCapturedStdout());
  std::filesystem::current_path(previous);

  // The _2 is optional because the clock may tick between the two PNG runs; their names differ
  // either way.
  const std::regex named(R"(Snaplark_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_2)?\.(png|jpg)\n)");
  for (const std::string& line : printed) {
    ASSERT_TRUE(std::regex_match(line, named)) << line;
    const std::string name = line.substr(0, line.size() - 1);
    std::ifstream file(folder / name, std::ios::binary);
    char magic[4] = {};
    file.read(magic, 4);
    // Skips the first byte: a PNG starts with 0x89 and then "PNG", a JPEG with FF D8 FF E0.
    EXPECT_EQ(std::string(magic + 1, 3), name.ends_with(".png") ? "PNG" : std::string("\xD8\xFF\xE0", 3)) << name;
  }
  EXPECT_NE(printed[0], printed[1]);
}

TEST_F(CaptureCommand, DesktopIsSavedAsTheWholeScreen) {
  // The upper-case extension also checks that its case does not matter.
  const std::filesystem::path out = folder / "desk.BMP";
  ASSERT_EQ(Run({"desktop", "-o", out.string()}), 0);
  std::ifstream file(out, std::ios::binary);
  std::vector<unsigned char> header(54);
  file.read(reinterpret_cast<char*>(header.data()), 54);
  ASSERT_EQ(file.gcount(), 54);
  EXPECT_EQ(header[0], 'B');
  EXPECT_EQ(header[1], 'M');
  // Builds the value byte by byte, whatever the host's byte order: 80 07 00 00 gives 128 + 7 * 256
  // = 1920.
  const auto le32 = [&](std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(header[at + i]); };
    return static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  };
  EXPECT_EQ(le32(18), 1920);
  // A BMP stored top row first has a negative height, so either row order passes.
  EXPECT_EQ(std::abs(le32(22)), 1080);
}

// A BMP file is written band by band as the capture comes; standard output
// gets the whole picture's BMP: the same bytes.
TEST_F(CaptureCommand, DesktopBitmapFileHoldsTheWholePicturesBytes) {
  const std::filesystem::path out = folder / "desk.bmp";
  ASSERT_EQ(Run({"desktop", "-o", out.string()}), 0);
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(Run({"desktop", "-f", "bmp", "-o", "-"}), 0);
  const std::string whole = ::testing::internal::GetCapturedStdout();
  std::ifstream file(out, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Without this, two empty outputs would compare equal and pass.
  ASSERT_GT(whole.size(), 54u);
  // Compared inside EXPECT_TRUE so that a failure prints two sizes, not megabytes of pixels.
  EXPECT_TRUE(written == whole) << written.size() << " bytes against " << whole.size();
}

TEST_F(CaptureCommand, FormatOptionWinsOverTheExtension) {
  const std::filesystem::path out = folder / "desk.bmp";
  ASSERT_EQ(Run({"desktop", "-f", "gif", "-o", out.string()}), 0);
  std::ifstream file(out, std::ios::binary);
  char magic[6] = {};
  file.read(magic, 6);
  EXPECT_EQ(std::string(magic, 6), "GIF87a");
}

TEST_F(CaptureCommand, MissingWindowFailsWithOneAndWritesNothing) {
  const std::filesystem::path out = folder / "gone.jpg";
  ::testing::internal::CaptureStderr();
  // The id is well formed, so this is a failed capture (1), not wrong usage (2).
  EXPECT_EQ(Run({"window", "0x99", "-o", out.string()}), 1);
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("0x99"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
