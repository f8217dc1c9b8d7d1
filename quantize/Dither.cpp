#include "quantize/Dither.h"

#include <algorithm>
#include <new>
#include <vector>

#include "imaging/Exceptions.h"
#include "quantize/ErrorLimitTable.h"
#include "quantize/NearestColorSearch.h"

namespace snaplark {

namespace {

std::ptrdiff_t Clamp255(std::ptrdiff_t v) {
  return std::min(std::max(v, std::ptrdiff_t{0}), std::ptrdiff_t{255});
}

// Whether blue, green and red all lie within 32..223, where no incoming
// error can take them out of 0..255.
bool InMidRange(TColor32 pixel) {
  constexpr auto kMargin = static_cast<std::uint32_t>(ErrorLimitTable::kLargestPassed);
  const auto inRange = [](std::uint32_t c) { return c - kMargin < 256u - 2 * kMargin; };
  return inRange(BlueOf(pixel)) && inRange(GreenOf(pixel)) && inRange(RedOf(pixel));
}

// One triple (blue, green, red) per column plus a dummy triple on each side.
class ErrorRow {
 public:
  explicit ErrorRow(std::int32_t width)
      : values_(3 * (static_cast<std::size_t>(width) + 2), 0) {}
  std::int32_t* Triple(std::ptrdiff_t position) { return values_.data() + 3 * position; }

 private:
  std::vector<std::int32_t> values_;
};

// Two rows of errors taking turns: the one a row of pixels reads, arriving
// from the row above, and the one it writes for the row below. With the two
// apart, a pixel adds its shares for the row below straight into memory,
// rather than the loop carrying them in registers from pixel to pixel.
class ErrorRows {
 public:
  explicit ErrorRows(std::int32_t width) : rows_{ErrorRow(width), ErrorRow(width)} {}
  ErrorRow& Arriving(std::int32_t y) { return rows_[y & 1]; }
  ErrorRow& Leaving(std::int32_t y) { return rows_[(y + 1) & 1]; }

 private:
  ErrorRow rows_[2];
};

// What a pixel receives, by the sum of sixteenths arriving at it: rounded,
// then limited. The sum is 7/16 of the previous pixel's error plus 1/16, 5/16
// and 3/16 of errors in the row above, each error within -255..255, so it
// lies within +-16 * 255; one lookup replaces the rounding and the limit.
class IncomingError {
 public:
  static constexpr std::int32_t kRange = 16 * 255;

  explicit IncomingError(const ErrorLimitTable& limit) : table_(2 * kRange + 1) {
    for (std::int32_t sum = -kRange; sum <= kRange; ++sum) {
      table_[static_cast<std::size_t>(sum + kRange)] =
          static_cast<std::int16_t>(limit(RoundSixteenths(sum)));
    }
  }
  // The table, indexed from -kRange to kRange.
  const std::int16_t* Centre() const { return table_.data() + kRange; }

