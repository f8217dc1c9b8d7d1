#include "cli/PngQuickDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/LargeBlock.h"
#include "imaging/ProcessorFeatures.h"

#if defined(SNAPLARK_HAVE_LIBDEFLATE)
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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
InPlacePngResult DecodeRgbPngFileInPicture(const InputFile&, TBitmap&, RowProgress*) {
  return InPlacePngResult::kNotTaken;
}
bool HaveQuickPngDecoder() { return false; }
bool CanRunPngRowCode(PngRowCode) { return false; }
bool DecodeRgbPngQuickly(const std::uint8_t*, std::size_t, TBitmap&, PngRowCode) { return false; }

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

// One chunk of the file: its type and data, the length and CRC checked.
struct Chunk {
  const std::uint8_t* type;
  const std::uint8_t* data;
  std::uint32_t length;
  bool critical;
};

// The chunk at `at`, with `at` moved past it; false at the end of the bytes
// or for a damaged chunk (a bad length, type or, for a critical chunk, CRC).
bool NextChunk(const std::uint8_t* file, std::size_t size, std::size_t& at, Chunk& chunk) {
  if (size - at < 12) return false;
  const std::uint32_t length = BigEndian32(file + at);
  if (length > kLargestChunk || size - at - 12 < length) return false;
  const std::uint8_t* type = file + at + 4;
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<std::uint8_t>(type[i] | 0x20);
    if (c < 'a' || c > 'z') return false;
  }
  chunk = {type, type + 4, length, (type[0] & 0x20) == 0};
  if (chunk.critical && libdeflate_crc32(libdeflate_crc32(0, nullptr, 0), type, length + 4) !=
                            BigEndian32(chunk.data + length))
    return false;
  at += 12 + length;
  return true;
}

// The signature and the header of a file this decoder takes (8-bit RGB,
// deflate, adaptive filtering, not interlaced, within the size limits); the
// offset past the header, 0 for any other file.
std::size_t ReadHeader(const std::uint8_t* file, std::size_t size, Header& header) {
  if (size < 8 || std::memcmp(file, kSignature, 8) != 0) return 0;
  std::size_t at = 8;
  Chunk chunk{};
  if (!NextChunk(file, size, at, chunk) || !IsChunk(chunk.type, "IHDR") || chunk.length != 13) return 0;
  const std::uint8_t* data = chunk.data;
  const std::uint32_t width = BigEndian32(data);
  const std::uint32_t height = BigEndian32(data + 4);
  if (data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0) return 0;
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
      std::uint64_t{width} * height * 4 > kLargestPictureBytes)
    return 0;
  header = {width, height};
  return at;
}

// Checks the chunk layout after the header (at: ReadHeader's offset) and
// gathers the IDAT data into `stream` (which may be `file` itself: the data
// only moves forward); returns the size of the zlib stream, 0 when the file
// is not one this decoder takes.
std::size_t GatherImageData(const std::uint8_t* file, std::size_t size, std::size_t at,
                            std::uint8_t* stream) {
  std::size_t gathered = 0;
  bool inImageData = false, imageDataDone = false;
  Chunk chunk{};
  while (NextChunk(file, size, at, chunk)) {
    const std::uint8_t* type = chunk.type;
    if (IsChunk(type, "IDAT")) {
      if (imageDataDone) return 0;
      inImageData = true;
      std::memmove(stream + gathered, chunk.data, chunk.length);  // gathered never passes data
      gathered += chunk.length;
    } else {
      if (inImageData) imageDataDone = true;
      if (IsChunk(type, "IEND")) return imageDataDone ? gathered : 0;
      if (IsChunk(type, "IHDR") || IsChunk(type, "tRNS")) return 0;
      if (chunk.critical && !(IsChunk(type, "PLTE") && !inImageData && !imageDataDone)) return 0;
    }
  }
  return 0;  // damaged, or no IEND
}

// Undoing the filters. Each row of the zlib stream is a filter type byte and
// 3 * width bytes of R, G, B; each is unfiltered straight into the picture's
// B, G, R, 0 pixels, the row above being the picture's previous row (zeros for
// the first row). The predictors work byte by byte, channel by channel, so
// they work as well on the pixels once their bytes are put in B, G, R, 0
// order, the top byte staying 0 (0 + 0, the average of 0 and 0, or the Paeth
// choice of three 0s).
//
// A row function makes out[0, width) from raw (the row's first pixel, after
// its filter byte), above and, already made, out[0, x). raw[-1], the filter
// byte, may be read; `readable` counts the bytes from raw to the end of the
// filtered data, which wide loads stay within. The rows are in place: raw row
// y lies (h - y) * (w - 1) bytes past where out row y starts, and each pixel
// (or group of pixels) is read before it is written, so no byte is written
// before it has been read.
using RowFunction = void (*)(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                             std::size_t readable);

// The raw pixel at p as B, G, R, 0.
inline TColor32 RawPixel(const std::uint8_t* p) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // One load of p[-1], R, G, B (p[-1] is never past the data, p[3] may be).
  std::uint32_t v = 0;
  std::memcpy(&v, p - 1, 4);
  return __builtin_bswap32(v) & 0xFFFFFFu;
#else
  return MakeColor32(p[2], p[1], p[0]);
#endif
}

// The four bytes of x and y added, each on its own.
constexpr TColor32 AddBytes(TColor32 x, TColor32 y) {
  return ((x & 0x7F7F7F7Fu) + (y & 0x7F7F7F7Fu)) ^ ((x ^ y) & 0x80808080u);
}

// The four bytes of x and y averaged, rounding down, each on its own.
constexpr TColor32 AverageBytes(TColor32 x, TColor32 y) { return (x & y) + (((x ^ y) >> 1) & 0x7F7F7F7Fu); }

