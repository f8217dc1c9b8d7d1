#include "saving/FileStreams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <random>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

// Writes all of buffer unless the descriptor refuses; returns the bytes taken.
std::size_t WriteFully(int fd, const void* buffer, std::size_t count) {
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

}  // namespace

AtomicFileStream::AtomicFileStream(const std::string& fileName)
    : fileName_(fileName), targetName_(ResolveLink(fileName)) {
  if (fileName.empty() || fileName.back() == '/') throw EFCreateError(fileName);
  // The base name is shortened so that a name near the file-name limit still
  // leaves room for the temporary file's dot and suffix.
  const std::string prefix =
      FolderOf(targetName_) + "/." + BaseNameOf(targetName_).substr(0, 200) + ".";
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count()));
  // Like mkstemp, but created with 0666 so the umask applies as for a plain create.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = prefix + RandomSuffix(random) + ".tmp";
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      tempName_ = std::move(candidate);
      break;
    }
    if (errno != EEXIST && errno != EINTR) break;
  }
  if (fd_ < 0) throw EFCreateError(fileName);
  // Replacing a file keeps its permission bits, as rewriting it in place would.
  struct stat existing {};
  if (::stat(targetName_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    (void)::fchmod(fd_, existing.st_mode & 07777);
}

AtomicFileStream::~AtomicFileStream() {
  if (!committed_) Discard();
}

std::size_t AtomicFileStream::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return 0;
  return WriteFully(fd_, buffer, count);
}

void AtomicFileStream::Commit() {
  if (committed_) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    Discard();
    throw EWriteError();
  }
  if (::rename(tempName_.c_str(), targetName_.c_str()) != 0) {
    Discard();
    throw EFCreateError(fileName_);
  }
  committed_ = true;
}

void AtomicFileStream::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempName_.empty()) {
    ::unlink(tempName_.c_str());
    tempName_.clear();
  }
}

std::size_t FileDescriptorStream::Write(const void* buffer, std::size_t count) {
  return WriteFully(fd_, buffer, count);
}

}  // namespace snaplark
