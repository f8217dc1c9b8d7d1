// The atomic file on Windows: wide names at the boundary; the temporary file
// beside the target is flushed to the disk (FlushFileBuffers) and moved over
// the target with MoveFileExW, which, unlike rename, replaces an existing
// file, and with MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <cstdint>
#include <random>

#include "imaging/AtomicFile.h"
#include "imaging/Exceptions.h"
#include "imaging/win32/WideText.h"

namespace snaplark {

namespace {

// Windows writes at most 2^31 - 1 bytes a call.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

std::size_t LastSeparator(const std::string& fileName) { return fileName.find_last_of("/\\"); }

std::string FolderOf(const std::string& fileName) {
  const auto slash = LastSeparator(fileName);
  // A bare name belongs to the current folder.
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
  // sizeof counts the terminating zero, so one is subtracted to keep it out of the suffix.
  for (char& c : suffix) c = kLetters[random() % (sizeof(kLetters) - 1)];
  return suffix;
}

bool IsFolder(const std::string& fileName) {
  const DWORD attributes = ::GetFileAttributesW(win32::WideFromUtf8(fileName).c_str());
  // A missing file yields INVALID_FILE_ATTRIBUTES, which has every bit set, so it must be ruled
  // out before the directory bit is tested.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(const std::string& fileName) {
  const DWORD attributes = ::GetFileAttributesW(win32::WideFromUtf8(fileName).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

// Repeats _write until everything is taken or a call fails; the caller learns of a failure only
// from a result below count.
std::size_t WriteAllBytes(int fd, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    // The cap keeps each request within what _write can report in its int result.
    const int n = ::_write(fd, bytes + done, static_cast<unsigned>(std::min(count - done, kLargestWrite)));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Refuses a folder or a read-only file at once, before any data is written, rather than when
// Commit tries to replace it. The second argument has no effect here.
AtomicFile::AtomicFile(const std::string& fileName, SpecialTarget)
    : fileName_(fileName), targetName_(fileName) {
  if (fileName.empty() || fileName.back() == '/' || fileName.back() == '\\' || IsFolder(fileName) ||
      IsReadOnly(fileName))
    throw EFCreateError(fileName);
  OpenTemporary();
}

void AtomicFile::OpenTemporary() {
  std::string folder = FolderOf(targetName_);
  if (folder.back() != '/' && folder.back() != '\\') folder += '\\';
  // Cutting the base name to 200 bytes keeps the temporary name within 212: two dots, six random
  // characters and ".tmp" are added. For shot.png the prefix ends in ".shot.png.".
  const std::string prefix = folder + "." + BaseNameOf(targetName_).substr(0, 200) + ".";
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix(random) + ".tmp";
    // _O_EXCL makes a taken name fail with EEXIST instead of opening someone else's file,
    // _O_BINARY prevents newline translation, and _O_NOINHERIT keeps child processes from holding
    // the file open.
    const int fd = ::_wopen(win32::WideFromUtf8(candidate).c_str(),
                            _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      fd_ = fd;
      tempName_ = std::move(candidate);
      return;
    }
    // Only a name collision is worth another attempt; other errors would recur with a new suffix.
    if (errno != EEXIST) throw EFCreateError(fileName_, std::strerror(errno));
  }
  throw EFCreateError(fileName_, std::strerror(EEXIST));
}

// Without a successful Commit the temporary file is removed and the target stays as it was.
AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

std::size_t AtomicFile::Write(const void* buffer, std::size_t count) {
  // After Commit or Discard there is no descriptor, so nothing is taken.
  if (fd_ < 0) return 0;
  return WriteAllBytes(fd_, buffer, count);
}

// The order is flush, close, move: the data must be on disk before the target is replaced, and
// Windows would refuse to move the file while this descriptor is open. A call after success does
// nothing.
void AtomicFile::Commit() {
  if (committed_) return;
  const int fd = fd_;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  const bool flushed = handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle);
  // Cleared before _close, so that Discard does not close the descriptor a second time.
  fd_ = -1;
  // _close comes first in the test so that it runs even when the flush failed.
  if (::_close(fd) != 0 || !flushed) {
    Discard();
    throw EWriteError();
  }
  if (!::MoveFileExW(win32::WideFromUtf8(tempName_).c_str(), win32::WideFromUtf8(targetName_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Discard();
    throw EFCreateError(fileName_);
  }
  tempName_.clear();
  committed_ = true;
}

// Closes before unlinking, as Windows does not delete a file held open this way. Each field is
// reset, so a repeated call finds nothing to do.
void AtomicFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::_close(fd_);
    fd_ = -1;
  }
  if (!tempName_.empty()) {
    ::_wunlink(win32::WideFromUtf8(tempName_).c_str());
    tempName_.clear();
  }
}

}  // namespace snaplark
