#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "imaging/TBitmap.h"
#include "quantize/ColorHistogram.h"
#include "quantize/ColourMarking.h"
#include "tests/quantize/TestPictures.h"

namespace snaplark {
namespace {

void ExpectSameCounts(const ColorCounts& a, const ColorCounts& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].key, b[i].key) << i;
    const std::uint64_t countA = a[i].count, countB = b[i].count;  // packed: read by value
    ASSERT_EQ(countA, countB) << i;
  }
}

// Reports the picture's rows final band by band, as a reader would, with
// the marking's thread already at work on the first bands.
void ReportRows(ColourMarking& marking, const TBitmap& picture, std::int32_t upTo, std::int32_t step) {
  marking.Started(picture.Pixels());
  for (std::int32_t rows = step; rows < upTo; rows += step) marking.RowsFinal(rows);
  marking.RowsFinal(upTo);
}

// Counting with a marking made as the rows came gives the count made
// without one, whether the marking's thread was ahead (every row marked
// before the count asks) or behind (the count's thread marking the rest).
TEST(ColourMarking, CountsAsWithoutIt) {
  std::mt19937 rng(5);
  for (const testing::PictureKind kind : {testing::PictureKind::ManyColours, testing::PictureKind::Clustered,
                                          testing::PictureKind::FewColours}) {
    const TBitmap picture = testing::RandomPicture(rng, 700, 411, kind);
    const ColorCounts expected = CountColours(picture.Pixels());
    for (const std::int32_t step : {1, 37, 411}) {
      ColourMarking marking;
      ReportRows(marking, picture, picture.Height(), step);
      ASSERT_TRUE(marking.Covers(picture.Pixels()));
      ExpectSameCounts(CountColours(picture.Pixels(), &marking), expected);
      EXPECT_FALSE(marking.Covers(picture.Pixels()));  // spent
    }
  }
}

// A marking is used only for the very pixels it saw, all of them final, and
// never once the reader abandoned them; the count then makes its own pass.
TEST(ColourMarking, CoversOnlyAWholeFinishedPicture) {
  std::mt19937 rng(9);
  const TBitmap picture = testing::RandomPicture(rng, 600, 500, testing::PictureKind::ManyColours);
  const TBitmap other = testing::RandomPicture(rng, 600, 500, testing::PictureKind::ManyColours);
  const TBitmap small = testing::RandomPicture(rng, 100, 100, testing::PictureKind::ManyColours);

  ColourMarking partly;
  ReportRows(partly, picture, 300, 50);
  EXPECT_FALSE(partly.Covers(picture.Pixels()));

  ColourMarking abandoned;
  ReportRows(abandoned, picture, picture.Height(), 50);
  abandoned.Abandoned();
  EXPECT_FALSE(abandoned.Covers(picture.Pixels()));
  ExpectSameCounts(CountColours(picture.Pixels(), &abandoned), CountColours(picture.Pixels()));

  ColourMarking elsewhere;
  ReportRows(elsewhere, picture, picture.Height(), 50);
  EXPECT_FALSE(elsewhere.Covers(other.Pixels()));
  ExpectSameCounts(CountColours(other.Pixels(), &elsewhere), CountColours(other.Pixels()));

  ColourMarking tooSmall;
  ReportRows(tooSmall, small, small.Height(), 10);
  EXPECT_FALSE(tooSmall.Covers(small.Pixels()));
}

}  // namespace
}  // namespace snaplark
