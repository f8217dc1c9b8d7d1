#include "saving/JpegEntropyJoin.h"

#include <algorithm>
#include <cstring>

namespace snaplark {

namespace {

std::uint32_t BigEndian16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

// Decodes canonical Huffman codes: codes of up to 9 bits by one table look-up,
// longer ones by their length's range.
class HuffmanDecoder {
 public:
  explicit HuffmanDecoder(const JpegHuffmanTable& table) {
    std::int32_t code = 0;
    std::int32_t symbol = 0;
    for (int length = 1; length <= 16; ++length) {
      firstCode_[length] = code;
      firstSymbol_[length] = symbol;
      for (int i = 0; i < table.bits[static_cast<std::size_t>(length)]; ++i, ++code, ++symbol) {
        if (symbol >= 256 || code >= (1 << length)) {
          valid_ = false;
          return;
        }
        const std::uint8_t value = table.symbols[static_cast<std::size_t>(symbol)];
        symbols_[symbol] = value;
        if (length <= kFastBits) {
          const auto entry = static_cast<std::uint16_t>((length << 8) | value);
          const int first = code << (kFastBits - length);
          std::fill(fast_ + first, fast_ + first + (1 << (kFastBits - length)), entry);
        }
      }
      lastCode_[length] = code - 1;  // below firstCode_ when the length has no codes
      code <<= 1;
    }
  }
  bool Valid() const { return valid_; }

  // The symbol whose code starts the 16 bits `window`, and its code's length
  // in `length`; -1 when no code does.
  int Decode(std::uint32_t window, int& length) const {
    const std::uint16_t entry = fast_[window >> (16 - kFastBits)];
    if (entry != 0) {
      length = entry >> 8;
      return entry & 0xFF;
    }
    for (length = kFastBits + 1; length <= 16; ++length) {
      const auto code = static_cast<std::int32_t>(window >> (16 - length));
      if (code <= lastCode_[length] && code >= firstCode_[length])
        return symbols_[firstSymbol_[length] + code - firstCode_[length]];
    }
    return -1;
  }

