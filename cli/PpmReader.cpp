#include "cli/PpmReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::int64_t kMaxSide = 1 << 20;

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Reads until count bytes or the end; returns the bytes read, or -1 on error.
ssize_t ReadUpTo(int fd, std::uint8_t* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, buffer + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// The header fields after "P6": width, height and maxval, each after
// whitespace and comments, then exactly one whitespace byte.
struct HeaderParser {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 2;

  bool SkipSpaceAndComments() {
    while (pos < size) {
      const std::uint8_t c = data[pos];
      if (c == '#') {
        while (pos < size && data[pos] != '\n' && data[pos] != '\r') ++pos;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++pos;
      } else {
        return true;
      }
    }
    return false;
  }

  bool Number(std::int64_t& value) {
    if (!SkipSpaceAndComments()) return false;
    value = 0;
    const std::size_t start = pos;
    while (pos < size && data[pos] >= '0' && data[pos] <= '9' && pos - start < 9)
      value = value * 10 + (data[pos++] - '0');
    return pos > start && pos < size;
  }
};

}  // namespace

PpmResult ReadBinaryPpm(const std::string& fileName, TBitmap& picture) {
  FileHandle file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) Fail(fileName, std::strerror(errno));

  std::vector<std::uint8_t> chunk(kChunkBytes);
  const ssize_t got = ReadUpTo(file.Get(), chunk.data(), chunk.size());
  if (got < 0) Fail(fileName, std::strerror(errno));
  const auto available = static_cast<std::size_t>(got);
  if (available < 2 || chunk[0] != 'P' || chunk[1] != '6') return PpmResult::kNotPpm;

  HeaderParser header{chunk.data(), available};
  std::int64_t width = 0, height = 0, maxValue = 0;
  if (!header.Number(width) || !header.Number(height) || !header.Number(maxValue))
    Fail(fileName, "broken PPM header");
  const std::uint8_t separator = chunk[header.pos];
  if (!(separator == ' ' || separator == '\t' || separator == '\n' || separator == '\r'))
    Fail(fileName, "broken PPM header");
  if (maxValue != 255) return PpmResult::kNotPpm;  // 16-bit or scaled samples: not ours
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
    Fail(fileName, "unsupported picture size");
  std::size_t dataStart = header.pos + 1;

  const auto rowBytes = static_cast<std::size_t>(width) * 3;
  const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(height);
  // Refuse a header that promises more than the file holds before allocating for it.
  struct stat info {};
  if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) < dataStart + dataBytes)
    Fail(fileName, "the file is truncated");

  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(static_cast<std::int32_t>(width),
                                        static_cast<std::int32_t>(height));
  if (chunk.size() < rowBytes) chunk.resize(rowBytes);

  // Pixels already in the chunk come first; then the file in whole rows.
  std::size_t pending = available - dataStart;  // bytes of pixel data at chunk[dataStart]
  const std::uint8_t* source = chunk.data() + dataStart;
  const auto totalPixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  TColor32* target = picture.Pixels().Bits();
  std::size_t done = 0;
  while (done < totalPixels) {
    if (pending < 3) {
      // Keep a split pixel's leading bytes and refill behind them.
      std::memmove(chunk.data(), source, pending);
      const ssize_t n = ReadUpTo(file.Get(), chunk.data() + pending, chunk.size() - pending);
      if (n < 0) Fail(fileName, std::strerror(errno));
      if (n == 0) Fail(fileName, "the file is truncated");
      source = chunk.data();
      pending += static_cast<std::size_t>(n);
      if (pending < 3) continue;
    }
    const std::size_t count = std::min(pending / 3, totalPixels - done);
    for (std::size_t i = 0; i < count; ++i, source += 3)
      target[done + i] = MakeColor32(source[2], source[1], source[0]);
    done += count;
    pending -= count * 3;
  }
  return PpmResult::kRead;
}

}  // namespace snaplark
