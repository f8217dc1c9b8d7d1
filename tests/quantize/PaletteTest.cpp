#include <gtest/gtest.h>

#include <random>

#include "quantize/NearestColorSearch.h"
#include "quantize/Palette.h"

namespace snaplark {
namespace {

TEST(Palette, NewPaletteIsAllZero) {
  Palette palette(256);
  ASSERT_EQ(palette.EntryCount(), 256);
  for (std::int32_t i = 0; i < 256; ++i) {
    EXPECT_EQ(palette.Value(i), 0u);
    EXPECT_EQ(palette.Blue(i) + palette.Green(i) + palette.Red(i), 0);
  }
  EXPECT_TRUE(palette.Cache().empty());
}

TEST(Palette, SetEntryFromComponentsAddsTopByteAndWrapsModulo256) {
  Palette palette(4);
  palette.SetEntry(0, 0x56, 0x34, 0x12);
  palette.SetEntry(1, 256 + 1, -1, 512);
  EXPECT_EQ(palette.Value(0), 0x02123456u);
  EXPECT_EQ(palette.Blue(0), 0x56);
  EXPECT_EQ(palette.Green(0), 0x34);
  EXPECT_EQ(palette.Red(0), 0x12);
  EXPECT_EQ(palette.Value(1), 0x0200FF01u);
}

TEST(Palette, SetEntryFromValueSplitsComponentsAndRemembersTheValue) {
  Palette palette(4);
  palette.SetEntry(2, TColor32{0xAB102030});
  EXPECT_EQ(palette.Value(2), 0xAB102030u);
  EXPECT_EQ(palette.Blue(2), 0x30);
  EXPECT_EQ(palette.Green(2), 0x20);
  EXPECT_EQ(palette.Red(2), 0x10);
  ASSERT_EQ(palette.Cache().count(0xAB102030u), 1u);
  EXPECT_EQ(palette.Cache().at(0xAB102030u), 0xAB102030u);
}

TEST(Palette, SetEntryOutsideTheTableChangesNothing) {
  Palette palette(3);
  palette.SetEntry(-1, 1, 2, 3);
  palette.SetEntry(3, 1, 2, 3);
  palette.SetEntry(1000, TColor32{0x02FFFFFF});
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(palette.Value(i), 0u);
  EXPECT_TRUE(palette.Cache().empty());
}

TEST(Palette, UnsetEntriesTakePartAsBlackAndAnswerZero) {
  Palette palette(256);
  palette.SetEntry(0, 255, 255, 255);  // white only
  EXPECT_EQ(palette.NearestColor(MakeColor32(10, 10, 10)), 0u);
  EXPECT_EQ(palette.NearestColor(MakeColor32(200, 200, 200)), 0x02FFFFFFu);
}

TEST(Palette, EqualDistanceGoesToTheLowerIndex) {
  Palette palette(4);
  palette.SetEntry(0, 100, 0, 0);
  palette.SetEntry(1, 0, 100, 0);
  palette.SetEntry(2, 100, 0, 0);
  palette.SetEntry(3, 0, 0, 100);
  // (50, 50, 0) is as far from entries 0 and 1 (and 2); entry 0 answers.
  EXPECT_EQ(palette.NearestColor(MakeColor32(50, 50, 0)), palette.Value(0));
  // (0, 50, 50) is as far from entries 1 and 3; entry 1 answers.
  EXPECT_EQ(palette.NearestColor(MakeColor32(0, 50, 50)), palette.Value(1));
}

TEST(Palette, AnswersAreRememberedPerColour) {
  Palette palette(2);
  palette.SetEntry(0, 0, 0, 0);
  palette.SetEntry(1, 255, 255, 255);
  const TColor32 grey = MakeColor32(200, 200, 200);
  EXPECT_EQ(palette.NearestColor(grey), 0x02FFFFFFu);
  EXPECT_EQ(palette.Cache().at(grey), 0x02FFFFFFu);
  // The remembered answer stands even after the entries change.
  palette.SetEntry(1, 0, 0, 0);
  EXPECT_EQ(palette.NearestColor(grey), 0x02FFFFFFu);
  EXPECT_EQ(palette.NearestColor(MakeColor32(201, 200, 200)), 0x02000000u);
}

TEST(Palette, AKeyAlreadyPresentKeepsItsValue) {
  Palette palette(3);
  palette.SetEntry(0, TColor32{0x00FFFFFF});
  palette.SetEntry(0, TColor32{0x00000000});
  // 0x00FFFFFF is still remembered as itself, though no entry holds it any more.
  EXPECT_EQ(palette.NearestColor(0x00FFFFFFu), 0x00FFFFFFu);
  // Setting an entry to a value the cache already answers differently keeps the old answer.
  EXPECT_EQ(palette.NearestColor(0x00808080u), 0u);
  palette.SetEntry(2, TColor32{0x00808080});
  EXPECT_EQ(palette.NearestColor(0x00808080u), 0u);
}

TEST(Palette, TopByteOfTheQueryIsIgnoredBySearchButNotByTheCache) {
  Palette palette(2);
  palette.SetEntry(1, 0x10, 0x20, 0x30);  // entry 0 stays black
  EXPECT_EQ(palette.NearestColor(0xFF302010u), 0x02302010u);
  // 0x02302010 is remembered as itself by SetEntry.
  EXPECT_EQ(palette.NearestColor(0x02302010u), 0x02302010u);
  // A black entry set after a never-set one: its own value is remembered,
  // while the search for black answers the never-set entry 0 first.
  Palette second(3);
  second.SetEntry(2, 0, 0, 0);
  EXPECT_EQ(second.NearestColor(0x02000000u), 0x02000000u);
  EXPECT_EQ(second.NearestColor(0x00000000u), 0u);
}

TEST(Palette, AnEmptyTableAnswersBlack) {
  Palette palette(0);
  EXPECT_EQ(palette.EntryCount(), 0);
  EXPECT_EQ(palette.NearestColor(0x00123456u), 0u);
  NearestColorSearch search(palette);
  EXPECT_EQ(search.Find(0x00123456u), 0u);
}

// The fast search must give, for every colour, what the full search gives.
// Both builds of the search: the processor's best and the baseline.
void ExpectSearchMatches(Palette& palette, std::mt19937& rng, int samples,
                         std::size_t cellPoolQuads = NearestColorSearch::kCellPoolQuads) {
  for (const auto code : {NearestColorSearch::SearchCode::kBest, NearestColorSearch::SearchCode::kBaseline}) {
    NearestColorSearch search(palette, cellPoolQuads, code);
    std::uniform_int_distribution<std::uint32_t> any(0, 0xFFFFFF);
    for (int i = 0; i < samples; ++i) {
      const TColor32 q = any(rng);
      ASSERT_EQ(search.Find(q), palette.SearchEntries(q)) << std::hex << q;
    }
    // Every corner and mid-point of a coarse lattice, where ties gather.
    for (std::uint32_t b = 0; b < 256; b += 17) {
      for (std::uint32_t g = 0; g < 256; g += 17) {
        for (std::uint32_t r = 0; r < 256; r += 17) {
          const TColor32 q = MakeColor32(b, g, r);
          ASSERT_EQ(search.Find(q), palette.SearchEntries(q)) << std::hex << q;
        }
      }
    }
  }
}

TEST(NearestColorSearch, AgreesWithTheFullSearchOnManyPalettes) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int32_t> component(0, 255);
  for (const std::int32_t filled : {0, 1, 2, 16, 200, 255, 256}) {
    Palette palette(256);
    for (std::int32_t i = 0; i < filled; ++i) {
      palette.SetEntry(i, component(rng), component(rng), component(rng));
    }
    ExpectSearchMatches(palette, rng, 50000);
  }
  // Palettes crowded into part of the cube, as a photograph's are: cells of
  // more candidates than a line holds, next to cells of few.
  for (const std::int32_t spread : {24, 40, 64}) {
    Palette crowded(256);
    std::uniform_int_distribution<std::int32_t> near(100, 100 + spread - 1);
    for (std::int32_t i = 0; i < 255; ++i) crowded.SetEntry(i, near(rng), near(rng), near(rng));
    ExpectSearchMatches(crowded, rng, 50000);
  }
  // More distinct entries than a line's ordinals can name: cells keep groups of four.
  Palette large(1000);
  for (std::int32_t i = 0; i < 1000; ++i) large.SetEntry(i, component(rng), component(rng), component(rng));
  ExpectSearchMatches(large, rng, 20000);
  // A lattice palette with duplicates: many exact ties between entries.
  Palette lattice(256);
  std::int32_t i = 0;
  for (std::int32_t b = 0; b < 256; b += 64) {
    for (std::int32_t g = 0; g < 256; g += 64) {
      for (std::int32_t r = 0; r < 256; r += 64) lattice.SetEntry(i++, b, g, r);
    }
  }
  for (std::int32_t j = 0; i < 200; ++i, ++j) lattice.SetEntry(i, (j % 4) * 64, 0, 128);
  ExpectSearchMatches(lattice, rng, 50000);
}

TEST(NearestColorSearch, StaysExactWhenTheCellPoolRunsOut) {
  // With little or no room for cells, colours are searched in their block's list.
  std::mt19937 rng(8);
  std::uniform_int_distribution<std::int32_t> component(0, 255);
  Palette palette(256);
  for (std::int32_t i = 0; i < 255; ++i) {
    palette.SetEntry(i, component(rng), component(rng), component(rng));
  }
  for (const std::size_t pool : {std::size_t{0}, std::size_t{40}}) {
    ExpectSearchMatches(palette, rng, 20000, pool);
  }
}

TEST(NearestColorSearch, HugeTablesUseThePlainSearch) {
  std::mt19937 rng(9);
  std::uniform_int_distribution<std::int32_t> component(0, 255);
  Palette palette(6000);
  for (std::int32_t i = 0; i < 6000; i += 1 + i % 2) {
    palette.SetEntry(i, component(rng), component(rng), component(rng));
  }
  ExpectSearchMatches(palette, rng, 2000);
}

TEST(NearestColorSearch, KeepsTheAnswersThePaletteRemembers) {
  Palette palette(3);
  palette.SetEntry(0, TColor32{0x02FFFFFF});
  palette.SetEntry(1, TColor32{0x00FFFFFF});  // remembered as itself, though entry 0 is as near
  const TColor32 grey = MakeColor32(100, 100, 100);
  EXPECT_EQ(palette.NearestColor(grey), 0u);
  palette.SetEntry(2, 100, 100, 100);  // grey is still remembered as black
  NearestColorSearch search(palette);
  EXPECT_EQ(search.Find(0x00FFFFFFu), 0x00FFFFFFu);
  EXPECT_EQ(search.Find(grey), 0u);
  EXPECT_EQ(search.Find(MakeColor32(101, 100, 100)), 0x02646464u);
}

}  // namespace
}  // namespace snaplark