 private:
  static constexpr int kFastBits = 9;
  std::uint16_t fast_[1 << kFastBits] = {};
  std::int32_t firstCode_[17] = {};
  std::int32_t lastCode_[17] = {};
  std::int32_t firstSymbol_[17] = {};
  std::uint8_t symbols_[256] = {};
  bool valid_ = true;
};

// The 16 bits from `position` on.
std::uint32_t Window16(const std::uint8_t* bytes, std::uint64_t position) {
  const std::uint8_t* p = bytes + (position >> 3);
  const std::uint32_t three = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  return (three >> (8 - (position & 7))) & 0xFFFF;
}

// The stuffed bytes of top's data from which its last 256 bytes of bits are
// read: a start that is not a stuffed zero byte.
constexpr std::size_t kTopTailBytes = 512;

// True when the data of `bits` ends at `end`: in its last byte, and only
// ones after it.
bool EndsAt(const EntropyBits& bits, std::uint64_t end) {
  const std::uint64_t total = bits.BitCount();
  if (end > total || end + 8 <= total) return false;
  for (std::uint64_t b = end; b < total; ++b)
    if (!bits.Bit(b)) return false;
  return true;
}

// Walks the marker segments after SOI up to the scan header; calls
// `segment(marker, position, length)` for each and stops when it returns
// false. Returns the scan's first byte, or 0 when the segments end first,
// are not well formed or are not those of a baseline Huffman file.
template <typename Segment>
std::size_t WalkSegments(const std::uint8_t* file, std::size_t size, Segment segment) {
  if (size < 4 || file[0] != 0xFF || file[1] != 0xD8) return 0;
  for (std::size_t pos = 2;;) {
    if (pos + 4 > size || file[pos] != 0xFF) return 0;
    const std::uint8_t marker = file[pos + 1];
    const std::size_t length = BigEndian16(file + pos + 2);
    if (length < 2 || pos + 2 + length > size) return 0;
    if ((marker > 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) || marker < 0xC0 ||
        (marker >= 0xD0 && marker <= 0xD9))
      return 0;  // not a baseline Huffman frame, or not a segment
    if (!segment(marker, pos, length)) return 0;
    if (marker == 0xDA) return pos + 2 + length;
    pos += 2 + length;
  }
}

// The bytes from `at` up to and with the next 0xFF, or to `end`.
std::size_t RunThrough0xFF(const std::uint8_t* at, const std::uint8_t* end) {
  const auto* mark = static_cast<const std::uint8_t*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
  return static_cast<std::size_t>((mark != nullptr ? mark + 1 : end) - at);
}

// Takes the stuffed zero after each 0xFF out of [in, in + size), writing to
// out (which may be in itself); returns the end of what it wrote.
std::uint8_t* Unstuff(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  const std::uint8_t* const end = in + size;
  while (in < end) {
    const std::size_t run = RunThrough0xFF(in, end);
    std::memmove(out, in, run);
    out += run;
    in += run;
    if (in < end && in[-1] == 0xFF && in[0] == 0) ++in;
  }
  return out;
}

// Puts a zero after each 0xFF of [in, in + size), writing to out (room for
// twice size); returns the end of what it wrote.
std::uint8_t* Stuff(const std::uint8_t* in, std::size_t size, std::uint8_t* out) {
  const std::uint8_t* const end = in + size;
  while (in < end) {
    const std::size_t run = RunThrough0xFF(in, end);
    std::memcpy(out, in, run);
    out += run;
    in += run;
    if (in[-1] == 0xFF) *out++ = 0;
  }
  return out;
}

}  // namespace

bool WriteJpegHeight(std::uint8_t* file, std::size_t size, std::uint16_t height) {
  bool written = false;
  WalkSegments(file, size, [&](std::uint8_t marker, std::size_t pos, std::size_t length) {
    if (marker != 0xC0) return true;
    if (length >= 8) {
      file[pos + 5] = static_cast<std::uint8_t>(height >> 8);
      file[pos + 6] = static_cast<std::uint8_t>(height);
      written = true;
    }
    return false;
  });
  return written;
}

std::optional<JpegFileLayout> LocateJpegFile(const std::uint8_t* file, std::size_t size) {
  JpegFileLayout layout;
  bool frame = false;  // a baseline frame header, as WriteJpegHeight needs
  const auto segment = [&](std::uint8_t marker, std::size_t, std::size_t length) {
    if (marker == 0xC0) {
      if (length < 8) return false;
      frame = true;
    }
    return true;
  };
  layout.entropyStart = WalkSegments(file, size, segment);
  if (layout.entropyStart == 0 || !frame || size < layout.entropyStart + 2 ||
      file[size - 2] != 0xFF || file[size - 1] != 0xD9)
    return std::nullopt;
  layout.entropyEnd = size - 2;
  return layout;
}

EntropyBits::EntropyBits(const std::uint8_t* stuffed, std::size_t size) {
  bytes_.resize(size + 8);
  count_ = static_cast<std::size_t>(Unstuff(stuffed, size, bytes_.data()) - bytes_.data());
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(count_), bytes_.end(), std::uint8_t{0});
}

EntropyBits::EntropyBits(JpegBytes file, std::size_t from, std::size_t to) : bytes_(std::move(file)) {
  count_ = static_cast<std::size_t>(Unstuff(bytes_.data() + from, to - from, bytes_.data()) - bytes_.data());
  bytes_.resize(count_);
  bytes_.resize(count_ + 8, 0);
}