// The Paeth filter: each byte predicted from the one to the left (a), above
// (b) and above-left (c) by whichever is nearest to a + b - c, ties to a, then b.
// Without branches, which the bytes of a photo would mispredict half the time.
constexpr std::uint32_t PaethChannel(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const int ia = static_cast<int>(a), ib = static_cast<int>(b), ic = static_cast<int>(c);
  const int pa = std::abs(ib - ic);           // |p - a| with p = a + b - c
  const int pb = std::abs(ia - ic);           // |p - b|
  const int pc = std::abs(ia + ib - 2 * ic);  // |p - c|
  const std::uint32_t notA = 0u - static_cast<std::uint32_t>((pa > pb) | (pa > pc));
  const std::uint32_t takeC = 0u - static_cast<std::uint32_t>(pb > pc);
  return (a & ~notA) | (((b & ~takeC) | (c & takeC)) & notA);
}

constexpr TColor32 PaethPixel(TColor32 a, TColor32 b, TColor32 c) {
  return MakeColor32(PaethChannel(BlueOf(a), BlueOf(b), BlueOf(c)),
                     PaethChannel(GreenOf(a), GreenOf(b), GreenOf(c)),
                     PaethChannel(RedOf(a), RedOf(b), RedOf(c)));
}

// The portable rows, each from pixel x on (the vector rows finish with them).
void NoneFrom(const std::uint8_t* raw, TColor32* out, std::size_t x, std::size_t width) {
  for (; x < width; ++x) out[x] = RawPixel(raw + 3 * x);
}

void SubFrom(const std::uint8_t* raw, TColor32* out, std::size_t x, std::size_t width) {
  TColor32 left = x > 0 ? out[x - 1] : 0;
  for (; x < width; ++x) out[x] = left = AddBytes(RawPixel(raw + 3 * x), left);
}

void UpFrom(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t x, std::size_t width) {
  for (; x < width; ++x) out[x] = AddBytes(RawPixel(raw + 3 * x), above[x]);
}

void AverageFrom(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t x,
                 std::size_t width) {
  TColor32 left = x > 0 ? out[x - 1] : 0;
  for (; x < width; ++x) out[x] = left = AddBytes(RawPixel(raw + 3 * x), AverageBytes(left, above[x]));
}

void PaethFrom(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t x,
               std::size_t width) {
  TColor32 left = x > 0 ? out[x - 1] : 0, aboveLeft = x > 0 ? above[x - 1] : 0;
  for (; x < width; ++x) {
    const TColor32 up = above[x];
    out[x] = left = AddBytes(RawPixel(raw + 3 * x), PaethPixel(left, up, aboveLeft));
    aboveLeft = up;
  }
}

void NonePortable(const std::uint8_t* raw, const TColor32*, TColor32* out, std::size_t width, std::size_t) {
  NoneFrom(raw, out, 0, width);
}
void SubPortable(const std::uint8_t* raw, const TColor32*, TColor32* out, std::size_t width, std::size_t) {
  SubFrom(raw, out, 0, width);
}
void UpPortable(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                std::size_t) {
  UpFrom(raw, above, out, 0, width);
}
void AveragePortable(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                     std::size_t) {
  AverageFrom(raw, above, out, 0, width);
}
void PaethPortable(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                   std::size_t) {
  PaethFrom(raw, above, out, 0, width);
}

// Two rows of one filter one after the other: the first (raw, above, out)
// as a RowFunction's row, the second (nextRaw, nextOut) with out above it;
// readable counts from nextRaw.
using RowsFunction = void (*)(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                              const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width,
                              std::size_t readable);

// The row functions by filter type (0 None, 1 Sub, 2 Up, 3 Average, 4
// Paeth), and for two Average or two Paeth rows.
struct RowFunctions {
  RowFunction byFilter[5];
  RowsFunction averageRows, paethRows;
};

void AverageRowsPortable(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                         const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width, std::size_t) {
  AverageFrom(raw, above, out, 0, width);
  AverageFrom(nextRaw, out, nextOut, 0, width);
}

void PaethRowsPortable(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                       const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width, std::size_t) {
  PaethFrom(raw, above, out, 0, width);
  PaethFrom(nextRaw, out, nextOut, 0, width);
}

constexpr RowFunctions kPortableRows = {
    {NonePortable, SubPortable, UpPortable, AveragePortable, PaethPortable},
    AverageRowsPortable,
    PaethRowsPortable};

#if defined(__x86_64__) || defined(__i386__)
// SSE4.1 (with SSSE3's byte shuffle) and AVX2, chosen at run time: the build
// itself is for any x86 processor. The SSE4.1 parts are inlined into the AVX2
// functions as well, there in the shorter VEX encoding.
#define SNAPLARK_SSE41 __attribute__((target("sse4.1"), always_inline)) inline
// Code shared by the SSE4.1 and AVX2 functions that calls code of either
// (a template argument): inlined by the calling functions' flatten, since an
// AVX2 function is never inlined into an SSE4.1 one.
#define SNAPLARK_SSE41_SHARED __attribute__((target("sse4.1"))) inline
#if defined(__i386__)
// 32-bit Windows keeps the stack only 4-byte aligned: realign it on the way in.
#define SNAPLARK_ROW_ENTRY(isa) __attribute__((target(isa), force_align_arg_pointer))
#else
#define SNAPLARK_ROW_ENTRY(isa) __attribute__((target(isa)))
#endif

// Four raw pixels (12 of the 16 bytes at p) as B, G, R, 0.
SNAPLARK_SSE41 __m128i RawPixels4(const std::uint8_t* p) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), order);
}

