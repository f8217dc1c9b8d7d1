#include "cli/PngQuickDecoder.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/LargeBlock.h"

#if defined(SNAPLARK_HAVE_LIBDEFLATE)
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace snaplark {

#if !defined(SNAPLARK_HAVE_LIBDEFLATE)

bool DecodeRgbPngQuickly(const std::string&, TBitmap&) { return false; }
bool DecodeRgbPngQuickly(const std::uint8_t*, std::size_t, TBitmap&) { return false; }
InPlacePngResult DecodeRgbPngQuicklyInPlace(std::uint8_t*, std::size_t, TBitmap&) {
  return InPlacePngResult::kNotTaken;
}
bool HaveQuickPngDecoder() { return false; }

#else

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// libpng's default limits on either side, and the reader's limit on the picture.
constexpr std::uint32_t kLargestSide = 1000000;
constexpr std::uint64_t kLargestPictureBytes = std::uint64_t{2048} << 20;
constexpr std::uint32_t kLargestChunk = 0x7FFFFFFFu;

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool IsChunk(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// The whole file in memory; false when it cannot be read.
bool ReadWholeFile(const std::string& fileName, LargeArray<std::uint8_t>& bytes) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            static_cast<std::uint64_t>(info.st_size) <= kLargestPictureBytes;
  if (ok) {
    const auto size = static_cast<std::size_t>(info.st_size);
    bytes = LargeArray<std::uint8_t>(size);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ::read(fd, bytes.Data() + done, size - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    ok = done == size;
  }
  ::close(fd);
  return ok;
}

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Checks the chunk layout and gathers the IDAT data into `stream` (which may
// be `file` itself: the data only moves forward); returns the size of the
// zlib stream, 0 when the file is not one this decoder takes.
std::size_t GatherImageData(const std::uint8_t* file, std::size_t size, Header& header,
                            std::uint8_t* stream) {
  if (size < 8 || std::memcmp(file, kSignature, 8) != 0) return 0;
  std::size_t at = 8;
  std::size_t gathered = 0;
  bool seenHeader = false, inImageData = false, imageDataDone = false;
  while (true) {
    if (size - at < 12) return 0;  // no IEND
    const std::uint32_t length = BigEndian32(file + at);
    if (length > kLargestChunk || size - at - 12 < length) return 0;
    const std::uint8_t* type = file + at + 4;
    const std::uint8_t* data = type + 4;
    for (int i = 0; i < 4; ++i) {
      const auto c = static_cast<std::uint8_t>(type[i] | 0x20);
      if (c < 'a' || c > 'z') return 0;
    }
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && libdeflate_crc32(libdeflate_crc32(0, nullptr, 0), type, length + 4) !=
                        BigEndian32(data + length))
      return 0;
    if (!seenHeader) {
      if (!IsChunk(type, "IHDR") || length != 13) return 0;
      const std::uint32_t width = BigEndian32(data);
      const std::uint32_t height = BigEndian32(data + 4);
      // 8-bit RGB, deflate, adaptive filtering, not interlaced.
      if (data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0) return 0;
      if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
          std::uint64_t{width} * height * 4 > kLargestPictureBytes)
        return 0;
      header = {width, height};  // a file this decoder takes
      seenHeader = true;
    } else if (IsChunk(type, "IDAT")) {
      if (imageDataDone) return 0;
      inImageData = true;
      std::memmove(stream + gathered, data, length);  // gathered never passes data
      gathered += length;
    } else {
      if (inImageData) imageDataDone = true;
      if (IsChunk(type, "IEND")) return imageDataDone ? gathered : 0;
      if (IsChunk(type, "IHDR") || IsChunk(type, "tRNS")) return 0;
      if (critical && !(IsChunk(type, "PLTE") && !inImageData && !imageDataDone)) return 0;
    }
    at += 12 + length;
  }
}

// The Paeth filter: each byte predicted from the one to the left (a), above
// (b) and above-left (c) by whichever is nearest to a + b - c, ties to a, then b.
#if defined(__SSE2__)
// The three bytes of a pixel as 16-bit lanes.
__m128i LoadPixel(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, 3);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

void StorePixel(std::uint8_t* p, __m128i v) {
  const auto packed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
  std::memcpy(p, &packed, 3);
}

__m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The same choice for the three bytes of a pixel at once: the chain runs
// pixel to pixel instead of byte to byte.
void UnfilterPaeth(const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* row,
                   std::size_t bytes) {
  const __m128i mask = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();
  __m128i c = _mm_setzero_si128();
  for (std::size_t i = 0; i < bytes; i += 3) {
    const __m128i b = LoadPixel(above + i);
    const __m128i pa = _mm_sub_epi16(b, c);  // p - a
    const __m128i pb = _mm_sub_epi16(a, c);  // p - b
    const __m128i pc = _mm_add_epi16(pa, pb);  // p - c
    const __m128i da = Abs16(pa), db = Abs16(pb), dc = Abs16(pc);
    const __m128i smallest = _mm_min_epi16(_mm_min_epi16(da, db), dc);
    const __m128i useA = _mm_cmpeq_epi16(smallest, da);
    const __m128i useB = _mm_andnot_si128(useA, _mm_cmpeq_epi16(smallest, db));
    const __m128i useC = _mm_andnot_si128(_mm_or_si128(useA, useB), _mm_set1_epi16(-1));
    const __m128i predictor = _mm_or_si128(_mm_or_si128(_mm_and_si128(useA, a), _mm_and_si128(useB, b)),
                                           _mm_and_si128(useC, c));
    a = _mm_and_si128(_mm_add_epi16(LoadPixel(raw + i), predictor), mask);
    StorePixel(row + i, a);
    c = b;
  }
}
#else
void UnfilterPaeth(const std::uint8_t* raw, const std::uint8_t* above, std::uint8_t* row,
                   std::size_t bytes) {
  constexpr std::size_t bpp = 3;
  for (std::size_t i = 0; i < bytes; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
    const int pa = b > c ? b - c : c - b;  // |p - a| with p = a + b - c
    const int pb = a > c ? a - c : c - a;  // |p - b|
    const int pc = (a + b - c - c) < 0 ? c + c - a - b : a + b - c - c;  // |p - c|
    const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    row[i] = static_cast<std::uint8_t>(raw[i] + predictor);
  }
}
#endif

// Undoes the row's filter: raw (3 * width bytes after the filter type) into
// row, given the row above (zeros for the first row). False for an unknown filter.
bool Unfilter(std::uint8_t filter, const std::uint8_t* raw, const std::uint8_t* above,
              std::uint8_t* row, std::size_t bytes) {
  constexpr std::size_t bpp = 3;
  switch (filter) {
    case 0:
      std::memcpy(row, raw, bytes);
      return true;
    case 1:
      for (std::size_t i = 0; i < bpp; ++i) row[i] = raw[i];
      for (std::size_t i = bpp; i < bytes; ++i)
        row[i] = static_cast<std::uint8_t>(raw[i] + row[i - bpp]);
      return true;
    case 2:
      for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<std::uint8_t>(raw[i] + above[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(raw[i] + (above[i] >> 1));
      for (std::size_t i = bpp; i < bytes; ++i)
        row[i] = static_cast<std::uint8_t>(raw[i] + ((row[i - bpp] + above[i]) >> 1));
      return true;
    case 4:
      UnfilterPaeth(raw, above, row, bytes);
      return true;
    default:
      return false;
  }
}

// Decodes the gathered zlib stream of a file whose header has been checked.
bool DecodeStream(const std::uint8_t* stream, std::size_t streamBytes, const Header& header,
                  TBitmap& picture);

}  // namespace

bool HaveQuickPngDecoder() { return true; }

bool DecodeRgbPngQuickly(const std::string& fileName, TBitmap& picture) {
  LargeArray<std::uint8_t> file;
  if (!ReadWholeFile(fileName, file)) return false;
  return DecodeRgbPngQuicklyInPlace(file.Data(), file.Count(), picture) == InPlacePngResult::kDecoded;
}

InPlacePngResult DecodeRgbPngQuicklyInPlace(std::uint8_t* data, std::size_t size, TBitmap& picture) {
  Header header;
  const std::size_t streamBytes = GatherImageData(data, size, header, data);
  // Nothing moves before the header has been taken.
  if (header.width == 0) return InPlacePngResult::kNotTaken;
  return streamBytes != 0 && DecodeStream(data, streamBytes, header, picture)
             ? InPlacePngResult::kDecoded
             : InPlacePngResult::kFailed;
}

bool DecodeRgbPngQuickly(const std::uint8_t* data, std::size_t size, TBitmap& picture) {
  if (size == 0 || size > kLargestPictureBytes) return false;
  // The stream is gathered straight out of the caller's bytes.
  LargeArray<std::uint8_t> stream(size);
  Header header;
  const std::size_t streamBytes = GatherImageData(data, size, header, stream.Data());
  return streamBytes != 0 && DecodeStream(stream.Data(), streamBytes, header, picture);
}

namespace {

bool DecodeStream(const std::uint8_t* stream, std::size_t streamBytes, const Header& header,
                  TBitmap& picture) {
  const std::size_t width = header.width, height = header.height;
  const std::size_t rowBytes = 3 * width;
  const std::size_t rawBytes = height * (rowBytes + 1);
  std::vector<std::uint8_t> rows(2 * rowBytes, 0);  // the row above and the row being made
  picture.Pixels().SetSizeUninitialized(static_cast<std::int32_t>(width),
                                        static_cast<std::int32_t>(height));
  // The filtered rows are inflated into the end of the picture's buffer (they
  // take 3 * width + 1 bytes a row against 4 * width): widening row y writes
  // only below where row y + 1 starts.
  auto* pixels = reinterpret_cast<std::uint8_t*>(picture.Pixels().Bits());
  std::uint8_t* raw = pixels + 4 * width * height - rawBytes;

  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (inflater == nullptr) return false;
  std::size_t usedIn = 0, madeOut = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      inflater, stream, streamBytes, raw, rawBytes, &usedIn, &madeOut);
  libdeflate_free_decompressor(inflater);
  if (result != LIBDEFLATE_SUCCESS || usedIn != streamBytes || madeOut != rawBytes) return false;

  std::uint8_t* above = rows.data();
  std::uint8_t* row = rows.data() + rowBytes;
  for (std::size_t y = 0; y < height; ++y, raw += rowBytes + 1) {
    if (!Unfilter(raw[0], raw + 1, above, row, rowBytes)) return false;
    TColor32* out = picture.Pixels().ScanLine(static_cast<std::int32_t>(y));
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* rgb = row + 3 * x;
      out[x] = MakeColor32(rgb[2], rgb[1], rgb[0]);
    }
    std::swap(above, row);
  }
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  return true;
}

}  // namespace

#endif

}  // namespace snaplark
