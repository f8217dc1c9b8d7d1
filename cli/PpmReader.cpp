#include "cli/PpmReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/OpenFile.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::int64_t kMaxSide = 1 << 20;

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

// Reads until count bytes or the end; returns the bytes read, or -1 on error.
ssize_t ReadUpTo(int fd, std::uint8_t* buffer, std::size_t count) {
  // Windows reads at most 2^31 - 1 bytes a call.
  constexpr std::size_t kLargestRead = std::size_t{1} << 30;
  std::size_t done = 0;
  while (done < count) {
    const auto n = ::read(fd, buffer + done, static_cast<unsigned>(std::min(count - done, kLargestRead)));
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

PpmResult PpmFile::Open(const std::string& fileName, std::unique_ptr<PpmFile>& file) {
  const int fd = OpenForReading(fileName);
  if (fd < 0) Fail(fileName, std::strerror(errno));
  std::unique_ptr<PpmFile> opened(new PpmFile(fileName, fd));

  std::vector<std::uint8_t>& chunk = opened->chunk_;
  chunk.resize(kChunkBytes);
  const ssize_t got = ReadUpTo(fd, chunk.data(), chunk.size());
  if (got < 0) Fail(fileName, std::strerror(errno));
  const auto available = static_cast<std::size_t>(got);
  chunk.resize(available);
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
  const std::size_t dataStart = header.pos + 1;

  const auto rowBytes = static_cast<std::size_t>(width) * 3;
  const std::size_t dataBytes = rowBytes * static_cast<std::size_t>(height);
  // Refuse a header that promises more than the file holds before allocating for it.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::uint64_t>(info.st_size) < dataStart + dataBytes)
      Fail(fileName, "the file is truncated");
    opened->regular_ = true;
  }
  opened->width_ = static_cast<std::int32_t>(width);
  opened->height_ = static_cast<std::int32_t>(height);
  opened->chunkPos_ = dataStart;
  file = std::move(opened);
  return PpmResult::kRead;
}

PpmFile::~PpmFile() { ::close(fd_); }

void PpmFile::ReadPixelBytes(std::uint8_t* target, std::size_t count) {
  // Pixels already in the first chunk come first; then straight from the file.
  const std::size_t buffered = std::min(count, chunk_.size() - chunkPos_);
  std::memcpy(target, chunk_.data() + chunkPos_, buffered);
  chunkPos_ += buffered;
  if (chunkPos_ == chunk_.size() && !chunk_.empty()) {
    chunk_.clear();
    chunk_.shrink_to_fit();
    chunkPos_ = 0;
  }
  if (buffered == count) return;
  const ssize_t n = ReadUpTo(fd_, target + buffered, count - buffered);
  if (n < 0) Fail(fileName_, std::strerror(errno));
  if (static_cast<std::size_t>(n) < count - buffered) Fail(fileName_, "the file is truncated");
}

PpmResult ReadBinaryPpm(const std::string& fileName, TBitmap& picture) {
  std::unique_ptr<PpmFile> file;
  if (PpmFile::Open(fileName, file) != PpmResult::kRead) return PpmResult::kNotPpm;
  const std::int32_t width = file->Width();
  const std::int32_t height = file->Height();
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(width, height);

  // Rows in strips through one small buffer.
  const auto rowBytes = static_cast<std::size_t>(width) * 3;
  const std::int32_t stripRows = static_cast<std::int32_t>(std::max<std::size_t>(1, kChunkBytes / rowBytes));
  std::vector<std::uint8_t> strip(rowBytes * static_cast<std::size_t>(std::min(stripRows, height)));
  for (std::int32_t row = 0; row < height; row += stripRows) {
    const std::int32_t rows = std::min(stripRows, height - row);
    file->ReadPixelBytes(strip.data(), rowBytes * static_cast<std::size_t>(rows));
    const std::uint8_t* source = strip.data();
    for (std::int32_t r = 0; r < rows; ++r) {
      TColor32* target = picture.ScanLine(row + r);
      for (std::int32_t x = 0; x < width; ++x, source += 3)
        target[x] = MakeColor32(source[2], source[1], source[0]);
    }
  }
  return PpmResult::kRead;
}

}  // namespace snaplark