SNAPLARK_SSE41 __m128i Load4(const TColor32* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

SNAPLARK_SSE41 void Store4(TColor32* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Whether four pixels from x on can be read with one 16-byte load.
inline bool FourFit(std::size_t x, std::size_t width, std::size_t readable) {
  return x + 4 <= width && 3 * x + 16 <= readable;
}

// Each returns the first pixel it left for the portable code.
SNAPLARK_SSE41 std::size_t NoneBy4(const std::uint8_t* raw, TColor32* out, std::size_t x, std::size_t width,
                                   std::size_t readable) {
  for (; FourFit(x, width, readable); x += 4) Store4(out + x, RawPixels4(raw + 3 * x));
  return x;
}

SNAPLARK_SSE41 std::size_t UpBy4(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t x,
                                 std::size_t width, std::size_t readable) {
  for (; FourFit(x, width, readable); x += 4)
    Store4(out + x, _mm_add_epi8(RawPixels4(raw + 3 * x), Load4(above + x)));
  return x;
}

// Sub: a running sum along the row, four pixels at a time: the group's own
// running sum (each pixel plus the one before it, plus the two before those)
// plus the last pixel made, in all four places. That last pixel grows by the
// group's whole sum, so the chain from one group to the next is one add.
SNAPLARK_SSE41 std::size_t SubBy4(const std::uint8_t* raw, TColor32* out, std::size_t width,
                                  std::size_t readable) {
  __m128i left = _mm_setzero_si128();  // the last pixel made, in all four places
  std::size_t x = 0;
  for (; FourFit(x, width, readable); x += 4) {
    __m128i sums = RawPixels4(raw + 3 * x);
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 4));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 8));
    Store4(out + x, _mm_add_epi8(sums, left));
    left = _mm_add_epi8(left, _mm_shuffle_epi32(sums, 0xFF));
  }
  return x;
}

// Average: a + raw + floor((left + above) / 2) per byte. On the complements,
// ~floor((l + u) / 2) = pavgb(~l, ~u) (which rounds up), and so
// ~made = pavgb(~left, ~above) - raw: the chain from pixel to pixel is two
// instructions. The complements are turned back once per group.
SNAPLARK_SSE41 std::size_t AverageBy4(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                                      std::size_t width, std::size_t readable) {
  const __m128i ones = _mm_set1_epi32(-1);
  __m128i notLeft = ones;  // ~0 for the first pixel; in the lowest place
  std::size_t x = 0;
  for (; FourFit(x, width, readable); x += 4) {
    const __m128i r = RawPixels4(raw + 3 * x);
    const __m128i notUp = _mm_xor_si128(Load4(above + x), ones);
    const __m128i n0 = _mm_sub_epi8(_mm_avg_epu8(notLeft, notUp), r);
    const __m128i n1 = _mm_sub_epi8(_mm_avg_epu8(n0, _mm_srli_si128(notUp, 4)), _mm_srli_si128(r, 4));
    const __m128i n2 = _mm_sub_epi8(_mm_avg_epu8(n1, _mm_srli_si128(notUp, 8)), _mm_srli_si128(r, 8));
    const __m128i n3 = _mm_sub_epi8(_mm_avg_epu8(n2, _mm_srli_si128(notUp, 12)), _mm_srli_si128(r, 12));
    const __m128i made = _mm_unpacklo_epi64(_mm_unpacklo_epi32(n0, n1), _mm_unpacklo_epi32(n2, n3));
    Store4(out + x, _mm_xor_si128(made, ones));
    notLeft = n3;
  }
  return x;
}

// Two Average rows at once, as two Paeth rows below: in each step the first
// row's pixel in the lowest 32 bits, the second row's, eight pixels behind,
// in the next, whose row above (complemented) is the first row's groups made
// two iterations before. See DecodeStream for why the second row may be
// written while the first row's raw bytes are still being read.
SNAPLARK_SSE41 __m128i AverageFourSteps(__m128i& notLeft, __m128i raw, __m128i notUp, __m128i rawSecond,
                                        __m128i notUpSecond, __m128i& notMadeSecond) {
  const __m128i raw01 = _mm_unpacklo_epi32(raw, rawSecond), raw23 = _mm_unpackhi_epi32(raw, rawSecond);
  const __m128i up01 = _mm_unpacklo_epi32(notUp, notUpSecond), up23 = _mm_unpackhi_epi32(notUp, notUpSecond);
  const __m128i n0 = _mm_sub_epi8(_mm_avg_epu8(notLeft, up01), raw01);
  const __m128i n1 = _mm_sub_epi8(_mm_avg_epu8(n0, _mm_srli_si128(up01, 8)), _mm_srli_si128(raw01, 8));
  const __m128i n2 = _mm_sub_epi8(_mm_avg_epu8(n1, up23), raw23);
  notLeft = _mm_sub_epi8(_mm_avg_epu8(n2, _mm_srli_si128(up23, 8)), _mm_srli_si128(raw23, 8));
  const __m128i steps01 = _mm_unpacklo_epi32(n0, n1);  // first 0, first 1, second 0, second 1
  const __m128i steps23 = _mm_unpacklo_epi32(n2, notLeft);
  notMadeSecond = _mm_unpackhi_epi64(steps01, steps23);
  return _mm_unpacklo_epi64(steps01, steps23);
}

SNAPLARK_SSE41 std::size_t AverageRowsBy4(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                                          const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width,
                                          std::size_t readable) {
  const __m128i ones = _mm_set1_epi32(-1), zero = _mm_setzero_si128();
  __m128i notLeft = ones;  // ~a of both rows, 0 before each row starts
  // The first row's groups made one and two iterations before, complemented
  // (~0 before the row starts): the second row's ~b.
  __m128i notMade1 = ones, notMade2 = ones;
  std::size_t x = 0;
  for (; FourFit(x, width, readable); x += 4) {
    // The second row's group x - 8; until there is one its half is made of
    // a raw 0 under a 0 and stays 0.
    const bool second = x >= 8;
    const __m128i rawSecond = second ? RawPixels4(nextRaw + 3 * (x - 8)) : zero;
    __m128i notMadeSecond;
    const __m128i notMade =
        AverageFourSteps(notLeft, RawPixels4(raw + 3 * x), _mm_xor_si128(Load4(above + x), ones), rawSecond,
                         notMade2, notMadeSecond);
    Store4(out + x, _mm_xor_si128(notMade, ones));
    if (second) Store4(nextOut + x - 8, _mm_xor_si128(notMadeSecond, ones));
    notMade2 = notMade1;
    notMade1 = notMade;
  }
  // The first row's last pixels, then the second row's last two groups.
  AverageFrom(raw, above, out, x, width);
  __m128i notMadeSecond;
  if (x >= 8) {
    AverageFourSteps(notLeft, zero, ones, RawPixels4(nextRaw + 3 * (x - 8)), notMade2, notMadeSecond);
    Store4(nextOut + x - 8, _mm_xor_si128(notMadeSecond, ones));
  }
  if (x >= 4) {
    AverageFourSteps(notLeft, zero, ones, RawPixels4(nextRaw + 3 * (x - 4)), notMade1, notMadeSecond);
    Store4(nextOut + x - 4, _mm_xor_si128(notMadeSecond, ones));
  }
  return x;
}

