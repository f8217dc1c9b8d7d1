/*
 * Answers two questions about an encoded picture from its bytes, without decoding it: what size it
 * states, and whether its pixel data is cut short. Both entry points recognise the format by its
 * leading bytes, then share one BMP layout reader and one JPEG segment walker. Each read at an
 * offset follows a check of the size, which has to stay ahead of it when a field is added.
 */
#include "cli/PictureHeader.h"

#include <cstdlib>
#include <cstring>

namespace snaplark {

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // Each byte is widened before the shift: as a plain int, 0x80 or more shifted by 24 would run
  // into the sign bit.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t LittleEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[1] << 8) | p[0]);
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length) {
  // The length test comes first, so memcmp does not read past a short buffer.
  return size >= length && std::memcmp(data, magic, length) == 0;
}

bool IsPng(const std::uint8_t* data, std::size_t size) {
  return StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8);
}
bool IsBmp(const std::uint8_t* data, std::size_t size) { return StartsWith(data, size, "BM", 2); }
bool IsGif(const std::uint8_t* data, std::size_t size) {
  return StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6);
}
bool IsJpeg(const std::uint8_t* data, std::size_t size) {
  return StartsWith(data, size, "\xFF\xD8\xFF", 3);
}

// The fields of a BMP header that fix its size; nullopt when too short.
struct BmpLayout {
  std::uint64_t pixelOffset, width, height;
  std::uint32_t bitsPerPixel, compression;
};

std::optional<BmpLayout> ReadBmpLayout(const std::uint8_t* data, std::size_t size) {
  // The oldest layout ends with the bit depth at 24 and 25, hence 26 bytes.
  if (size < 26) return std::nullopt;
  const std::uint32_t headerSize = LittleEndian32(data + 14);
  if (headerSize == 12) {  // the oldest header: 16-bit sizes, no compression
    return BmpLayout{LittleEndian32(data + 10), LittleEndian16(data + 18), LittleEndian16(data + 20),
                     LittleEndian16(data + 24), 0};
  }
  // The compression field of the newer headers takes bytes 30 to 33.
  if (size < 34) return std::nullopt;
  const auto width = static_cast<std::int32_t>(LittleEndian32(data + 18));
  const auto height = static_cast<std::int32_t>(LittleEndian32(data + 22));  // < 0: top-down rows
  // llabs works in 64 bits, so even a height of -2147483648, which has no positive 32-bit
  // counterpart, gives the right row count.
  return BmpLayout{LittleEndian32(data + 10), static_cast<std::uint64_t>(std::llabs(width)),
                   static_cast<std::uint64_t>(std::llabs(height)), LittleEndian16(data + 28),
                   LittleEndian32(data + 30)};
}

bool IsStartOfFrame(std::uint8_t marker) {
  // 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC (arithmetic conditioning) lie in the range but
  // carry no frame size.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks a JPEG's segments. Returns the position of the end-of-image marker,
// or nullopt when the data ends first; `frame` gets the first frame header.
std::optional<std::size_t> WalkJpeg(const std::uint8_t* data, std::size_t size,
                                    std::optional<PictureDimensions>* frame) {
  std::size_t pos = 2;  // after the start-of-image marker
  while (pos < size) {
    if (data[pos] != 0xFF) {  // stray bytes before a marker: decoders skip them too
      ++pos;
      continue;
    }
    while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= size) return std::nullopt;
    const std::uint8_t marker = data[pos++];
    // pos is already past the marker code, so two back is its 0xFF.
    if (marker == 0xD9) return pos - 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (pos + 2 > size) return std::nullopt;
    const std::size_t length = BigEndian16(data + pos);
    // The length counts its own two bytes, so anything below 2 is malformed.
    if (length < 2 || pos + length > size) return std::nullopt;
    // Seven bytes cover the length (2), precision (1), height (2) and width (2); height comes
    // before width.
    if (frame != nullptr && !frame->has_value() && IsStartOfFrame(marker) && length >= 7)
      *frame = PictureDimensions{BigEndian16(data + pos + 5), BigEndian16(data + pos + 3)};
    pos += length;
    if (marker != 0xDA) continue;
    // Entropy-coded data: a 0xFF in it is followed by 0x00 (a stuffed byte)
    // or a restart marker; any other marker ends the scan.
    while (pos + 1 < size) {
      // Stops with pos on the 0xFF, so the outer loop reads this marker as usual and files with
      // several scans are walked to the end.
      if (data[pos] == 0xFF && data[pos + 1] != 0x00 && (data[pos + 1] < 0xD0 || data[pos + 1] > 0xD7))
        break;
      ++pos;
    }
    if (pos + 1 >= size) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureDimensions> DimensionsFromHeader(const std::uint8_t* data, std::size_t size) {
  if (IsPng(data, size)) {
    // Signature 8, chunk length 4, type 4, width 4 and height 4 make 24 bytes.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
    return PictureDimensions{BigEndian32(data + 16), BigEndian32(data + 20)};
  }
  if (IsBmp(data, size)) {
    const auto layout = ReadBmpLayout(data, size);
    if (!layout) return std::nullopt;
    return PictureDimensions{layout->width, layout->height};
  }
  if (IsGif(data, size)) {
    if (size < 10) return std::nullopt;
    return PictureDimensions{LittleEndian16(data + 6), LittleEndian16(data + 8)};
  }
  if (IsJpeg(data, size)) {
    std::optional<PictureDimensions> frame;
    (void)WalkJpeg(data, size, &frame);
    // The walk's own result is ignored: a JPEG that is cut off after its frame header still states
    // its size.
    return frame;
  }
  return std::nullopt;
}

bool EndsEarly(const std::uint8_t* data, std::size_t size) {
  if (IsJpeg(data, size)) return !WalkJpeg(data, size, nullptr).has_value();
  if (!IsBmp(data, size)) return false;
  const auto layout = ReadBmpLayout(data, size);
  if (!layout) return true;
  constexpr std::uint32_t kNoCompression = 0, kBitFields = 3, kAlphaBitFields = 6;
  if (layout->compression != kNoCompression && layout->compression != kBitFields &&
      layout->compression != kAlphaBitFields)
    return false;
  if (layout->bitsPerPixel > 64) return false;  // not a BMP we can measure
  if (layout->pixelOffset > size) return true;
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
  // 16 bytes.
  const std::uint64_t rowBytes = (layout->width * layout->bitsPerPixel + 31) / 32 * 4;
  // Dividing avoids a height times rowBytes product that could overflow 64 bits. With 100 bytes
  // left and 16 a row, 6 rows fit, so a height of 7 ends early.
  return rowBytes != 0 && layout->height > (size - layout->pixelOffset) / rowBytes;
}

}  // namespace snaplark
