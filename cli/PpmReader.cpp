#include "cli/PpmReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "imaging/PictureSizeLimit.h"
#include "imaging/Exceptions.h"

namespace snaplark {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;
// The first read: a header is tens of bytes, so a page holds it but for long
// comments, which the whole first chunk is read for.
constexpr std::size_t kHeadBytes = 4096;

struct PpmHeader {
  std::int32_t width = 0, height = 0;
  std::size_t dataStart = 0;
};

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
  throw Exception("Cannot read image " + fileName + ": " + reason);
}

// The header fields after "P6": width, height and maxval, each after
// whitespace and comments, then exactly one whitespace byte.
struct HeaderParser {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos = 2;

  // On true, pos rests on the first byte of a field; false means the data ran out. A comment stops
  // at its line end, which the next pass skips as whitespace.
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

  // A decimal number of any length (leading zeros included); one that does
  // not fit, or ends the data, is a broken header.
  bool Number(std::int64_t& value) {
    if (!SkipSpaceAndComments()) return false;
    value = 0;
    const std::size_t start = pos;
    // Any value up to this can take one more digit: times 10 plus 9 still fits in 64 bits.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    while (pos < size && data[pos] >= '0' && data[pos] <= '9') {
      if (value > kLargest) return false;
      value = value * 10 + (data[pos++] - '0');
    }
    // Needs at least one digit, so a minus sign fails, and a byte after the number, which lets
    // ParseHeader read the separator without a check of its own.
    return pos > start && pos < size;
  }
};

// Checks a P6 header at the start of data; Fail()s for a broken one, a
// picture over the size limit or (when the data is the whole file) too few pixels.
PpmResult ParseHeader(const std::string& fileName, const std::uint8_t* data, std::size_t size,
                      std::uint64_t fileSize, PpmHeader& parsed) {
  if (size < 2 || data[0] != 'P' || data[1] != '6') return PpmResult::kNotPpm;
  HeaderParser header{data, size};
  std::int64_t width = 0, height = 0, maxValue = 0;
  if (!header.Number(width) || !header.Number(height) || !header.Number(maxValue))
    Fail(fileName, "broken PPM header");
  const std::uint8_t separator = data[header.pos];
  if (!(separator == ' ' || separator == '\t' || separator == '\n' || separator == '\r'))
    Fail(fileName, "broken PPM header");
  if (maxValue != 255) return PpmResult::kNotPpm;  // 16-bit or scaled samples: not ours
  if (const auto problem = PictureSizeProblem(static_cast<std::uint64_t>(width),
                                              static_cast<std::uint64_t>(height)))
    Fail(fileName, *problem);
  // Reached only by sizes the limit accepted, since a problem throws above.
  parsed.width = static_cast<std::int32_t>(width);
  parsed.height = static_cast<std::int32_t>(height);
  // pos is on the separator, so pixels start one further. For "P6", "2 2" and "255" on a line
  // each, the separator is byte 10 and the data starts at 11; with 3 * 2 * 2 = 12 pixel bytes the
  // file must hold 23.
  parsed.dataStart = header.pos + 1;
  const std::uint64_t dataBytes = std::uint64_t{3} * static_cast<std::uint64_t>(width) *
                                  static_cast<std::uint64_t>(height);
  // Refuse a header that promises more than the file holds before allocating for it.
  if (fileSize < parsed.dataStart + dataBytes) Fail(fileName, "the file is truncated");
  return PpmResult::kRead;
}

}  // namespace

PpmResult PpmFile::Open(const InputFile& input, std::unique_ptr<PpmFile>& file) {
  if (!input.IsRegularFile()) return PpmResult::kNotPpm;
  const std::uint64_t fileSize = input.FileSize();
  std::unique_ptr<PpmFile> opened(new PpmFile(input));
  std::vector<std::uint8_t>& chunk = opened->chunk_;
  chunk.resize(kHeadBytes);
  chunk.resize(input.ReadAt(0, chunk.data(), chunk.size()));
  PpmHeader header;
  PpmResult parsed;
  try {
    parsed = ParseHeader(input.Name(), chunk.data(), chunk.size(), fileSize, header);
  } catch (const Exception&) {
    // A header that may go on past the first page is judged on the whole chunk.
    if (chunk.size() < kHeadBytes) throw;
    chunk.resize(kChunkBytes);
    chunk.resize(input.ReadAt(0, chunk.data(), chunk.size()));
    parsed = ParseHeader(input.Name(), chunk.data(), chunk.size(), fileSize, header);
  }
  if (parsed != PpmResult::kRead) return PpmResult::kNotPpm;
  opened->width_ = header.width;
  opened->height_ = header.height;
  opened->chunkPos_ = header.dataStart;
  opened->pixelStart_ = header.dataStart;
  opened->offset_ = chunk.size();
  file = std::move(opened);
  return PpmResult::kRead;
}