// Paeth, with each channel in a 16-bit lane. For b and c known, which of a,
// b and c is nearest to a + b - c depends only on where a lies against three
// bounds worked out from b and c alone; with d = b - c:
//   a itself unless a lies strictly between b and 3c - 2b (= c - 2d);
//   else b when a is on b's side of (3c - b) / 2 (half way from c to
//   c - 2d), that point itself included; else c.
// (Checked against the definition for every a, b and c.) So the bounds, and
// b and c with the raw byte already added, are made for several pixels at a
// time off the chain, and the chain from one pixel to the next is an add, two
// compares, two blends and the add of the raw byte to a.
struct PaethBounds {
  // a strictly between b and 3c - 2b: span > a + offset, with a + offset
  // (as unsigned, less 0x8000) counting from the lower bound up.
  __m128i offset, span;
  __m128i half;               // a > half: farSide, else nearSide
  __m128i farSide, nearSide;  // raw + b or raw + c, each in 0..255
};

SNAPLARK_SSE41 PaethBounds MakePaethBounds(__m128i b, __m128i c, __m128i rawPlusB, __m128i rawPlusC) {
  const __m128i d = _mm_sub_epi16(b, c);
  const __m128i bBelowC = _mm_srai_epi16(d, 15);
  const __m128i twoCMinusB = _mm_sub_epi16(c, d);
  const __m128i farBound = _mm_sub_epi16(twoCMinusB, d);  // 3c - 2b
  const __m128i low = _mm_min_epi16(b, farBound), high = _mm_max_epi16(b, farBound);
  // high - low is 3|d|, never 1 or 2: the a strictly between number
  // high - low - 1, or none when d is 0 (the saturation keeps that -0x8000).
  const __m128i span =
      _mm_subs_epi16(_mm_sub_epi16(_mm_sub_epi16(high, low), _mm_set1_epi16(2)), _mm_set1_epi16(0x7FFF));
  // 2a >= 3c - b (b above c) or 2a <= 3c - b (b below c) picks b: with
  // half = floor((3c - b - 1) / 2) or floor((3c - b) / 2), a > half means
  // b in the first case and c in the second.
  const __m128i half = _mm_srai_epi16(
      _mm_add_epi16(_mm_add_epi16(twoCMinusB, c), _mm_xor_si128(bBelowC, _mm_set1_epi32(-1))), 1);
  // offset = 0x7FFF - low, as low ^ 0x7FFF (the same mod 2^16): as a
  // subtraction the compiler would move the constant onto the chain.
  return {_mm_xor_si128(low, _mm_set1_epi16(0x7FFF)), span, half,
          _mm_blendv_epi8(rawPlusB, rawPlusC, bBelowC), _mm_blendv_epi8(rawPlusC, rawPlusB, bBelowC)};
}

// One pixel: left (a) and raw in the same half as the pixel's bounds; the
// pixel made, in that half.
SNAPLARK_SSE41 __m128i PaethStep(__m128i left, const PaethBounds& p, __m128i raw) {
  const __m128i between = _mm_cmpgt_epi16(p.span, _mm_add_epi16(left, p.offset));
  const __m128i bOrC = _mm_blendv_epi8(p.nearSide, p.farSide, _mm_cmpgt_epi16(left, p.half));
  const __m128i rawPlusA = _mm_and_si128(_mm_add_epi16(left, raw), _mm_set1_epi16(0xFF));
  return _mm_blendv_epi8(rawPlusA, bOrC, between);
}

// Two pixels, the bounds and raw bytes of the first in the low half, of the
// second in the high half; left in the low half, and made the second. The
// second pixel's values are moved down off the chain.
SNAPLARK_SSE41 __m128i PaethPair(__m128i& left, const PaethBounds& p, __m128i raw) {
  const __m128i first = PaethStep(left, p, raw);
  const PaethBounds upper = {_mm_unpackhi_epi64(p.offset, p.offset), _mm_unpackhi_epi64(p.span, p.span),
                             _mm_unpackhi_epi64(p.half, p.half), _mm_unpackhi_epi64(p.farSide, p.farSide),
                             _mm_unpackhi_epi64(p.nearSide, p.nearSide)};
  left = PaethStep(first, upper, _mm_unpackhi_epi64(raw, raw));
  return _mm_unpacklo_epi64(first, left);
}

SNAPLARK_SSE41 std::size_t PaethBy4(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                                    std::size_t width, std::size_t readable) {
  const __m128i zero = _mm_setzero_si128();
  __m128i left = zero;      // a, 16 bits a channel
  __m128i upBefore = zero;  // the group before's b; its last pixel is the first c
  std::size_t x = 0;
  for (; FourFit(x, width, readable); x += 4) {
    const __m128i r = RawPixels4(raw + 3 * x);
    const __m128i b = Load4(above + x);
    const __m128i c = _mm_alignr_epi8(b, upBefore, 12);
    upBefore = b;
    const __m128i rawPlusB = _mm_add_epi8(r, b), rawPlusC = _mm_add_epi8(r, c);
    const PaethBounds first = MakePaethBounds(_mm_cvtepu8_epi16(b), _mm_cvtepu8_epi16(c),
                                              _mm_cvtepu8_epi16(rawPlusB), _mm_cvtepu8_epi16(rawPlusC));
    const PaethBounds second =
        MakePaethBounds(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero),
                        _mm_unpackhi_epi8(rawPlusB, zero), _mm_unpackhi_epi8(rawPlusC, zero));
    const __m128i p01 = PaethPair(left, first, _mm_cvtepu8_epi16(r));
    const __m128i p23 = PaethPair(left, second, _mm_unpackhi_epi8(r, zero));
    Store4(out + x, _mm_packus_epi16(p01, p23));
  }
  return x;
}

