/*
 * Pins down the line protocol in both directions: a request is formatted with a closing newline
 * and parsed without it, and an answer line is read into a kind plus, for rectangles, a TRect. The
 * round trips show that writer and parser agree, while the lists of refused lines fix how strict
 * the parsers are about spacing, signs and number ranges. The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/atspi/AtspiProtocol.h"

namespace snaplark::atspi {
namespace {

TEST(AtspiProtocol, RequestsRoundTrip) {
  // Covers a negative position, a request without the second value (written as "-"), and
  // 4294967295, the largest value that fits in 32 bits.
  const QueryRequest requests[] = {
      {TPoint{330, 260}, 4242u},
      {TPoint{-1920, -5}, std::nullopt},
      {TPoint{0, 0}, 4294967295u},
  };
  for (const auto& request : requests) {
    const std::string line = FormatRequest(request);
    ASSERT_EQ(line.back(), '\n');
    EXPECT_EQ(ParseRequest(std::string_view(line).substr(0, line.size() - 1)), request) << line;
  }
  EXPECT_EQ(FormatRequest({TPoint{5, 6}, std::nullopt}), "5 6 -\n");
}

TEST(AtspiProtocol, BadRequestsAreRefused) {
  // Fields are parted by exactly one space, with none before or after. The third field takes
  // neither 0 nor a sign, and 4294967296 is one past the largest value it holds.
  for (const char* line : {"", "1 2", "1 2 3 4", "1  2 -", " 1 2 -", "1 2 - ", "x 2 -", "1 2 0",
                           "1 2 -7", "1 2 +7", "99999999999 2 -", "1 2 4294967296", "1 2 12a"}) {
    EXPECT_FALSE(ParseRequest(line)) << '"' << line << '"';
  }
}

TEST(AtspiProtocol, AnswersRoundTrip) {
  EXPECT_EQ(FormatAnswer(321, 240, 120, 40), "321 240 120 40\n");
  const Answer answer = ParseAnswer("321 240 120 40");
  ASSERT_EQ(answer.kind, AnswerKind::Rect);
  // The line carries width and height but TRect holds edges: 321 + 120 = 441 and 240 + 40 = 280.
  EXPECT_EQ(answer.rect, (TRect{321, 240, 441, 280}));
  // Objects partly off screen keep their negative edges.
  EXPECT_EQ(ParseAnswer("-10 -20 30 40").rect, (TRect{-10, -20, 20, 20}));
  EXPECT_EQ(FormatNoneAnswer(), "none\n");
  EXPECT_EQ(ParseAnswer("none").kind, AnswerKind::None);
  EXPECT_EQ(ParseAnswer("ready").kind, AnswerKind::Ready);
}

// Extents without area (toolkits report -1 for "no geometry") or beyond
// 32-bit coordinates are no rectangle: the helper answers "none" for them and
// the locator refuses them as answers.
TEST(AtspiProtocol, ExtentsThatFormNoRectangle) {
  struct Case {
    std::int64_t left, top, width, height;
  };
  // In {2147483647, 0, 1, 1} the left edge still fits in 32 bits, but the right edge, left +
  // width, does not.
  const Case cases[] = {
      {-1, -1, -1, -1}, {10, 10, 0, 5},          {10, 10, 5, 0},
      {0, 0, -3, 4},    {2147483647, 0, 1, 1},   {0, -2147483648LL - 1, 1, 1},
      {0, 0, 1, 2147483648LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatAnswer(c.left, c.top, c.width, c.height), "none\n")
        << c.left << ' ' << c.top << ' ' << c.width << ' ' << c.height;
    // The line is put together by hand because FormatAnswer would turn these numbers into "none"
    // and the parser would never see them.
    const std::string line = std::to_string(c.left) + ' ' + std::to_string(c.top) + ' ' +
                             std::to_string(c.width) + ' ' + std::to_string(c.height);
    EXPECT_EQ(ParseAnswer(line).kind, AnswerKind::Malformed) << line;
  }
}

TEST(AtspiProtocol, GarbledAnswersAreMalformed) {
  for (const char* line : {"", "None", "ready ", "1 2 3", "1 2 3 4 5", "1 2 3 x", "1,2,3,4",
                           "1  2 3 4", "1 2 3 4\r", "\x01\x02"}) {
    EXPECT_EQ(ParseAnswer(line).kind, AnswerKind::Malformed) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace snaplark::atspi
