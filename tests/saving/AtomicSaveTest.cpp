/*
 * Saves pictures to real files and checks what is on disk afterwards: a successful save leaves the
 * new file alone in its folder, and a failed one leaves the old bytes, or no file, with no
 * temporary file beside it. Write failures come from the operating system, through a file size
 * limit or a full tmpfs, so the real writing path is exercised. The size limit and the umask
 * belong to the whole process and are put back after use.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>

#include "imaging/Exceptions.h"
#include "saving/FileStreams.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::FileExists;
using testing::MakeGradient;
using testing::MessageOf;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const std::vector<std::uint8_t> kOldContents = {'o', 'l', 'd'};

// Files beyond `limit` bytes cannot be written while this lives: a real
// short write on a real file, as a full disk gives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the saving code can report.
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The limit is restored before the signal handler, so the low limit is never in force while
  // SIGXFSZ could end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would restore the saved settings a second time.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

TEST(AtomicSave, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string name = dir.File("shot.bmp");
  WriteBytes(name, "old");
  TBitmap picture = MakeGradient(8, 4);
  SaveGraphic(picture, name, kSaveFormatBmp);
  EXPECT_EQ(ReadBytes(name).size(), 54u + 8 * 4 * 4);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"shot.bmp"});
}

TEST(AtomicSave, AShortWriteRaisesStreamWriteErrorAndKeepsTheOldFile) {
  TempDir dir;
  TBitmap picture = MakeGradient(1000, 1000);  // 4 MB, far beyond the limit
  // The picture must be large enough that its compressed forms exceed 4096 bytes too, or no write
  // would fail.
  for (const std::uint8_t format : {kSaveFormatBmp, kSaveFormatJpeg, kSaveFormatPng}) {
    const std::string name = dir.File("full.out");
    WriteBytes(name, "old");
    {
      FileSizeLimit limit(4096);
      EXPECT_EQ(MessageOf([&] { SaveGraphic(picture, name, format); }), "Stream write error");
    }
    EXPECT_EQ(ReadBytes(name), kOldContents) << "format " << int{format};
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"full.out"}) << "format " << int{format};
  }
}

// A full disk: a 64 KiB tmpfs mounted in a private mount namespace of a child
// process (needs root; skipped elsewhere). The child reports by exit code.
TEST(AtomicSave, AFullDiskRaisesStreamWriteErrorAndKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir dir;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit, which runs no destructors or exit handlers, so dir is
  // destroyed in the parent alone and buffered test output is not printed twice.
  if (child == 0) {
    // The order matters: the child gets its own mount namespace, then makes its mounts private so
    // that nothing spreads back to the parent's, and only then mounts the tmpfs over the folder.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(77);
    const std::string name = dir.File("shot.bmp");
    WriteBytes(name, "old");
    TBitmap picture = MakeGradient(300, 300);  // 360 KB
    int code = 10;
    try {
      SaveGraphic(picture, name, kSaveFormatBmp);
    } catch (const EWriteError&) {
      code = 0;
    } catch (...) {
      code = 11;
    }
    // Later checks run only while the code is 0, so the first failure is the one reported.
    if (code == 0 && ReadBytes(name) != kOldContents) code = 12;
    if (code == 0 && dir.Entries() != std::vector<std::string>{"shot.bmp"}) code = 13;
    ::umount(dir.Path().c_str());
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10: no error, 11: another error, 12: old file changed, 13: files left behind";
}

TEST(AtomicSave, AShortWriteLeavesNoFileWhereThereWasNone) {
  TempDir dir;
  TBitmap picture = MakeGradient(1000, 1000);
  FileSizeLimit limit(4096);
  EXPECT_THROW(SaveGraphic(picture, dir.File("new.bmp"), kSaveFormatBmp), EWriteError);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(AtomicSave, AFileThatCannotBeCreatedNamesTheTargetTheUserGave) {
  TempDir dir;
  WriteBytes(dir.File("plain-file"), "x");
  ::mkdir(dir.File("a-folder").c_str(), 0755);
  TBitmap picture = MakeGradient(4, 4);
  const std::string missingFolder = dir.File("no/such/folder/shot.bmp");
  const std::string underAFile = dir.File("plain-file/shot.jpg");
  const std::string aFolder = dir.File("a-folder");
  // In turn: a missing parent folder, a plain file used as a folder, an existing folder as the
  // target, and an empty name.
  for (const std::string& name : {missingFolder, underAFile, aFolder, std::string()}) {
    EXPECT_EQ(MessageOf([&] { SaveGraphic(picture, name, kSaveFormatBmp); }),
              "Cannot create file " + name);
  }
  std::vector<std::string> entries = dir.Entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"a-folder", "plain-file"}));
}

TEST(AtomicSave, ANameAtTheFileNameLimitCanBeSaved) {
  TempDir dir;
  // A temporary name made by lengthening this one would exceed the 255-byte limit and could not be
  // created.
  const std::string name = dir.File(std::string(251, 'n') + ".bmp");  // 255 bytes
  TBitmap picture = MakeGradient(4, 4);
  SaveGraphic(picture, name, kSaveFormatBmp);
  EXPECT_TRUE(FileExists(name));
  EXPECT_EQ(dir.Entries().size(), 1u);
}

TEST(AtomicSave, AnUnknownFormatCodeWritesNothing) {
  TempDir dir;
  TBitmap picture = MakeGradient(4, 4);
  SaveGraphic(picture, dir.File("x.out"), 4);
  SaveGraphic(picture, dir.File("x.out"), 255);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(AtomicSave, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  TempDir dir;
  TBitmap picture = MakeGradient(4, 4);
  // A fixed umask makes the result independent of the environment: 0666 without the 022 bits is
  // 0644.
  const mode_t previous = ::umask(022);
  SaveGraphic(picture, dir.File("new.bmp"), kSaveFormatBmp);
  ::umask(previous);
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("new.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);

  WriteBytes(dir.File("private.bmp"), "old");
  ::chmod(dir.File("private.bmp").c_str(), 0600);
  SaveGraphic(picture, dir.File("private.bmp"), kSaveFormatBmp);
  ASSERT_EQ(::stat(dir.File("private.bmp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(AtomicSave, ASymbolicLinkIsWrittenThroughAndKept) {
  TempDir dir;
  ::mkdir(dir.File("real").c_str(), 0755);
  WriteBytes(dir.File("real/shot.bmp"), "old");
  ASSERT_EQ(::symlink("real/shot.bmp", dir.File("link.bmp").c_str()), 0);
  TBitmap picture = MakeGradient(4, 4);
  SaveGraphic(picture, dir.File("link.bmp"), kSaveFormatBmp);
  struct stat info {};
  // lstat describes the link itself, whereas stat would follow it and report the file behind it.
  ASSERT_EQ(::lstat(dir.File("link.bmp").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadBytes(dir.File("real/shot.bmp")).size(), 54u + 4 * 4 * 4);
  ::unlink(dir.File("real/shot.bmp").c_str());
  ::rmdir(dir.File("real").c_str());
}

TEST(AtomicFileStream, DestroyingWithoutCommitRemovesTheTemporaryFile) {
  TempDir dir;
  {
    AtomicFileStream stream(dir.File("x.bin"));
    stream.WriteBuffer("abc", 3);
    EXPECT_TRUE(FileExists(stream.TemporaryName()));
    // Searching backwards from position 0 can match only at the start, so 0 means the name begins
    // with the folder.
    EXPECT_EQ(stream.TemporaryName().rfind(dir.Path() + "/", 0), 0u) << "beside the target";
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(FileDescriptorStream, AClosedDescriptorRefusesBytes) {
  // No open file ever has descriptor -1, so the bytes have nowhere to go and the loss must be
  // raised.
  FileDescriptorStream stream(-1);
  EXPECT_THROW(stream.WriteBuffer("abc", 3), EWriteError);
}

}  // namespace
}  // namespace snaplark