// Two Paeth rows at once. On one row the chain from pixel to pixel is what
// takes the time; two rows' chains are independent, so each step of the
// chain makes a pixel of the first row (in the low half of each register)
// and one of the second row (in the high half) eight pixels behind, whose row
// above is the first row, made an iteration before and still in registers.

// The first row's four pixels and the second row's, interleaved pixel by
// pixel: steps 0 and 1 in the low 8 bytes and the next 8 bytes of `low`,
// steps 2 and 3 of `high`.
SNAPLARK_SSE41 void Interleave(__m128i first, __m128i second, __m128i& low, __m128i& high) {
  low = _mm_unpacklo_epi32(first, second);
  high = _mm_unpackhi_epi32(first, second);
}

// Steps 0 and 1 (from `low`) or 2 and 3 (from `high`) of the two rows, the
// bounds made for one step at a time (the AVX2 code makes them for two).
struct PaethStepsSse41 {
  SNAPLARK_SSE41 static void TwoSteps(__m128i& left, __m128i b, __m128i c, __m128i raw, __m128i& made0,
                                      __m128i& made1) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i rawPlusB = _mm_add_epi8(raw, b), rawPlusC = _mm_add_epi8(raw, c);
    const PaethBounds step0 = MakePaethBounds(_mm_cvtepu8_epi16(b), _mm_cvtepu8_epi16(c),
                                              _mm_cvtepu8_epi16(rawPlusB), _mm_cvtepu8_epi16(rawPlusC));
    const PaethBounds step1 =
        MakePaethBounds(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero),
                        _mm_unpackhi_epi8(rawPlusB, zero), _mm_unpackhi_epi8(rawPlusC, zero));
    made0 = left = PaethStep(left, step0, _mm_cvtepu8_epi16(raw));
    made1 = left = PaethStep(left, step1, _mm_unpackhi_epi8(raw, zero));
  }
};

// Four steps: four pixels of the first row from their raw bytes and the row
// above (b and c), four of the second row likewise; returns the first row's
// four pixels made, and the second row's in `second`.
template <class Steps>
SNAPLARK_SSE41_SHARED __m128i PaethGroupOfTwoRows(__m128i& left, __m128i rawFirst, __m128i bFirst,
                                                  __m128i cFirst, __m128i rawSecond, __m128i bSecond,
                                                  __m128i cSecond, __m128i& second) {
  __m128i bLow, bHigh, cLow, cHigh, rawLow, rawHigh;
  Interleave(bFirst, bSecond, bLow, bHigh);
  Interleave(cFirst, cSecond, cLow, cHigh);
  Interleave(rawFirst, rawSecond, rawLow, rawHigh);
  __m128i made0, made1, made2, made3;
  Steps::TwoSteps(left, bLow, cLow, rawLow, made0, made1);
  Steps::TwoSteps(left, bHigh, cHigh, rawHigh, made2, made3);
  const __m128i steps01 = _mm_packus_epi16(made0, made1);  // first 0, second 0, first 1, second 1
  const __m128i steps23 = _mm_packus_epi16(made2, made3);
  second = _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(steps01), _mm_castsi128_ps(steps23), _MM_SHUFFLE(3, 1, 3, 1)));
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(steps01), _mm_castsi128_ps(steps23), _MM_SHUFFLE(2, 0, 2, 0)));
}

// Both rows but the second's last pixels; returns the first of those. The
// second row is two groups behind, so that the first row's pixels it takes
// as its row above were made an iteration before (not at the end of the
// last one: the chain through both rows would then run through making the
// bounds).
template <class Steps>
SNAPLARK_SSE41_SHARED std::size_t PaethRowsBy4(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                                               const std::uint8_t* nextRaw, TColor32* nextOut,
                                               std::size_t width, std::size_t readable) {
  const __m128i zero = _mm_setzero_si128();
  __m128i left = zero;      // a for both rows, 16 bits a channel
  __m128i upBefore = zero;  // the first row's b of the group before
  // The first row's groups made one, two and three iterations before (zeros
  // before the row starts), the second row's b and c.
  __m128i made1 = zero, made2 = zero, made3 = zero;
  std::size_t x = 0;
  for (; FourFit(x, width, readable); x += 4) {
    const __m128i b = Load4(above + x);
    const __m128i c = _mm_alignr_epi8(b, upBefore, 12);
    upBefore = b;
    // The second row's group x - 8; until there is one its half is made of
    // zeros, and stays 0 (b = c = 0 takes a, which is 0, plus a raw 0).
    const bool second = x >= 8;
    const __m128i rawSecond = second ? RawPixels4(nextRaw + 3 * (x - 8)) : zero;
    __m128i madeSecond;
    const __m128i madeFirst = PaethGroupOfTwoRows<Steps>(
        left, RawPixels4(raw + 3 * x), b, c, rawSecond, made2, _mm_alignr_epi8(made2, made3, 12), madeSecond);
    Store4(out + x, madeFirst);
    if (second) Store4(nextOut + x - 8, madeSecond);
    made3 = made2;
    made2 = made1;
    made1 = madeFirst;
  }
  // The first row's last pixels, then the second row's last two groups
  // beside nothing of the first (the first row's bytes are all read by then).
  PaethFrom(raw, above, out, x, width);
  __m128i madeSecond;
  if (x >= 8) {
    PaethGroupOfTwoRows<Steps>(left, zero, zero, zero, RawPixels4(nextRaw + 3 * (x - 8)), made2,
                               _mm_alignr_epi8(made2, made3, 12), madeSecond);
    Store4(nextOut + x - 8, madeSecond);
  }
  made3 = made2;
  made2 = made1;
  if (x >= 4) {
    PaethGroupOfTwoRows<Steps>(left, zero, zero, zero, RawPixels4(nextRaw + 3 * (x - 4)), made2,
                               _mm_alignr_epi8(made2, made3, 12), madeSecond);
    Store4(nextOut + x - 4, madeSecond);
  }
  return x;
}

