// Pure helpers of the X11 backend: the frame band and title text.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/x11/X11Highlight.h"
#include "platform/x11/X11Windows.h"

namespace snaplark::x11 {
namespace {

// Every pixel the parts cover, failing on a pixel covered twice.
std::set<std::pair<int, int>> Cover(const std::vector<TRect>& parts) {
  std::set<std::pair<int, int>> pixels;
  for (const TRect& r : parts) {
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) {
        // The set alone would hide an overlap, because a repeated insert changes nothing. The bool
        // that insert returns is false for a pixel already present, and that is what catches it.
        EXPECT_TRUE(pixels.insert({x, y}).second) << "pixel " << x << "," << y << " twice";
      }
    }
  }
  return pixels;
}

TEST(InsideBand, CoversExactlyTheThreePixelBandOnce) {
  // 7x7 leaves one hole pixel at (3,3), 6x6 leaves none, and in the thinner ones opposite sides
  // would overlap. The last has negative corners and a hole of 2 by 3.
  const TRect sizes[] = {{10, 20, 110, 70}, {0, 0, 7, 7}, {0, 0, 6, 6}, {0, 0, 5, 40},
                         {0, 0, 40, 5},     {0, 0, 1, 1}, {0, 0, 2, 9}, {-5, -5, 3, 4}};
  for (const TRect& rect : sizes) {
    std::set<std::pair<int, int>> expected;
    for (int y = rect.Top; y < rect.Bottom; ++y) {
      for (int x = rect.Left; x < rect.Right; ++x) {
        // Right and Bottom are exclusive, so for 10 to 110 the side columns are 10-12 and 107-109.
        if (x < rect.Left + 3 || x >= rect.Right - 3 || y < rect.Top + 3 || y >= rect.Bottom - 3) {
          expected.insert({x, y});
        }
      }
    }
    EXPECT_EQ(Cover(InsideBand(rect, 3)), expected)
        << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom;
  }
}

// No width, no height, then both sides inverted.
TEST(InsideBand, EmptyOrInvertedRectanglesDrawNothing) {
  EXPECT_TRUE(InsideBand(TRect{5, 5, 5, 50}, 3).empty());
  EXPECT_TRUE(InsideBand(TRect{5, 5, 50, 5}, 3).empty());
  EXPECT_TRUE(InsideBand(TRect{50, 50, 10, 10}, 3).empty());
}

TEST(WindowTitle, CutCountsCharactersNotBytes) {
  EXPECT_EQ(CutToCharacters("abcdef", 4), "abcd");
  EXPECT_EQ(CutToCharacters("abc", 254), "abc");
  // Each é takes two bytes, so two characters keep three bytes; a cut at byte 2 would give only
  // "é".
  EXPECT_EQ(CutToCharacters("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");      // "été" -> "ét"
  EXPECT_EQ(CutToCharacters("\xE6\x97\xA5\xE6\x9C\xAC", 1), "\xE6\x97\xA5");  // "日本" -> "日"
  EXPECT_EQ(CutToCharacters("abc", 0), "");
}

TEST(WindowTitle, Latin1TitlesBecomeUtf8AndStopAtNul) {
  EXPECT_EQ(TitleBytesToUtf8("caf\xE9", true), "caf\xC3\xA9");
  EXPECT_EQ(TitleBytesToUtf8("caf\xC3\xA9", false), "caf\xC3\xA9");
  // The explicit length 7 carries the NUL into the string; without it the constructor itself would
  // stop at "one".
  EXPECT_EQ(TitleBytesToUtf8(std::string("one\0two", 7), true), "one");
}

}  // namespace
}  // namespace snaplark::x11
