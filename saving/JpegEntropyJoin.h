#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/LargeBlock.h"
#include "imaging/Stream.h"

namespace snaplark {

// Joining two baseline JPEG files, compressed apart from the top and the
// bottom of one picture, into the very file one compression of the whole
// picture gives. With the library's fixed Huffman tables and no restart
// markers, a scan is the Huffman codes of its MCUs one after another, with
// each block's DC coefficient coded as the difference from the block before
// of its component. A part that starts two MCU rows above the split therefore
// codes every MCU from its third row on exactly as the whole would: its first
// row sets the DC predictors, and its second row is the top part's last row
// again, which shows where the top part's bits end. The bits that follow are
// moved to the top part's last bit, and byte stuffing is done afresh.

// A Huffman table as a JPEG file lists it: bits[n] codes of length n
// (1 to 16), then the symbols in the order of their codes.
struct JpegHuffmanTable {
  std::array<std::uint8_t, 17> bits{};
  std::array<std::uint8_t, 256> symbols{};
};

// The MCUs of one interleaved baseline scan.
struct JpegScanLayout {
  std::int32_t mcusPerRow = 0;
  std::int32_t rowHeight = 0;                // picture rows per MCU row
  std::vector<std::uint8_t> blockTables;     // per block of an MCU: its index in dc and ac
  std::vector<JpegHuffmanTable> dc;
  std::vector<JpegHuffmanTable> ac;
};

// Where the pieces of a file that libjpeg wrote are.
struct JpegFileLayout {
  std::size_t entropyStart = 0;  // past the scan header
  std::size_t entropyEnd = 0;    // the end-of-image marker
};
// Finds them in a file of SOI, marker segments, one scan and EOI; nullopt
// for anything else.
std::optional<JpegFileLayout> LocateJpegFile(const std::uint8_t* file, std::size_t size);
// Writes `height` into the baseline frame header among the first `size`
// bytes of a file; false when they hold none.
bool WriteJpegHeight(std::uint8_t* file, std::size_t size, std::uint16_t height);

using JpegBytes = std::vector<std::uint8_t, LargeBlockAllocator<std::uint8_t>>;

// Entropy-coded bytes with the stuffed zero bytes taken out, read a bit at a
// time from the most significant bit. Eight zero bytes follow the data, so
// reads a little past the end stay inside.
class EntropyBits {
 public:
  EntropyBits(const std::uint8_t* stuffed, std::size_t size);
  // The bytes [from, to) of `file`, unstuffed where they are.
  EntropyBits(JpegBytes file, std::size_t from, std::size_t to);
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  std::size_t ByteCount() const { return count_; }
  std::uint64_t BitCount() const { return std::uint64_t{count_} * 8; }
  bool Bit(std::uint64_t position) const {
    return (bytes_[static_cast<std::size_t>(position >> 3)] >> (7 - (position & 7))) & 1;
  }

 private:
  JpegBytes bytes_;
  std::size_t count_ = 0;
};

// Reads `rows` MCU rows of Huffman codes from `start` and returns the bit
// just past them; nullopt when a code is not in the tables or the bits run out.
std::optional<std::uint64_t> SkipMcuRows(const EntropyBits& bits, std::uint64_t start,
                                         std::int32_t rows, const JpegScanLayout& layout);

// A scan's bits end on its last code, then ones up to a byte boundary. Given
// the bits its last codes must be (`tail`, bits [tailStart, tailEnd) of
// another scan), returns where the data of `bits` ends: the one place where
// they match, or nullopt when none or more than one does.
std::optional<std::uint64_t> DataEnd(const EntropyBits& bits, const EntropyBits& tail,
                                     std::uint64_t tailStart, std::uint64_t tailEnd);

// The bottom part of a picture, made ready to follow the top part: it starts
// two MCU rows above the top part's end and runs to the picture's bottom.
struct JpegBottomPart {
  EntropyBits bits;                  // its scan
  std::uint64_t topTailStart = 0;    // [topTailStart, joinStart): the top part's last MCU row
  std::uint64_t joinStart = 0;       // [joinStart, dataEnd): what follows the top part's bits
  std::uint64_t dataEnd = 0;
};
// Prepares `bottom` (a whole file, at least three MCU rows) with `last`, the
// picture's last two MCU rows compressed on their own, whose codes show
// where bottom's data ends. nullopt when the files are not as expected.
std::optional<JpegBottomPart> PrepareBottomPart(JpegBytes bottom, std::span<const std::uint8_t> last,
                                                const JpegScanLayout& layout);

// The end of the top part's file, `topEnd` (its entropy-coded data from
// `entropyFrom` on, at least 512 bytes of it or all, then the end-of-image
// marker), is written up to its last bits, then the bottom part's bits
// follow, and the end-of-image marker. Returns false, having written
// nothing, when the parts do not join.
bool JoinJpegParts(std::span<const std::uint8_t> topEnd, std::size_t entropyFrom,
                   const JpegBottomPart& bottom, TStream& stream);

}  // namespace snaplark