SNAPLARK_ROW_ENTRY("sse4.1")
void NoneSse41(const std::uint8_t* raw, const TColor32*, TColor32* out, std::size_t width,
               std::size_t readable) {
  NoneFrom(raw, out, NoneBy4(raw, out, 0, width, readable), width);
}
SNAPLARK_ROW_ENTRY("sse4.1")
void SubSse41(const std::uint8_t* raw, const TColor32*, TColor32* out, std::size_t width,
              std::size_t readable) {
  SubFrom(raw, out, SubBy4(raw, out, width, readable), width);
}
SNAPLARK_ROW_ENTRY("sse4.1")
void UpSse41(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
             std::size_t readable) {
  UpFrom(raw, above, out, UpBy4(raw, above, out, 0, width, readable), width);
}
SNAPLARK_ROW_ENTRY("sse4.1")
void AverageSse41(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                  std::size_t readable) {
  AverageFrom(raw, above, out, AverageBy4(raw, above, out, width, readable), width);
}
SNAPLARK_ROW_ENTRY("sse4.1")
void PaethSse41(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                std::size_t readable) {
  PaethFrom(raw, above, out, PaethBy4(raw, above, out, width, readable), width);
}

SNAPLARK_ROW_ENTRY("sse4.1")
__attribute__((flatten)) void PaethRowsSse41(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                                             const std::uint8_t* nextRaw, TColor32* nextOut,
                                             std::size_t width, std::size_t readable) {
  const std::size_t x = PaethRowsBy4<PaethStepsSse41>(raw, above, out, nextRaw, nextOut, width, readable);
  PaethFrom(nextRaw, out, nextOut, x, width);
}

SNAPLARK_ROW_ENTRY("sse4.1")
void AverageRowsSse41(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                      const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width,
                      std::size_t readable) {
  AverageFrom(nextRaw, out, nextOut, AverageRowsBy4(raw, above, out, nextRaw, nextOut, width, readable),
              width);
}

constexpr RowFunctions kSse41Rows = {
    {NoneSse41, SubSse41, UpSse41, AverageSse41, PaethSse41}, AverageRowsSse41, PaethRowsSse41};

// AVX2: None and Up eight pixels at a time (each 128-bit half shuffled on its
// own, from 16-byte loads 12 bytes apart); the chained filters as SSE4.1.
#define SNAPLARK_AVX2 __attribute__((target("avx2"), always_inline)) inline
#define SNAPLARK_AVX2_SHARED __attribute__((target("avx2"))) inline

SNAPLARK_AVX2 __m256i RawPixels8(const std::uint8_t* p) {
  const __m256i order = _mm256_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128, 2, 1,
                                         0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
  return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), order);
}

inline bool EightFit(std::size_t x, std::size_t width, std::size_t readable) {
  return x + 8 <= width && 3 * x + 28 <= readable;
}

SNAPLARK_ROW_ENTRY("avx2")
void NoneAvx2(const std::uint8_t* raw, const TColor32*, TColor32* out, std::size_t width,
              std::size_t readable) {
  std::size_t x = 0;
  for (; EightFit(x, width, readable); x += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), RawPixels8(raw + 3 * x));
  NoneFrom(raw, out, NoneBy4(raw, out, x, width, readable), width);
}
SNAPLARK_ROW_ENTRY("avx2")
void UpAvx2(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
            std::size_t readable) {
  std::size_t x = 0;
  for (; EightFit(x, width, readable); x += 8) {
    const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_add_epi8(RawPixels8(raw + 3 * x), up));
  }
  UpFrom(raw, above, out, UpBy4(raw, above, out, x, width, readable), width);
}
SNAPLARK_ROW_ENTRY("avx2")
void SubAvx2(const std::uint8_t* raw, const TColor32*, TColor32* out, std::size_t width,
             std::size_t readable) {
  SubFrom(raw, out, SubBy4(raw, out, width, readable), width);
}
SNAPLARK_ROW_ENTRY("avx2")
void AverageAvx2(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
                 std::size_t readable) {
  AverageFrom(raw, above, out, AverageBy4(raw, above, out, width, readable), width);
}
// The Paeth bounds of two pixels' (or steps') worth of channels, the first's
// in the low 128 bits.
SNAPLARK_AVX2 void MakePaethBounds(__m256i b, __m256i c, __m256i rawPlusB, __m256i rawPlusC,
                                   PaethBounds& first, PaethBounds& second) {
  const __m256i d = _mm256_sub_epi16(b, c);
  const __m256i bBelowC = _mm256_srai_epi16(d, 15);
  const __m256i twoCMinusB = _mm256_sub_epi16(c, d);
  const __m256i farBound = _mm256_sub_epi16(twoCMinusB, d);
  const __m256i low = _mm256_min_epi16(b, farBound), high = _mm256_max_epi16(b, farBound);
  const __m256i span = _mm256_subs_epi16(_mm256_sub_epi16(_mm256_sub_epi16(high, low), _mm256_set1_epi16(2)),
                                         _mm256_set1_epi16(0x7FFF));
  const __m256i half = _mm256_srai_epi16(
      _mm256_add_epi16(_mm256_add_epi16(twoCMinusB, c), _mm256_xor_si256(bBelowC, _mm256_set1_epi32(-1))), 1);
  const __m256i offset = _mm256_xor_si256(low, _mm256_set1_epi16(0x7FFF));
  const __m256i farSide = _mm256_blendv_epi8(rawPlusB, rawPlusC, bBelowC);
  const __m256i nearSide = _mm256_blendv_epi8(rawPlusC, rawPlusB, bBelowC);
  first = {_mm256_castsi256_si128(offset), _mm256_castsi256_si128(span), _mm256_castsi256_si128(half),
           _mm256_castsi256_si128(farSide), _mm256_castsi256_si128(nearSide)};
  second = {_mm256_extracti128_si256(offset, 1), _mm256_extracti128_si256(span, 1),
            _mm256_extracti128_si256(half, 1), _mm256_extracti128_si256(farSide, 1),
            _mm256_extracti128_si256(nearSide, 1)};
}

