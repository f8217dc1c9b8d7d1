// The input file on Windows: a wide name at the boundary, binary mode, the
// bytes gathered in heap memory, a regular file read at offsets by ReadFile.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cli/InputFile.h"
#include "imaging/Exceptions.h"
#include "imaging/PictureSizeLimit.h"
#include "imaging/win32/WideText.h"

namespace snaplark {

namespace {

// Windows reads at most 2^32 - 1 bytes a call.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
  throw Exception("Cannot read image " + name + ": " + reason);
}

// A null area makes realloc allocate afresh, so the first buffer and the larger ones come from the
// same call. The block may move: use only the returned pointer afterwards.
std::uint8_t* Reserve(std::uint8_t* area, std::size_t bytes) {
  void* grown = std::realloc(area, bytes);
  if (grown == nullptr) {
    std::free(area);
    throw EOutOfMemory();
  }
  return static_cast<std::uint8_t*>(grown);
}

}  // namespace

InputBytes::~InputBytes() { std::free(data_); }

// The source is left null and empty, so the buffer has one owner and the source's destructor frees
// nothing.
InputBytes::InputBytes(InputBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

InputBytes& InputBytes::operator=(InputBytes&& other) noexcept {
  // Without this test a self-move would free the very buffer it is about to keep.
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

InputFile::InputFile(const std::string& name) : name_(name) {
  if (name == "-") {
    fd_ = ::_fileno(stdin);
    ::_setmode(fd_, _O_BINARY);
    // Standard input is borrowed, so the destructor must not close it. Binary mode, set above,
    // keeps CR LF pairs and Ctrl-Z bytes as they are.
    ownsFd_ = false;
  } else {
    fd_ = ::_wopen(win32::WideFromUtf8(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd_ < 0) {
      // Opening a directory fails with a permission error on Windows, so the attributes are
      // checked to name the real reason.
      const DWORD attributes = ::GetFileAttributesW(win32::WideFromUtf8(name).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        Fail(name, std::strerror(EISDIR));
      Fail(name, std::strerror(errno));
    }
  }
  struct _stat64 info {};
  if (::_fstat64(fd_, &info) != 0) Fail(name, std::strerror(errno));
  if ((info.st_mode & _S_IFMT) == _S_IFDIR) Fail(name, std::strerror(EISDIR));
  // Decides how ReadAll works: by offset for a regular file, sequentially for a pipe or a console.
  regular_ = (info.st_mode & _S_IFMT) == _S_IFREG;
}

InputFile::~InputFile() {
  if (ownsFd_ && fd_ >= 0) ::_close(fd_);
}

std::uint64_t InputFile::FileSize() const {
  struct _stat64 info {};
  if (::_fstat64(fd_, &info) != 0) Fail(name_, std::strerror(errno));
  return static_cast<std::uint64_t>(info.st_size);
}

// Repeats ReadFile until count bytes have arrived or the file ends, so a result below count means
// the end was reached. Each read takes its place from the OVERLAPPED offset, split into two 32-bit
// halves: 5 GiB is Offset 0x40000000 with OffsetHigh 1.
std::size_t InputFile::ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t count) const {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd_));
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(handle, buffer + done, static_cast<DWORD>(std::min(count - done, kLargestRead)), &got,
                    &where)) {
      // With an explicit offset, a read starting at or past the end fails with this code instead
      // of returning 0 bytes; it is an ordinary end here.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      Fail(name_, "read error " + std::to_string(::GetLastError()));
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

InputBytes InputFile::ReadAll() {
  // A regular file is read from offset 0 each time and can be read again; the bytes of other
  // inputs are gone once taken.
  if (!regular_ && consumed_) Fail(name_, "the input was already read");
  consumed_ = true;
  const std::uint64_t limit = kLargestInputBytes;
  const std::uint64_t fileSize = regular_ ? FileSize() : 0;
  if (regular_ && fileSize > limit)
    Fail(name_, "the file is larger than " + std::to_string(limit >> 20) + " MiB");
  // A regular file's size is known (one more byte notices one that grew);
  // anything else is read into a buffer that doubles up to the limit.
  std::size_t capacity = regular_ ? static_cast<std::size_t>(fileSize) + 1 : std::size_t{1} << 20;
  InputBytes bytes;
  bytes.data_ = Reserve(nullptr, capacity);
  bytes.mapped_ = capacity;
  if (regular_) {
    bytes.size_ = ReadAt(0, bytes.data_, capacity);
    // The buffer is one byte larger than the size just asked for: a 1000-byte file gets 1001, and
    // filling all of them means it has grown.
    if (bytes.size_ == capacity) Fail(name_, "the file changed while it was read");
    return bytes;
  }
  std::size_t done = 0;
  for (;;) {
    if (done == capacity) {
      if (done > limit) Fail(name_, "the input is larger than " + std::to_string(limit >> 20) + " MiB");
      // Capacity goes 1 MiB, 2 MiB, 4 MiB and so on, capped at limit + 1. The extra byte tells an
      // input of exactly the limit, which is accepted, from a longer one, which fails above once
      // the buffer is full.
      const std::size_t grown = std::min<std::size_t>(capacity * 2, static_cast<std::size_t>(limit) + 1);
      bytes.data_ = Reserve(bytes.data_, grown);
      bytes.mapped_ = capacity = grown;
    }
    // _read returns an int, so one request must stay within its range; the 1 GiB cap does that.
    const int n = ::_read(fd_, bytes.data_ + done, static_cast<unsigned>(std::min(capacity - done, kLargestRead)));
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
