// capture -c over the fake desktop: the picture goes to the clipboard as PNG
// and BMP bytes, equal to the files -o writes, and -c alone writes no file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/fake/FakePlatform.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// Runs `snaplark <words>` in this process, in `folder`; returns the exit
// code, and what it printed in `out`.
int RunIn(const std::string& folder, std::vector<std::string> words, std::string& out) {
  words.insert(words.begin(), "snaplark");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ::testing::internal::CaptureStdout();
  const int code = RunCommandLine(static_cast<int>(words.size()), argv.data());
  out = ::testing::internal::GetCapturedStdout();
  std::filesystem::current_path(previous);
  return code;
}

const ClipboardItem* Item(const std::string& type) {
  for (const ClipboardItem& item : FakePlatform::ClipboardContent())
    if (item.type == type) return &item;
  return nullptr;
}

TEST(CaptureToClipboard, AloneItPutsPngAndBmpOnTheClipboardAndWritesNoFile) {
  TempDir folder;
  std::string out;
  ASSERT_EQ(RunIn(folder.Path(), {"capture", "desktop", "-o", "x.png"}, out), 0);
  ASSERT_EQ(RunIn(folder.Path(), {"capture", "desktop", "-o", "x.bmp"}, out), 0);

  TempDir clipboardOnly;
  FakePlatform::ClearClipboard();
  EXPECT_EQ(RunIn(clipboardOnly.Path(), {"capture", "desktop", "-c"}, out), 0);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(clipboardOnly.Entries().empty());
  ASSERT_EQ(FakePlatform::ClipboardContent().size(), 2u);
  ASSERT_NE(Item("image/png"), nullptr);
  ASSERT_NE(Item("image/bmp"), nullptr);
  EXPECT_EQ(Item("image/png")->bytes, ReadBytes(folder.File("x.png")));
  EXPECT_EQ(Item("image/bmp")->bytes, ReadBytes(folder.File("x.bmp")));
}

TEST(CaptureToClipboard, WithAnOutputBothGetThePicture) {
  TempDir folder;
  FakePlatform::ClearClipboard();
  std::string out;
  EXPECT_EQ(RunIn(folder.Path(), {"capture", "desktop", "--clipboard", "-o", "x.gif"}, out), 0);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(ReadBytes(folder.File("x.gif")).empty());
  ASSERT_EQ(RunIn(folder.Path(), {"capture", "desktop", "-o", "x.bmp"}, out), 0);
  ASSERT_NE(Item("image/bmp"), nullptr);
  EXPECT_EQ(Item("image/bmp")->bytes, ReadBytes(folder.File("x.bmp")));
}

}  // namespace
}  // namespace snaplark
