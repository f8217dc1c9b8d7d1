// Targets that are not plain files, files we may not write, and saves that a
// signal interrupts.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/Exceptions.h"
#include "saving/FileStreams.h"
#include "saving/SaveGraphic.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::MakeGradient;
using testing::MessageOf;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// 54 bytes of headers and four rows of four pixels at 4 bytes each, 118 in all.
constexpr std::size_t kBmpBytes = 54 + 4 * 4 * 4;  // a 4x4 picture

// Runs `body` in a child process and returns its exit code; 77 means "cannot
// be set up here" and skips.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // _exit skips destructors and exit handlers, so the child cannot remove the TempDir that the
  // parent still uses or run the test framework's own shutdown.
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  // Adding 128 keeps a death by signal apart from the codes the bodies return: signal 11 gives
  // 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A private mount namespace with a fresh tmpfs over `folder` (which allows
// device nodes), so nodes made there never touch the machine's own.
bool PrivateTmpfsOver(const std::string& folder) {
  // The order matters: after unshare, the mounts may still be shared with the parent namespace,
  // and the tmpfs would show up there if everything were not made private first.
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
}

bool IsFifo(const std::string& name) {
  // lstat does not follow links, so a symbolic link put in the FIFO's place would not pass.
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(SaveTarget, AFifoIsWrittenInPlaceAndStaysAFifo) {
  TempDir dir;
  const std::string fifo = dir.File("pipe.bmp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader has to exist before the save, since opening a FIFO for writing normally blocks
  // until there is one. O_NONBLOCK lets this open return without a writer, and the 118 bytes fit
  // in the pipe's buffer, so one process can write and then read.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TBitmap picture = MakeGradient(4, 4);
  SaveGraphic(picture, fifo, kSaveFormatBmp);
  std::vector<std::uint8_t> received(4096);
  const ssize_t got = ::read(reader, received.data(), received.size());
  ::close(reader);
  EXPECT_EQ(got, static_cast<ssize_t>(kBmpBytes)) << "the reader gets the picture";
  EXPECT_TRUE(IsFifo(fifo)) << "the FIFO is not replaced";
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pipe.bmp"});
}

// Device nodes live only in a private tmpfs of a child (needs root).
TEST(SaveTarget, DevicesAndStandardOutputAreWrittenInPlaceOthersRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
  TempDir dir;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  // The mounts and the redirected standard output stay in the child; the parent sees only the exit
  // code and what arrives in the pipe.
  const int code = InChild([&]() -> int {
    // The second call enters another new namespace, which starts as a copy of the first, so the
    // tmpfs over the test folder stays mounted.
    if (!PrivateTmpfsOver(dir.Path()) || !PrivateTmpfsOver("/dev")) return 77;
    const std::string null = dir.File("null"), loop = dir.File("loop"), stdoutLink = "/dev/stdout";
    // /dev is an empty tmpfs by now, so its stdout link has to be made again. On Linux, 1, 3 is
    // the null device and 7, 0 the first loop device.
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        ::mknod(loop.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0 ||
        ::symlink("/proc/self/fd/1", stdoutLink.c_str()) != 0)
      return 77;
    ::dup2(out[1], 1);
    TBitmap picture = MakeGradient(4, 4);
    SaveGraphic(picture, null, kSaveFormatBmp);
    struct stat info {};
    if (::lstat(null.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return 10;
    SaveGraphic(picture, stdoutLink, kSaveFormatBmp);
    if (::lstat(stdoutLink.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 11;
    if (MessageOf([&] { SaveGraphic(picture, loop, kSaveFormatBmp); }) != "Cannot create file " + loop)
      return 12;
    if (::lstat(loop.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return 13;
    // Just null and loop belong in the folder and just stdout in /dev; a leftover temporary file
    // would raise either count.
    if (TempDir::EntriesOf(dir.Path()).size() != 2 || TempDir::EntriesOf("/dev").size() != 1) return 14;
    return 0;
  });
  ::close(out[1]);
  std::vector<std::uint8_t> received(4096);
  // The parent has closed its own write end, so if the child wrote nothing this returns 0 instead
  // of blocking.
  const ssize_t got = ::read(out[0], received.data(), received.size());
  ::close(out[0]);
  if (code == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(code, 0) << "10: /dev/null-like node replaced, 11: /dev/stdout replaced, "
                        "12: block device not refused, 13: block device replaced, 14: files left";
  EXPECT_EQ(got, static_cast<ssize_t>(kBmpBytes)) << "standard output gets the picture";
}

// Run as an unprivileged user: root may write any file.
TEST(SaveTarget, AWriteProtectedFileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "switching to an unprivileged user needs root";
  // The folder is made writable for everyone and the file read-only, so replacing the file by a
  // rename would be permitted; the refusal has to come from the file's own mode.
  TempDir dir;
  ::chmod(dir.Path().c_str(), 0777);
  const std::string name = dir.File("kept.bmp");
  WriteBytes(name, "old");
  ::chmod(name.c_str(), 0444);
  const int code = InChild([&]() -> int {
    // Groups are dropped before the user, because once the user id has changed the process no
    // longer has the right to change its groups.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
      return 77;
    TBitmap picture = MakeGradient(4, 4);
    if (MessageOf([&] { SaveGraphic(picture, name, kSaveFormatBmp); }) != "Cannot create file " + name)
      return 10;
    return 0;
  });
  if (code == 77) GTEST_SKIP() << "cannot switch to user 65534 here";
  EXPECT_EQ(code, 0) << "the save was not refused";
  EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kept.bmp"});
}

// A save stopped by Ctrl-C, SIGTERM or SIGHUP leaves no temporary file, and the
// process still ends by that signal.
TEST(SaveTarget, AnInterruptedSaveRemovesItsTemporaryFile) {
  // Each signal gets its own folder and child, since the child does not survive it.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    const std::string name = dir.File("shot.bmp");
    WriteBytes(name, "old");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block: it reports through the pipe once the stream holds data,
    // then waits with the save unfinished until the signal ends it.
    if (child == 0) {
      AtomicFileStream stream(name);
      stream.WriteBuffer("partial", 7);
      const char byte = 1;
      (void)::write(ready[1], &byte, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    // This waits for the child's report; signalling earlier could hit it before the temporary file
    // exists.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(dir.Entries().size(), 2u) << "the temporary file is there while saving";
    ::kill(child, signalNumber);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The status must show death by this very signal; a handler that cleaned up and then called
    // exit would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "signal " << signalNumber;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"shot.bmp"}) << "signal " << signalNumber;
    EXPECT_EQ(ReadBytes(name), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  }
}

}  // namespace
}  // namespace snaplark
