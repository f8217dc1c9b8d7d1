/*
 * Converts requests and answers between values and text lines, and rejects a line whole rather
 * than using the part that parsed. Both parsers rest on SplitWords and ParseInteger, while
 * FormatAnswer and ParseAnswer share RectFromExtents, so a rectangle that one writes is one the
 * other accepts. The formatters add the line feed; the parsers expect it to be gone already.
 */
#include "platform/atspi/AtspiProtocol.h"

#include <charconv>
#include <limits>
#include <vector>

namespace snaplark::atspi {

namespace {

// The line's words, split at single spaces; an empty word (two spaces, a
// leading or trailing space) makes the whole line unusable.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    const std::string_view word =
        line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
    // An empty line ends here too, so a returned list has at least one word.
    if (word.empty()) return std::nullopt;
    words.push_back(word);
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return words;
}

// from_chars skips no spaces and takes no plus sign, and the word must be used up to its end:
// "12a" fails, as does "-1" for an unsigned type or a number too large for Integer.
template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view word) {
  Integer value{};
  const char* end = word.data() + word.size();
  const auto [last, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc{} || last != end) return std::nullopt;
  return value;
}

bool FitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

// A rectangle with area whose edges all fit in 32-bit coordinates.
std::optional<TRect> RectFromExtents(std::int64_t left, std::int64_t top, std::int64_t width,
                                     std::int64_t height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  if (!FitsInt32(left) || !FitsInt32(top) || !FitsInt32(width) || !FitsInt32(height)) {
    return std::nullopt;
  }
  // The checks above keep these 64-bit sums from overflowing. Left 2147483600 with width 100 has
  // its right edge at 2147483700, past 2147483647, and is refused although both values fit.
  if (!FitsInt32(left + width) || !FitsInt32(top + height)) return std::nullopt;
  return RectFromSize(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

}  // namespace

std::string FormatRequest(const QueryRequest& request) {
  std::string line = std::to_string(request.point.X) + ' ' + std::to_string(request.point.Y) + ' ';
  line += request.pid ? std::to_string(*request.pid) : std::string("-");
  line += '\n';
  return line;
}

std::optional<QueryRequest> ParseRequest(std::string_view line) {
  const auto words = SplitWords(line);
  if (!words || words->size() != 3) return std::nullopt;
  const auto x = ParseInteger<std::int32_t>((*words)[0]);
  const auto y = ParseInteger<std::int32_t>((*words)[1]);
  if (!x || !y) return std::nullopt;
  QueryRequest request{TPoint{*x, *y}, std::nullopt};
  if ((*words)[2] != "-") {
    const auto pid = ParseInteger<std::uint32_t>((*words)[2]);
    // Having no pid is written as "-" only. A request with pid 0 is refused, so the sender must
    // clear a zero pid before calling FormatRequest.
    if (!pid || *pid == 0) return std::nullopt;
    request.pid = *pid;
  }
  return request;
}

std::string FormatAnswer(std::int64_t left, std::int64_t top, std::int64_t width,
                         std::int64_t height) {
  if (!RectFromExtents(left, top, width, height)) return FormatNoneAnswer();
  return std::to_string(left) + ' ' + std::to_string(top) + ' ' + std::to_string(width) + ' ' +
         std::to_string(height) + '\n';
}

std::string FormatNoneAnswer() { return std::string(kNoneLine) + '\n'; }

Answer ParseAnswer(std::string_view line) {
  if (line == kReadyLine) return Answer{AnswerKind::Ready, {}};
  if (line == kNoneLine) return Answer{AnswerKind::None, {}};
  const auto words = SplitWords(line);
  // A default Answer is Malformed, which is what each early return from here on reports.
  if (!words || words->size() != 4) return Answer{};
  std::int64_t values[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto value = ParseInteger<std::int64_t>((*words)[i]);
    if (!value) return Answer{};
    values[i] = *value;
  }
  const auto rect = RectFromExtents(values[0], values[1], values[2], values[3]);
  if (!rect) return Answer{};
  return Answer{AnswerKind::Rect, *rect};
}

}  // namespace snaplark::atspi
