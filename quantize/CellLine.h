#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <smmintrin.h>
#define SNAPLARK_HAS_SSE41_LINES 1
#endif

// The entry point of code built for SSE4.1 from a default build. 32-bit
// Windows keeps the stack only 4-byte aligned, so there it is realigned on
// the way in.
#if defined(__i386__)
#define SNAPLARK_SSE41_ENTRY __attribute__((target("sse4.1"), flatten, force_align_arg_pointer))
#else
#define SNAPLARK_SSE41_ENTRY __attribute__((target("sse4.1"), flatten))
#endif

namespace snaplark {

// Up to 16 palette entries, any of which may be nearest to some colour of one
// cell of the colour cube, in one cache line: their blue, green and red bytes
// and their ordinals, each in index order. A shorter list repeats its last
// entry, which changes no nearest.
struct alignas(64) CellLine {
  static constexpr std::size_t kCandidates = 16;
  std::uint8_t blue[kCandidates];
  std::uint8_t green[kCandidates];
  std::uint8_t red[kCandidates];
  std::uint8_t ordinal[kCandidates];
};

// The position of the candidate nearest to the colour (squared distance; the
// lowest position wins a tie), in plain C++.
inline std::size_t NearestInLine(const CellLine& line, std::int32_t blue, std::int32_t green,
                                 std::int32_t red) {
  // (distance << 4 | position) compares as the pair (distance, position).
  std::int32_t best = 0x7FFFFFFF;
  for (std::size_t i = 0; i < CellLine::kCandidates; ++i) {
    const std::int32_t b = line.blue[i] - blue, g = line.green[i] - green, r = line.red[i] - red;
    const std::int32_t key = (b * b + g * g + r * r) << 4 | static_cast<std::int32_t>(i);
    if (key < best) best = key;
  }
  return static_cast<std::size_t>(best & 0xF);
}

#if defined(SNAPLARK_HAS_SSE41_LINES)
namespace line_sse41 {

// Eight squared distances in 16-bit lanes, saturating at 65535, and their
// minimum: lane 0 the distance, lane 1 its lowest position.
__attribute__((target("sse4.1"))) inline __m128i EightNearest(__m128i blue, __m128i green,
                                                              __m128i red, __m128i qb,
                                                              __m128i qg, __m128i qr) {
  const __m128i b = _mm_sub_epi16(blue, qb), g = _mm_sub_epi16(green, qg), r = _mm_sub_epi16(red, qr);
  // Each square is at most 255^2, exact in an unsigned 16-bit lane.
  const __m128i sum = _mm_adds_epu16(_mm_adds_epu16(_mm_mullo_epi16(b, b), _mm_mullo_epi16(g, g)),
                                     _mm_mullo_epi16(r, r));
  return _mm_minpos_epu16(sum);
}

}  // namespace line_sse41

// NearestInLine with SSE4.1: the 16 distances in 16-bit lanes, the minimum
// and its position by PHMINPOSUW on each half. Distances saturate at 65535;
// where every candidate is that far, NearestInLine answers.
__attribute__((target("sse4.1"))) inline std::size_t NearestInLineSse41(const CellLine& line,
                                                                         std::int32_t blue,
                                                                         std::int32_t green,
                                                                         std::int32_t red) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i qb = _mm_set1_epi16(static_cast<std::int16_t>(blue));
  const __m128i qg = _mm_set1_epi16(static_cast<std::int16_t>(green));
  const __m128i qr = _mm_set1_epi16(static_cast<std::int16_t>(red));
  const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(line.blue));
  const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i*>(line.green));
  const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(line.red));
  const auto first = static_cast<std::uint32_t>(_mm_cvtsi128_si32(line_sse41::EightNearest(
      _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(g, zero), _mm_unpacklo_epi8(r, zero), qb, qg, qr)));
  const auto second = static_cast<std::uint32_t>(_mm_cvtsi128_si32(line_sse41::EightNearest(
      _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(g, zero), _mm_unpackhi_epi8(r, zero), qb, qg, qr)));
  const std::uint32_t firstDistance = first & 0xFFFFu, secondDistance = second & 0xFFFFu;
  if (__builtin_expect(firstDistance == 0xFFFFu && secondDistance == 0xFFFFu, 0)) {
    return NearestInLine(line, blue, green, red);
  }
  // The first half holds the lower positions: the second wins only if nearer.
  return secondDistance < firstDistance ? (second >> 16) + 8 : first >> 16;
}
#endif

}  // namespace snaplark