void PpmFile::ReadPixelBytes(std::uint8_t* target, std::size_t count) {
  // Pixels already in the first chunk come first; then straight from the file.
  const std::size_t buffered = std::min(count, chunk_.size() - chunkPos_);
  if (buffered > 0) std::memcpy(target, chunk_.data() + chunkPos_, buffered);
  chunkPos_ += buffered;
  // Frees the chunk once it is used up. chunkPos_ must go back to 0 with it, or size minus
  // position would wrap round on the next call.
  if (chunkPos_ == chunk_.size() && !chunk_.empty()) {
    chunk_.clear();
    chunk_.shrink_to_fit();
    chunkPos_ = 0;
  }
  if (buffered == count) return;
  const std::size_t n = input_.ReadAt(offset_, target + buffered, count - buffered);
  offset_ += n;
  // The size was checked on opening, but the file may have shrunk since.
  if (n < count - buffered) Fail(input_.Name(), "the file is truncated");
}

void PpmFile::ReadPixelBytesAt(std::uint64_t offset, std::uint8_t* target, std::size_t count) const {
  if (input_.ReadAt(pixelStart_ + offset, target, count) < count)
    Fail(input_.Name(), "the file is truncated");
}

PpmResult ReadBinaryPpm(const std::string& fileName, const std::uint8_t* data, std::size_t size,
                        TBitmap& picture) {
  PpmHeader header;
  // The data is the whole file here, so its size is passed twice; the truncation check then covers
  // every read in the loop below.
  if (ParseHeader(fileName, data, size, size, header) != PpmResult::kRead) return PpmResult::kNotPpm;
  const std::int32_t width = header.width;
  const std::int32_t height = header.height;
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(width, height);
  const std::uint8_t* source = data + header.dataStart;
  for (std::int32_t row = 0; row < height; ++row) {
    TColor32* target = picture.ScanLine(row);
    // The file stores red, green, blue, and MakeColor32 is given the third byte first.
    for (std::int32_t x = 0; x < width; ++x, source += 3)
      target[x] = MakeColor32(source[2], source[1], source[0]);
  }
  return PpmResult::kRead;
}

PpmResult ReadBinaryPpm(const InputFile& input, TBitmap& picture) {
  std::unique_ptr<PpmFile> file;
  if (PpmFile::Open(input, file) != PpmResult::kRead) return PpmResult::kNotPpm;
  const std::int32_t width = file->Width();
  const std::int32_t height = file->Height();
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  picture.Pixels().SetSizeUninitialized(width, height);

  // Rows in strips through one small buffer.
  const auto rowBytes = static_cast<std::size_t>(width) * 3;
  // A width of 1920 makes 5760 bytes a row, so 262144 / 5760 gives strips of 45 rows. A row larger
  // than the chunk would give 0, which the max raises to 1 so the loop advances.
  const std::int32_t stripRows = static_cast<std::int32_t>(std::max<std::size_t>(1, kChunkBytes / rowBytes));
  std::vector<std::uint8_t> strip(rowBytes * static_cast<std::size_t>(std::min(stripRows, height)));
  for (std::int32_t row = 0; row < height; row += stripRows) {
    // The last strip may be shorter: 1000 rows in strips of 45 end with one of 10.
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

PpmResult ReadBinaryPpm(const std::string& fileName, TBitmap& picture) {
  InputFile file(fileName);
  if (file.IsRegularFile()) return ReadBinaryPpm(file, picture);
  // Anything but a regular file is read whole first and decoded from memory.
  const InputBytes bytes = file.ReadAll();
  return ReadBinaryPpm(fileName, bytes.Data(), bytes.Size(), picture);
}

}  // namespace snaplark
