// The X11 clipboard's failures, each with its reason: a helper that is
// missing, ends, refuses or says nothing. Helpers are chosen through
// $SNAPLARK_CLIPBOARD_HELPER; no display is needed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/Exceptions.h"
#include "platform/x11/X11Clipboard.h"

namespace snaplark::x11 {
namespace {

const std::string kRealHelper = std::string(SNAPLARK_BINARY_DIR) + "/lib/snaplark/snaplark-clipboard";

class ClipboardFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "clipboard-failure-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    unsetenv(kClipboardHelperVariable);
    std::filesystem::remove_all(folder_);
  }

  // A shell script standing in for the helper.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
  }

  // An executable file that is no program.
  std::string NotAProgram() {
    const std::string path = folder_ + "/garbage";
    std::ofstream(path) << "\x01\x02 not a program\n";
    chmod(path.c_str(), 0755);
    return path;
  }

  // The message SetClipboard raises with this helper, or "" when it succeeds.
  static std::string FailureWith(const std::string& helper) {
    setenv(kClipboardHelperVariable, helper.c_str(), 1);
    try {
      X11Clipboard clipboard;
      clipboard.SetClipboard({{"image/png", {1, 2, 3}}});
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }

  std::string folder_;
};

TEST_F(ClipboardFailure, EachFailureSaysWhy) {
  struct Case {
    std::string helper;
    std::string message;
  };
  const Case cases[] = {
      {folder_ + "/none", "Cannot take the clipboard: its helper program snaplark-clipboard is missing"},
      {"relative/snaplark-clipboard", "Cannot take the clipboard: its helper program snaplark-clipboard is missing"},
      {NotAProgram(), "Cannot take the clipboard: Cannot start " + folder_ + "/garbage (Exec format error)"},
      {Script("ends", "exit 0"), "Cannot take the clipboard: its helper ended without taking it"},
      {Script("refuses", "cat >/dev/null; echo 'error the display did not give the clipboard to Snaplark'"),
       "Cannot take the clipboard: the display did not give the clipboard to Snaplark"},
      {Script("babbles", "cat >/dev/null; echo hello"), "Cannot take the clipboard: its helper gave an unexpected answer"},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureWith(c.helper), c.message) << c.helper;
}

// The real helper, with no X server to talk to.
TEST_F(ClipboardFailure, TheHelperReportsADisplayItCannotOpen) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  setenv("DISPLAY", ":65000", 1);
  const std::string message = FailureWith(kRealHelper);
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1); else unsetenv("DISPLAY");
  EXPECT_EQ(message, "Cannot take the clipboard: Cannot open display :65000");
}

// A helper that never answers holds the caller for a few seconds only, and
// is ended.
TEST_F(ClipboardFailure, ASilentHelperIsGivenUpAndEnded) {
  const std::string pidFile = folder_ + "/pid";
  const std::string helper = Script("silent", "echo $$ > " + pidFile + "; cat >/dev/null; exec sleep 60");
  EXPECT_EQ(FailureWith(helper), "Cannot take the clipboard: its helper did not answer within 5 seconds");
  std::ifstream in(pidFile);
  pid_t pid = 0;
  ASSERT_TRUE(in >> pid);
  EXPECT_NE(kill(pid, 0), 0) << "the helper still runs";
}

}  // namespace
}  // namespace snaplark::x11