std::optional<std::uint64_t> SkipMcuRows(const EntropyBits& bits, std::uint64_t start,
                                         std::int32_t rows, const JpegScanLayout& layout) {
  std::vector<HuffmanDecoder> dc;
  std::vector<HuffmanDecoder> ac;
  for (const JpegHuffmanTable& table : layout.dc) dc.emplace_back(table);
  for (const JpegHuffmanTable& table : layout.ac) ac.emplace_back(table);
  for (const HuffmanDecoder& d : dc)
    if (!d.Valid()) return std::nullopt;
  for (const HuffmanDecoder& d : ac)
    if (!d.Valid()) return std::nullopt;
  for (const std::uint8_t table : layout.blockTables)
    if (table >= dc.size() || table >= ac.size()) return std::nullopt;

  const std::uint8_t* bytes = bits.Bytes();
  const std::uint64_t end = bits.BitCount();
  std::uint64_t position = start;
  const std::int64_t mcus = std::int64_t{rows} * layout.mcusPerRow;
  for (std::int64_t mcu = 0; mcu < mcus; ++mcu) {
    for (const std::uint8_t table : layout.blockTables) {
      int length = 0;
      const int category = dc[table].Decode(Window16(bytes, position), length);
      if (category < 0 || category > 11) return std::nullopt;
      position += static_cast<std::uint64_t>(length + category);
      for (int k = 1; k < 64;) {
        const int runSize = ac[table].Decode(Window16(bytes, position), length);
        if (runSize < 0) return std::nullopt;
        position += static_cast<std::uint64_t>(length);
        const int run = runSize >> 4;
        const int size = runSize & 15;
        if (size == 0) {
          if (run != 15) break;  // end of block
          k += 16;
          continue;
        }
        k += run;
        if (k > 63) return std::nullopt;
        position += static_cast<std::uint64_t>(size);
        ++k;
      }
      if (position > end) return std::nullopt;
    }
  }
  return position;
}

std::optional<std::uint64_t> DataEnd(const EntropyBits& bits, const EntropyBits& tail,
                                     std::uint64_t tailStart, std::uint64_t tailEnd) {
  const std::uint64_t total = bits.BitCount();
  if (tailEnd < tailStart || tailEnd > tail.BitCount() || total < 8) return std::nullopt;
  const std::uint64_t width = std::min<std::uint64_t>(tailEnd - tailStart, 1024);
  std::optional<std::uint64_t> found;
  int matches = 0;
  for (std::uint64_t pad = 0; pad < 8; ++pad) {
    const std::uint64_t end = total - pad;
    if (end < width) continue;
    bool match = EndsAt(bits, end);
    for (std::uint64_t i = 0; i < width && match; ++i)
      match = bits.Bit(end - width + i) == tail.Bit(tailEnd - width + i);
    if (match) {
      found = end;
      ++matches;
    }
  }
  if (matches != 1) return std::nullopt;
  return found;
}

std::optional<JpegBottomPart> PrepareBottomPart(JpegBytes bottom, std::span<const std::uint8_t> last,
                                                const JpegScanLayout& layout) {
  const auto bottomFile = LocateJpegFile(bottom.data(), bottom.size());
  const auto lastFile = LocateJpegFile(last.data(), last.size());
  if (!bottomFile || !lastFile) return std::nullopt;
  JpegBottomPart part{EntropyBits(std::move(bottom), bottomFile->entropyStart, bottomFile->entropyEnd)};
  const EntropyBits lastBits(last.data() + lastFile->entropyStart,
                             lastFile->entropyEnd - lastFile->entropyStart);

  const auto topTailStart = SkipMcuRows(part.bits, 0, 1, layout);
  if (!topTailStart) return std::nullopt;
  const auto joinStart = SkipMcuRows(part.bits, *topTailStart, 1, layout);
  const auto lastRowStart = SkipMcuRows(lastBits, 0, 1, layout);
  if (!joinStart || !lastRowStart) return std::nullopt;
  const auto lastRowEnd = SkipMcuRows(lastBits, *lastRowStart, 1, layout);
  // `last` must be just its two rows: its data ends in its last byte, ones after it.
  if (!lastRowEnd || !EndsAt(lastBits, *lastRowEnd)) return std::nullopt;
  const auto dataEnd = DataEnd(part.bits, lastBits, *lastRowStart, *lastRowEnd);
  if (!dataEnd || *dataEnd <= *joinStart) return std::nullopt;
  part.topTailStart = *topTailStart;
  part.joinStart = *joinStart;
  part.dataEnd = *dataEnd;
  return part;
}

