// A save survives a power cut: the new file's bytes are synced before the
// rename puts it in place, and the folder is synced after it. Checked on the
// real command's system calls, seen by strace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DurableSave, SyncsTheFileThenRenamesThenSyncsTheFolder) {
  if (::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  TempDir dir;
  WriteBytes(dir.File("in.ppm"), std::string("P6 2 1 255\n") + "abcdef");
  // LeakSanitizer cannot run under ptrace; its leak check is off for this run.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -qq -f -o " + dir.File("trace") +
                              " -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 " +
                              SNAPLARK_PROGRAM " convert " + dir.File("in.ppm") + " " +
                              dir.File("out.bmp");
  const int status = ::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  // openat(..., "/dir/.out.bmp.XXXXXX.tmp", O_WRONLY|O_CREAT|O_EXCL...) = FD
  const std::regex openTemporary(R"(openat\(.*"[^"]*/\.out\.bmp\.[^"]*\.tmp", O_WRONLY\|O_CREAT\|O_EXCL.* = (\d+))");
  const std::regex openFolder("openat\\(.*\"" + dir.Path() + "\", O_RDONLY[^)]*O_DIRECTORY.* = (\\d+)");
  const std::regex renameIt(R"(rename(at2?)?\(.*\.out\.bmp\.[^"]*\.tmp".*"[^"]*/out\.bmp".* = 0)");
  std::optional<std::string> fileFd, folderFd;
  enum { kOpened, kFileSynced, kRenamed, kFolderSynced } step = kOpened;
  bool opened = false;
  for (const std::string& line : Lines(dir.File("trace"))) {
    std::smatch match;
    if (std::regex_search(line, match, openTemporary)) {
      fileFd = match[1];
      opened = true;
    } else if (step == kOpened && fileFd && line.find("fsync(" + *fileFd + ")") != std::string::npos) {
      step = kFileSynced;
    } else if (std::regex_search(line, renameIt)) {
      EXPECT_EQ(step, kFileSynced) << "renamed before the bytes were synced";
      step = kRenamed;
    } else if (step == kRenamed && std::regex_search(line, match, openFolder)) {
      folderFd = match[1];
    } else if (step == kRenamed && folderFd && line.find("fsync(" + *folderFd + ")") != std::string::npos) {
      step = kFolderSynced;
    }
  }
  EXPECT_TRUE(opened) << "no temporary file seen";
  EXPECT_EQ(step, kFolderSynced) << "0: file never synced, 1: never renamed, 2: folder never synced";
}

}  // namespace
}  // namespace snaplark
