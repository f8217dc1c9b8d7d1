// The file streams on Windows: wide names at the boundary, the temporary file
// moved over the target with MoveFileExW (rename refuses an existing target).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>

#include "imaging/Exceptions.h"
#include "imaging/win32/WideText.h"
#include "saving/FileStreams.h"

namespace snaplark {

namespace {

// Windows writes at most 2^31 - 1 bytes a call.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

// Returns the bytes really written; a result below count means a call failed or made no progress.
// With the cap of 2^30, a 2.5 GiB buffer takes at least three calls.
std::size_t WriteFully(int fd, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const int n = ::_write(fd, bytes + done, static_cast<unsigned>(std::min(count - done, kLargestWrite)));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t LastSeparator(const std::string& fileName) { return fileName.find_last_of("/\\"); }

std::string FolderOf(const std::string& fileName) {
  const auto slash = LastSeparator(fileName);
  if (slash == std::string::npos) return ".";
  return fileName.substr(0, slash + 1 == fileName.size() ? slash + 1 : slash);
}

std::string BaseNameOf(const std::string& fileName) {
  const auto slash = LastSeparator(fileName);
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string RandomSuffix(std::mt19937_64& random) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, 'X');
  // sizeof counts the terminating zero as well: 37 - 1 leaves 36 letters and digits to pick from.
  for (char& c : suffix) c = kLetters[random() % (sizeof(kLetters) - 1)];
  return suffix;
}

}  // namespace

// Opens a temporary file beside the target and leaves the target alone until Commit. A name that
// is empty or ends in a separator names no file and is refused at once.
AtomicFileStream::AtomicFileStream(const std::string& fileName)
    : fileName_(fileName), targetName_(fileName) {
  if (fileName.empty() || fileName.back() == '/' || fileName.back() == '\\') throw EFCreateError(fileName);
  std::string folder = FolderOf(targetName_);
  if (folder.back() != '/' && folder.back() != '\\') folder += '\\';
  // The temporary file shares the target's folder because MoveFileExW without
  // MOVEFILE_COPY_ALLOWED cannot move between volumes. The cap bounds the temporary name at 1 +
  // 200 + 1 + 6 + 4 = 212 bytes.
  const std::string prefix = folder + "." + BaseNameOf(targetName_).substr(0, 200) + ".";
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix(random) + ".tmp";
    // _O_EXCL makes the call fail on an existing name instead of opening somebody else's file;
    // _O_BINARY stops each byte 0x0A from being written as 0x0D 0x0A, which would corrupt a
    // picture.
    const int fd = ::_wopen(win32::WideFromUtf8(candidate).c_str(),
                            _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      fd_ = fd;
      tempName_ = std::move(candidate);
      break;
    }
    // Only a name already taken is worth another suffix; a missing folder or denied access would
    // fail the same way each time.
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) throw EFCreateError(fileName);
}

AtomicFileStream::~AtomicFileStream() {
  if (!committed_) Discard();
}

// After Commit or Discard the descriptor is -1, and a write then reports 0 bytes.
std::size_t AtomicFileStream::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  return WriteFully(fd_, buffer, count);
}

void AtomicFileStream::Commit() {
  if (committed_) return;
  const int fd = fd_;
  // Cleared before the close, so that Discard on the failure path does not close the same
  // descriptor twice.
  fd_ = -1;
  if (::_close(fd) != 0) {
    Discard();
    throw EWriteError();
  }
  // The file has to be closed by now, since Windows does not move a file that is open without
  // delete sharing.
  if (!::MoveFileExW(win32::WideFromUtf8(tempName_).c_str(), win32::WideFromUtf8(targetName_).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
    Discard();
    throw EFCreateError(fileName_);
  }
  // Set only after the move; until then the destructor deletes the temporary file.
  committed_ = true;
}

// Closes before deleting, as Windows refuses to delete a file still open this way. Both members
// are reset, so a second call, such as the destructor's after a failed Commit, does nothing.
void AtomicFileStream::Discard() noexcept {
  if (fd_ >= 0) {
    ::_close(fd_);
    fd_ = -1;
  }
  if (!tempName_.empty()) {
    ::_wunlink(win32::WideFromUtf8(tempName_).c_str());
    tempName_.clear();
  }
}

std::size_t FileDescriptorStream::Write(const void* buffer, std::size_t count) {
  return WriteFully(fd_, buffer, count);
}

}  // namespace snaplark
