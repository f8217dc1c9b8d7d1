/*
 * Opens an input once and delivers its bytes, either whole through ReadAll or in pieces through
 * ReadAt. The constructor finds out whether the descriptor is a regular file, and ReadAll depends
 * on that: a regular file is read with pread from explicit offsets, so it can be read again, while
 * a pipe or device is read to its end once. ReadAll hands its memory over as an InputBytes, which
 * unmaps it on destruction. Errors from opening and reading become exceptions that carry the
 * input's name.
 */
#include "cli/InputFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "imaging/PictureSizeLimit.h"
#include "imaging/Exceptions.h"
#include "imaging/LargeBlock.h"

namespace snaplark {

namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw Exception("Cannot read image " + name + ": " + reason);
}

// Fresh memory for `bytes`. Huge pages where the kernel gives them: a fresh
// 4 KiB page is costly here.
std::uint8_t* Map(std::size_t bytes) {
  void* area = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw EOutOfMemory();
  (void)::madvise(area, bytes, MADV_HUGEPAGE);
  return static_cast<std::uint8_t*>(area);
}

// Doubles a mapping in place or moves it: the kernel moves page tables, no bytes.
std::uint8_t* Grow(std::uint8_t* area, std::size_t bytes, std::size_t newBytes) {
  // On failure the old mapping stays as it was and its owner still frees it; on success the old
  // address must no longer be used.
  void* grown = ::mremap(area, bytes, newBytes, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) throw EOutOfMemory();
  (void)::madvise(grown, newBytes, MADV_HUGEPAGE);
  return static_cast<std::uint8_t*>(grown);
}

}  // namespace

InputBytes::~InputBytes() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

InputBytes::InputBytes(InputBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
  // Self-assignment would otherwise unmap the bytes and keep the pointer to them.
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, mapped_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

InputFile::InputFile(const std::string& name) : name_(name) {
  if (name == "-") {
    fd_ = STDIN_FILENO;
    ownsFd_ = false;
  } else {
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) Fail(name, std::strerror(errno));
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(name, std::strerror(errno));
  // A directory can be opened for reading, but reading it fails, so it is refused here.
  if (S_ISDIR(info.st_mode)) Fail(name, std::strerror(EISDIR));
  regular_ = S_ISREG(info.st_mode);
}

InputFile::~InputFile() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

std::uint64_t InputFile::FileSize() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(name_, std::strerror(errno));
  return static_cast<std::uint64_t>(info.st_size);
}

std::size_t InputFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    // A read may stop short: with count 100 and 60 bytes delivered at offset 1000, the next round
    // asks for 40 at 1060.
    const ssize_t n = ::pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(name_, std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

InputBytes InputFile::ReadAll() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) Fail(name_, std::strerror(errno));
  // Bytes taken from a pipe are gone, so a second call would pass for an empty input.
  if (!regular_ && consumed_) Fail(name_, "the input was already read");
  consumed_ = true;
  const std::uint64_t limit = kLargestInputBytes;
  if (regular_ && static_cast<std::uint64_t>(info.st_size) > limit)
    Fail(name_, "the file is larger than " + std::to_string(limit >> 20) + " MiB");
  // A regular file's size is known (one more byte notices one that grew);
  // anything else is read into a buffer that doubles up to the limit.
  std::size_t capacity = regular_ ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{1} << 20;
  InputBytes bytes;
  if (regular_ && capacity >= LargeBlock::kMappedThreshold) {
    // Read whole: a large file's bytes go in huge pages, as a picture's do.
    bool mapped = false;
    try {
      bytes.data_ = static_cast<std::uint8_t*>(LargeBlock::Allocate(capacity, LargeBlockUse::Filled, mapped));
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory();
    }
    // The destructor gives this length to munmap, so it takes the block's mapped size rather than
    // the capacity asked for.
    bytes.mapped_ = LargeBlock::MappedSize(capacity, LargeBlockUse::Filled);
  } else {
    bytes.data_ = Map(capacity);
    bytes.mapped_ = capacity;
  }
  std::size_t done = 0;
  for (;;) {
    if (done == capacity) {
      if (regular_) Fail(name_, "the file changed while it was read");
      if (done > limit) Fail(name_, "the input is larger than " + std::to_string(limit >> 20) + " MiB");
      // The cap leaves room for one byte past the limit: an input of exactly the limit ends with a
      // byte to spare, and a longer one fills the buffer and is refused above.
      const std::size_t grown = std::min<std::size_t>(capacity * 2, static_cast<std::size_t>(limit) + 1);
      // mapped_ changes only after Grow returns, so if it throws, the object still unmaps the old
      // block with its old length.
      bytes.data_ = Grow(bytes.data_, capacity, grown);
      bytes.mapped_ = capacity = grown;
    }
    const ssize_t n = regular_ ? ::pread(fd_, bytes.data_ + done, capacity - done, static_cast<off_t>(done))
                               : ::read(fd_, bytes.data_ + done, capacity - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(name_, std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.size_ = done;
  return bytes;
}

}  // namespace snaplark