 private:
  std::vector<std::int16_t> table_;
};

using Found = NearestColorSearch::Found;

// The search's answers through its cache, in any build.
struct CachedAnswers {
  NearestColorSearch& search;
  Found operator()(TColor32 colour, std::int32_t, std::int32_t, std::int32_t) const {
    return Found::Of(search.Find(colour));
  }
};

#if defined(SNAPLARK_HAS_SSE41_LINES)
// The search's answers with its line search inlined into the loop.
struct LineAnswersSse41 {
  NearestColorSearch& search;
  __attribute__((target("sse4.1"))) Found operator()(TColor32 colour, std::int32_t blue,
                                                     std::int32_t green, std::int32_t red) const {
    return search.FindSse41(colour, blue, green, red);
  }
};
#endif

// Each pixel's colour with the errors arriving at it is one step of a serial
// chain: the nearest entry decides the error passed on. Answers gives the
// nearest entry; it is inlined, and so is the line search in the SSE4.1 build.
template <typename Answers>
void DitherRows(PixelBuffer& pixels, const Answers& answers, ErrorRows& errors,
                const IncomingError& incoming, const RowsDone& rowsDone) {
  const std::int32_t width = pixels.Width();
  const std::int32_t height = pixels.Height();
  const std::int16_t* limit = incoming.Centre();
  bool oddRow = false;
  constexpr TColor32 kNoColour = 0xFFFFFFFFu;  // no 24-bit colour has a top byte
  TColor32 lastQuery = kNoColour;
  TColor32 lastAnswer = 0;
  TColor32 exactColour = kNoColour;  // lastQuery, when its answer is that very colour
  for (std::int32_t y = 0; y < height; ++y) {
    TColor32* row = pixels.ScanLine(y);
    const std::ptrdiff_t dir = oddRow ? -1 : 1;
    std::ptrdiff_t x = oddRow ? width - 1 : 0;
    // The errors arriving from the row above, and those this row leaves for
    // the row below (each column's first share is written, the next two added).
    const std::int32_t* in = errors.Arriving(y).Triple(x + 1);
    std::int32_t* out = errors.Leaving(y).Triple(x + 1);
    const std::ptrdiff_t step = 3 * dir;
    oddRow = !oddRow;
    out[0] = out[1] = out[2] = 0;
    out[-step] = out[1 - step] = out[2 - step] = 0;

    // 7/16 of the previous pixel's error, in sixteenths; as wide as a pointer
    // so that the table index needs no widening.
    std::ptrdiff_t cur0 = 0, cur1 = 0, cur2 = 0;
    for (std::int32_t n = 0; n < width; ++n, x += dir, in += step, out += step) {
      const TColor32 pixel = row[x];
      // Inside a flat area of a palette colour no error arrives and none
      // leaves: the pixel keeps that colour.
      if (((cur0 | cur1 | cur2 | in[0] | in[1] | in[2]) == 0) &&
          (pixel & 0xFFFFFFu) == exactColour) {
        row[x] = lastAnswer;
        out[step] = out[step + 1] = out[step + 2] = 0;
        continue;
      }
      // An incoming error is at most 32 either way: a pixel in the mid range
      // needs no limiting to 0..255.
      std::ptrdiff_t c0 = limit[cur0 + in[0]] + BlueOf(pixel);
      std::ptrdiff_t c1 = limit[cur1 + in[1]] + GreenOf(pixel);
      std::ptrdiff_t c2 = limit[cur2 + in[2]] + RedOf(pixel);
      if (!InMidRange(pixel)) {
        c0 = Clamp255(c0);
        c1 = Clamp255(c1);
        c2 = Clamp255(c2);
      }
      const TColor32 query = MakeColor32(static_cast<std::uint32_t>(c0),
                                         static_cast<std::uint32_t>(c1),
                                         static_cast<std::uint32_t>(c2));
      // Flat areas ask the same colour again and again: answer it straight away.
      Found answer;
      if (query != lastQuery) {
        lastQuery = query;
        answer = answers(query, static_cast<std::int32_t>(c0), static_cast<std::int32_t>(c1),
                         static_cast<std::int32_t>(c2));
        lastAnswer = answer.value;
        exactColour = (lastAnswer & 0xFFFFFFu) == query ? query : kNoColour;
      } else {
        answer = Found::Of(lastAnswer);
      }
      row[x] = lastAnswer;
      const std::ptrdiff_t e0 = c0 - answer.blue;
      const std::ptrdiff_t e1 = c1 - answer.green;
      const std::ptrdiff_t e2 = c2 - answer.red;
      out[-step] += static_cast<std::int32_t>(3 * e0);
      out[1 - step] += static_cast<std::int32_t>(3 * e1);
      out[2 - step] += static_cast<std::int32_t>(3 * e2);
      out[0] += static_cast<std::int32_t>(5 * e0);
      out[1] += static_cast<std::int32_t>(5 * e1);
      out[2] += static_cast<std::int32_t>(5 * e2);
      out[step] = static_cast<std::int32_t>(e0);
      out[step + 1] = static_cast<std::int32_t>(e1);
      out[step + 2] = static_cast<std::int32_t>(e2);
      cur0 = 7 * e0;
      cur1 = 7 * e1;
      cur2 = 7 * e2;
    }
    if (rowsDone) rowsDone(y + 1);
  }
}

#if defined(SNAPLARK_HAS_SSE41_LINES)
SNAPLARK_SSE41_ENTRY void DitherRowsSse41(PixelBuffer& pixels, NearestColorSearch& search,
                                          ErrorRows& errors, const IncomingError& incoming,
                                          const RowsDone& rowsDone) {
  DitherRows(pixels, LineAnswersSse41{search}, errors, incoming, rowsDone);
}
#endif

// Fails only where rowsDone does.
void DitherRowsWithBestCode(PixelBuffer& pixels, NearestColorSearch& search, ErrorRows& errors,
                            const IncomingError& incoming, const RowsDone& rowsDone) {
#if defined(SNAPLARK_HAS_SSE41_LINES)
  if (search.SearchesLinesInPlace()) return DitherRowsSse41(pixels, search, errors, incoming, rowsDone);
#endif
  DitherRows(pixels, CachedAnswers{search}, errors, incoming, rowsDone);
}

}  // namespace

void DitherPixels(PixelBuffer& pixels, Palette& palette, const RowsDone& rowsDone) {
  if (pixels.Empty()) return;
  try {
    // A picture of a megapixel or more visits most of the search's cells.
    constexpr std::size_t kManyPixels = std::size_t{1} << 20;
    const bool large = pixels.PixelCount() >= kManyPixels;
    NearestColorSearch search(palette, NearestColorSearch::kCellPoolQuads,
                              NearestColorSearch::SearchCode::kBest,
                              large ? LargeBlockUse::Filled : LargeBlockUse::Sparse);
    ErrorRows errors(pixels.Width());
    const IncomingError incoming(MakeErrorLimitTable());
    DitherRowsWithBestCode(pixels, search, errors, incoming, rowsDone);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

void DitherToPalette(TBitmap32& bitmap, Palette& palette) { DitherPixels(bitmap.Pixels(), palette); }

void RemapToPalette(TBitmap& graphic, Palette& palette) { RemapToPalette(graphic, palette, {}); }

void RemapToPalette(TBitmap& graphic, Palette& palette, const RowsDone& rowsDone) {
  DitherPixels(graphic.Pixels(), palette, rowsDone);
  graphic.SetPixelFormat(TPixelFormat::pf32bit);
}

}  // namespace snaplark