bool JoinJpegParts(std::span<const std::uint8_t> topEnd, std::size_t entropyFrom,
                   const JpegBottomPart& bottom, TStream& stream) {
  const std::size_t end = topEnd.size();
  if (end < entropyFrom + 3 || topEnd[end - 2] != 0xFF || topEnd[end - 1] != 0xD9) return false;
  const std::uint8_t* data = topEnd.data() + entropyFrom;
  const std::size_t size = topEnd.size() - 2 - entropyFrom;
  std::size_t tailFrom = size > kTopTailBytes ? size - kTopTailBytes : 0;
  if (tailFrom > 0 && data[tailFrom - 1] == 0xFF) ++tailFrom;  // skip the stuffed zero
  const EntropyBits tail(data + tailFrom, size - tailFrom);
  const auto topDataEnd = DataEnd(tail, bottom.bits, bottom.topTailStart, bottom.joinStart);
  if (!topDataEnd) return false;

  // Top's last byte of bits (followed by its stuffed zero when it is 0xFF)
  // is written afresh with the bottom's first bits after its own.
  const bool lastIsStuffed = size >= 2 && data[size - 1] == 0 && data[size - 2] == 0xFF;
  const std::size_t lastByteAt = lastIsStuffed ? size - 2 : size - 1;
  const auto topBits = static_cast<unsigned>(*topDataEnd - (tail.BitCount() - 8));  // 1 to 8
  const std::uint8_t topByte = tail.Bytes()[tail.ByteCount() - 1];

  const std::uint64_t joinedBits = topBits + (bottom.dataEnd - bottom.joinStart);
  const auto joinedBytes = static_cast<std::size_t>((joinedBits + 7) / 8);
  // Joined bit m (m >= topBits) is the bottom's bit `from + m`.
  const std::uint64_t from = bottom.joinStart - topBits;
  const std::uint8_t* source = bottom.bits.Bytes() + (from >> 3);
  const auto shift = static_cast<unsigned>(from & 7);
  const auto topMask = static_cast<std::uint8_t>(0xFF00u >> topBits);
  const auto spare = static_cast<unsigned>(joinedBytes * 8 - joinedBits);  // filled with ones

  static constexpr std::uint8_t kEndOfImage[2] = {0xFF, 0xD9};
  stream.WriteBuffer(topEnd.data(), entropyFrom + lastByteAt);

  // The joined bits a block at a time: moved into place, then stuffed.
  constexpr std::size_t kBlock = std::size_t{32} << 10;
  std::vector<std::uint8_t> joined(kBlock);
  std::vector<std::uint8_t> stuffed(2 * kBlock);
  for (std::size_t done = 0; done < joinedBytes;) {
    const std::size_t count = std::min(kBlock, joinedBytes - done);
    const std::uint8_t* in = source + done;
    for (std::size_t i = 0; i < count; ++i)
      joined[i] = static_cast<std::uint8_t>(((unsigned{in[i]} << 8 | in[i + 1]) << shift) >> 8);
    if (done == 0) joined[0] = static_cast<std::uint8_t>((topByte & topMask) | (joined[0] & ~topMask));
    if (done + count == joinedBytes) joined[count - 1] |= static_cast<std::uint8_t>((1u << spare) - 1);
    const std::uint8_t* out = Stuff(joined.data(), count, stuffed.data());
    stream.WriteBuffer(stuffed.data(), static_cast<std::size_t>(out - stuffed.data()));
    done += count;
  }
  stream.WriteBuffer(kEndOfImage, 2);
  return true;
}

}  // namespace snaplark
