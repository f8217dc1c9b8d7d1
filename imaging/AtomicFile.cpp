#include "imaging/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <optional>
#include <random>

#include "imaging/Exceptions.h"
#include "imaging/PendingTemporaryFiles.h"

namespace snaplark {

std::size_t WriteAllBytes(int fd, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

namespace {

// The system's words for an error number, for the command line's messages.
std::string Reason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return fileName.substr(0, slash);
}

std::string BaseNameOf(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string RandomSuffix(std::mt19937_64& random) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'X');
  for (char& c : suffix) c = kLetters[random() % (sizeof(kLetters) - 1)];
  return suffix;
}

// Where the bytes really go: a symbolic link is written through to the file it
// names, as rewriting the file in place would, instead of being replaced.
std::string ResolveLink(const std::string& fileName) {
  struct stat link {};
  if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return fileName;
  char* resolved = ::realpath(fileName.c_str(), nullptr);
  if (resolved == nullptr) return fileName;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// The descriptor behind a name for an already open stream (/dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N). Such a name is written through
// the open descriptor, so a shell's redirection (even >> or a regular file)
// is honoured instead of being reopened or replaced.
std::optional<int> StandardStreamOf(const std::string& fileName) {
  if (fileName == "/dev/stdout") return 1;
  if (fileName == "/dev/stderr") return 2;
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (fileName.size() <= prefix.size() || fileName.compare(0, prefix.size(), prefix) != 0)
      continue;
    int fd = -1;
    const char* first = fileName.data() + prefix.size();
    const char* last = fileName.data() + fileName.size();
    const auto [end, error] = std::from_chars(first, last, fd);
    if (error == std::errc() && end == last && fd >= 0) return fd;
  }
  return std::nullopt;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& fileName, SpecialTarget special)
    : fileName_(fileName), targetName_(ResolveLink(fileName)) {
  if (fileName.empty()) throw EFCreateError(fileName, Reason(ENOENT));
  if (fileName.back() == '/') throw EFCreateError(fileName, Reason(EISDIR));
  const bool inPlaceAllowed = special == SpecialTarget::kWriteInPlace;

  if (const auto stream = StandardStreamOf(fileName)) {
    if (!inPlaceAllowed || ::fcntl(*stream, F_GETFL) < 0) throw EFCreateError(fileName, Reason(EBADF));
    fd_ = *stream;
    ownsFd_ = false;
    replacing_ = false;
    return;
  }

  struct stat existing {};
  if (::stat(targetName_.c_str(), &existing) != 0) {
    if (errno != ENOENT) throw EFCreateError(fileName, Reason(errno));
    OpenTemporary();
    return;
  }
  if (S_ISREG(existing.st_mode)) {
    // A plain create would fail on a file we may not write; so does replacing it.
    if (::faccessat(AT_FDCWD, targetName_.c_str(), W_OK, AT_EACCESS) != 0)
      throw EFCreateError(fileName, Reason(errno));
    OpenTemporary();
    // Replacing a file keeps its permission bits, as rewriting it in place would.
    (void)::fchmod(fd_, existing.st_mode & 07777);
    return;
  }
  if (inPlaceAllowed && (S_ISFIFO(existing.st_mode) || S_ISCHR(existing.st_mode))) {
    fd_ = ::open(targetName_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw EFCreateError(fileName, Reason(errno));
    replacing_ = false;
    return;
  }
  throw EFCreateError(fileName, S_ISDIR(existing.st_mode) ? Reason(EISDIR) : "Not a regular file");
}

void AtomicFile::OpenTemporary() {
  // The base name is shortened so that a name near the file-name limit still
  // leaves room for the temporary file's dot and suffix.
  const std::string prefix =
      FolderOf(targetName_) + "/." + BaseNameOf(targetName_).substr(0, 200) + ".";
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count()));
  // Like mkstemp, but created with 0666 so the umask applies as for a plain
  // create. The name is known to the signal handlers before the file exists,
  // so no moment leaves it unknown.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix(random) + ".tmp";
    pendingSlot_ = RememberPendingTemporaryFile(candidate.c_str());
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      tempName_ = std::move(candidate);
      return;
    }
    const int reason = errno;
    ForgetPendingTemporaryFile(pendingSlot_);
    pendingSlot_ = -1;
    if (reason != EEXIST && reason != EINTR) throw EFCreateError(fileName_, Reason(reason));
  }
  throw EFCreateError(fileName_, Reason(EEXIST));
}

AtomicFile::~AtomicFile() {
  if (!committed_) Discard();
}

std::size_t AtomicFile::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  const std::size_t written = WriteAllBytes(fd_, buffer, count);
  written_ += written;
  if (replacing_) StartWriteback();
  return written;
}

void AtomicFile::StartWriteback() noexcept {
#ifdef __linux__
  // The disk starts on each megabyte as it is written, while the rest is still
  // being made, so that Commit's sync has little left to wait for. Advisory:
  // a failure here leaves it all to the sync.
  constexpr std::uint64_t kWritebackBytes = std::uint64_t{1} << 20;
  if (written_ - writebackStart_ < kWritebackBytes) return;
  (void)::sync_file_range(fd_, static_cast<off_t>(writebackStart_),
                          static_cast<off_t>(written_ - writebackStart_), SYNC_FILE_RANGE_WRITE);
  writebackStart_ = written_;
#endif
}

void AtomicFile::Commit() {
  if (committed_) return;
  if (!replacing_) {
    const int fd = fd_;
    fd_ = -1;
    committed_ = true;
    if (ownsFd_ && ::close(fd) != 0) throw EWriteError();
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  // The bytes reach the disk before the name does: otherwise a power cut
  // after the rename can leave an empty or partial file under the target's name.
  const bool synced = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !synced) {
    Discard();
    throw EWriteError();
  }
  if (::rename(tempName_.c_str(), targetName_.c_str()) != 0) {
    const int reason = errno;
    Discard();
    throw EFCreateError(fileName_, Reason(reason));
  }
  ForgetPendingTemporaryFile(pendingSlot_);
  pendingSlot_ = -1;
  tempName_.clear();
  committed_ = true;
  // The rename itself lasts only once the folder is synced. A file system
  // that cannot sync a folder (EINVAL) has nothing more to make lasting.
  // A folder we may not read cannot be opened to sync; the file is in place all the same.
  const int folder = ::open(FolderOf(targetName_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  const bool folderSynced = ::fsync(folder) == 0 || errno == EINVAL;
  ::close(folder);
  if (!folderSynced) throw EWriteError();
}

void AtomicFile::Discard() noexcept {
  if (fd_ >= 0 && ownsFd_) ::close(fd_);
  fd_ = -1;
  if (!tempName_.empty()) {
    ::unlink(tempName_.c_str());
    tempName_.clear();
  }
  ForgetPendingTemporaryFile(pendingSlot_);
  pendingSlot_ = -1;
}

}  // namespace snaplark