SNAPLARK_ROW_ENTRY("avx2")
void PaethAvx2(const std::uint8_t* raw, const TColor32* above, TColor32* out, std::size_t width,
               std::size_t readable) {
  __m128i left = _mm_setzero_si128();
  __m128i upBefore = _mm_setzero_si128();
  std::size_t x = 0;
  for (; FourFit(x, width, readable); x += 4) {
    const __m128i b = Load4(above + x);
    const __m128i c = _mm_alignr_epi8(b, upBefore, 12);
    upBefore = b;
    const __m128i r = RawPixels4(raw + 3 * x);
    PaethBounds first, second;
    MakePaethBounds(_mm256_cvtepu8_epi16(b), _mm256_cvtepu8_epi16(c),
                    _mm256_cvtepu8_epi16(_mm_add_epi8(r, b)), _mm256_cvtepu8_epi16(_mm_add_epi8(r, c)), first,
                    second);
    const __m256i raw16 = _mm256_cvtepu8_epi16(r);
    const __m128i p01 = PaethPair(left, first, _mm256_castsi256_si128(raw16));
    const __m128i p23 = PaethPair(left, second, _mm256_extracti128_si256(raw16, 1));
    Store4(out + x, _mm_packus_epi16(p01, p23));
  }
  PaethFrom(raw, above, out, x, width);
}

// The two rows' steps with the bounds of two steps made at once.
struct PaethStepsAvx2 {
  SNAPLARK_AVX2_SHARED static void TwoSteps(__m128i& left, __m128i b, __m128i c, __m128i raw, __m128i& made0,
                                            __m128i& made1) {
    PaethBounds step0, step1;
    MakePaethBounds(_mm256_cvtepu8_epi16(b), _mm256_cvtepu8_epi16(c),
                    _mm256_cvtepu8_epi16(_mm_add_epi8(raw, b)), _mm256_cvtepu8_epi16(_mm_add_epi8(raw, c)),
                    step0, step1);
    const __m256i raw16 = _mm256_cvtepu8_epi16(raw);
    made0 = left = PaethStep(left, step0, _mm256_castsi256_si128(raw16));
    made1 = left = PaethStep(left, step1, _mm256_extracti128_si256(raw16, 1));
  }
};

SNAPLARK_ROW_ENTRY("avx2")
__attribute__((flatten)) void PaethRowsAvx2(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                                            const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width,
                                            std::size_t readable) {
  const std::size_t x = PaethRowsBy4<PaethStepsAvx2>(raw, above, out, nextRaw, nextOut, width, readable);
  PaethFrom(nextRaw, out, nextOut, x, width);
}

SNAPLARK_ROW_ENTRY("avx2")
void AverageRowsAvx2(const std::uint8_t* raw, const TColor32* above, TColor32* out,
                     const std::uint8_t* nextRaw, TColor32* nextOut, std::size_t width,
                     std::size_t readable) {
  AverageFrom(nextRaw, out, nextOut, AverageRowsBy4(raw, above, out, nextRaw, nextOut, width, readable),
              width);
}

constexpr RowFunctions kAvx2Rows = {
    {NoneAvx2, SubAvx2, UpAvx2, AverageAvx2, PaethAvx2}, AverageRowsAvx2, PaethRowsAvx2};
#endif

bool Runs(PngRowCode code) {
  switch (code) {
    case PngRowCode::kBest:
    case PngRowCode::kPortable:
      return true;
#if defined(__x86_64__) || defined(__i386__)
    case PngRowCode::kSse41:
      return ProcessorHas(ProcessorFeature::kSse41);
    case PngRowCode::kAvx2:
      return ProcessorHas(ProcessorFeature::kAvx2);
#else
    default:
      return false;
#endif
  }
  return false;
}

// The row functions for `code`, which Runs.
const RowFunctions& RowsFor(PngRowCode code) {
  switch (code) {
#if defined(__x86_64__) || defined(__i386__)
    case PngRowCode::kSse41:
      return kSse41Rows;
    case PngRowCode::kAvx2:
      return kAvx2Rows;
    case PngRowCode::kBest: {
      static const RowFunctions& best = Runs(PngRowCode::kAvx2)    ? kAvx2Rows
                                        : Runs(PngRowCode::kSse41) ? kSse41Rows
                                                                   : kPortableRows;
      return best;
    }
#endif
    default:
      return kPortableRows;
  }
}

// Decodes the gathered zlib stream of a file whose header has been checked.
// `progress`, when given, hears of the picture and of its rows as they are made.
bool DecodeStream(const std::uint8_t* stream, std::size_t streamBytes, const Header& header,
                  const RowFunctions& rows, TBitmap& picture, RowProgress* progress = nullptr);

bool DecodeBytes(const std::uint8_t* data, std::size_t size, TBitmap& picture, const RowFunctions& rows) {
  if (size == 0 || size > kLargestPictureBytes) return false;
  Header header;
  const std::size_t afterHeader = ReadHeader(data, size, header);
  if (afterHeader == 0) return false;  // not ours: nothing allocated for it
  // The stream is gathered straight out of the caller's bytes.
  LargeArray<std::uint8_t> stream(size);
  const std::size_t streamBytes = GatherImageData(data, size, afterHeader, stream.Data());
  return streamBytes != 0 && DecodeStream(stream.Data(), streamBytes, header, rows, picture);
}

// Gathers the image data of a file's bytes (header read: afterHeader) in
// place, over the bytes themselves, and decodes it.
InPlacePngResult DecodeGatheredInPlace(std::uint8_t* data, std::size_t size, std::size_t afterHeader,
                                       const Header& header, TBitmap& picture, RowProgress* progress) {
  const std::size_t streamBytes = GatherImageData(data, size, afterHeader, data);
  return streamBytes != 0 &&
                 DecodeStream(data, streamBytes, header, RowsFor(PngRowCode::kBest), picture, progress)
             ? InPlacePngResult::kDecoded
             : InPlacePngResult::kFailed;
}

}  // namespace

bool HaveQuickPngDecoder() { return true; }

bool CanRunPngRowCode(PngRowCode code) { return Runs(code); }

bool DecodeRgbPngQuickly(const std::string& fileName, TBitmap& picture) {
  LargeArray<std::uint8_t> file;
  if (!ReadWholeFile(fileName, file)) return false;
  return DecodeRgbPngQuicklyInPlace(file.Data(), file.Count(), picture) == InPlacePngResult::kDecoded;
}

InPlacePngResult DecodeRgbPngQuicklyInPlace(std::uint8_t* data, std::size_t size, TBitmap& picture) {
  Header header;
  const std::size_t afterHeader = ReadHeader(data, size, header);
  if (afterHeader == 0) return InPlacePngResult::kNotTaken;  // nothing has moved
  return DecodeGatheredInPlace(data, size, afterHeader, header, picture, nullptr);
}

InPlacePngResult DecodeRgbPngFileInPicture(const InputFile& input, TBitmap& picture, RowProgress* progress) {
  const std::uint64_t fileSize = input.FileSize();
  // The signature and the header chunk, 33 bytes.
  std::uint8_t start[64];
  const std::size_t startBytes = input.ReadAt(0, start, sizeof start);
  Header header;
  const std::size_t afterHeader = ReadHeader(start, startBytes, header);
  if (afterHeader == 0) return InPlacePngResult::kNotTaken;
  // The filtered rows fill the buffer's end, leaving height * (width - 1)
  // bytes before them for the file.
  const std::uint64_t room = std::uint64_t{header.height} * (header.width - 1);
  if (fileSize > room) return InPlacePngResult::kNotTaken;
  picture.Pixels().SetSizeUninitialized(static_cast<std::int32_t>(header.width),
                                        static_cast<std::int32_t>(header.height));
  auto* bytes = reinterpret_cast<std::uint8_t*>(picture.Pixels().Bits());
  const auto size = static_cast<std::size_t>(fileSize);
  // One byte more notices a file that grew since its size was read (it lands
  // where the filtered rows will go), and the header read first notices one
  // that changed.
  if (input.ReadAt(0, bytes, size + 1) != size || std::memcmp(bytes, start, afterHeader) != 0)
    return InPlacePngResult::kFailed;
  return DecodeGatheredInPlace(bytes, size, afterHeader, header, picture, progress);
}

bool DecodeRgbPngQuickly(const std::uint8_t* data, std::size_t size, TBitmap& picture) {
  return DecodeBytes(data, size, picture, RowsFor(PngRowCode::kBest));
}

bool DecodeRgbPngQuickly(const std::uint8_t* data, std::size_t size, TBitmap& picture, PngRowCode code) {
  return Runs(code) && DecodeBytes(data, size, picture, RowsFor(code));
}

namespace {

// Two rows are undone together only this many rows or more from the bottom
// (see below).
constexpr std::size_t kRowPairLeft = 5;

bool DecodeStream(const std::uint8_t* stream, std::size_t streamBytes, const Header& header,
                  const RowFunctions& rows, TBitmap& picture, RowProgress* progress) {
  const std::size_t width = header.width, height = header.height;
  const std::size_t rowBytes = 3 * width;
  const std::size_t rawBytes = height * (rowBytes + 1);
  picture.Pixels().SetSizeUninitialized(static_cast<std::int32_t>(width),
                                        static_cast<std::int32_t>(height));
  if (progress != nullptr) progress->Started(picture.Pixels());
  // The filtered rows are inflated into the end of the picture's buffer (they
  // take 3 * width + 1 bytes a row against 4 * width), so raw row y starts
  // (height - y) * (width - 1) bytes past output row y: making a pixel of
  // row y overwrites only bytes of that row's pixels already read, and row y
  // + 1, filter byte included, starts at or past the end of output row y.
  auto* pixels = reinterpret_cast<std::uint8_t*>(picture.Pixels().Bits());
  const std::uint8_t* const rawEnd = pixels + 4 * width * height;
  std::uint8_t* raw = pixels + 4 * width * height - rawBytes;

  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (inflater == nullptr) return false;
  std::size_t usedIn = 0, madeOut = 0;
  const libdeflate_result result = libdeflate_zlib_decompress_ex(
      inflater, stream, streamBytes, raw, rawBytes, &usedIn, &madeOut);
  libdeflate_free_decompressor(inflater);
  if (result != LIBDEFLATE_SUCCESS || usedIn != streamBytes || madeOut != rawBytes) return false;

  const std::vector<TColor32> zeros(width, 0);  // the row above the first
  const TColor32* above = zeros.data();
  constexpr std::size_t kRowsPerReport = 16;
  std::size_t reported = 0;
  for (std::size_t y = 0; y < height; ++y, raw += rowBytes + 1) {
    if (progress != nullptr && y >= reported + kRowsPerReport) {
      progress->RowsFinal(static_cast<std::int32_t>(y));  // rows above y are made
      reported = y;
    }
    const std::uint8_t filter = raw[0];
    if (filter > 4) return false;
    TColor32* out = picture.Pixels().ScanLine(static_cast<std::int32_t>(y));
    std::uint8_t* nextRaw = raw + rowBytes + 1;
    if ((filter == 3 || filter == 4) && y + kRowPairLeft <= height && nextRaw[0] == filter) {
      // Two Average or two Paeth rows at once, the second eight pixels
      // behind the first: its pixels to x - 5 are written while the first
      // row's raw bytes from pixel x + 4 on are still to be read (x <= w - 4;
      // the second row's last eight pixels come after the first row is
      // done). Row y + 1's pixels start 4 * w bytes past row y's and raw row
      // y (h - y) * (w - 1) bytes past row y's pixels, so that takes
      // 4 * w + 4 * (x - 4) <= (h - y) * (w - 1) + 1 + 3 * (x + 4), which
      // for every x <= w - 4 holds when h - y >= 5 (the tests fail at 4).
      TColor32* nextOut = out + width;
      (filter == 3 ? rows.averageRows : rows.paethRows)(raw + 1, above, out, nextRaw + 1, nextOut, width,
                                                        static_cast<std::size_t>(rawEnd - (nextRaw + 1)));
      above = nextOut;
      ++y;
      raw = nextRaw;
      continue;
    }
    rows.byFilter[filter](raw + 1, above, out, width, static_cast<std::size_t>(rawEnd - (raw + 1)));
    above = out;
  }
  picture.SetPixelFormat(TPixelFormat::pfDevice);
  if (progress != nullptr) progress->RowsFinal(static_cast<std::int32_t>(height));
  return true;
}

}  // namespace

#endif

}  // namespace snaplark
