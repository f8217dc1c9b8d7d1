#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "saving/JpegEntropyJoin.h"

namespace snaplark {
namespace {

EntropyBits BitsOf(const std::vector<std::uint8_t>& bytes) { return EntropyBits(bytes.data(), bytes.size()); }

TEST(JpegEntropyJoin, TakesOutTheZeroStuffedAfterEach0xFF) {
  const EntropyBits bits = BitsOf({0x12, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x34});
  ASSERT_EQ(bits.ByteCount(), 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(bits.Bytes(), bits.Bytes() + 5),
            (std::vector<std::uint8_t>{0x12, 0xFF, 0xFF, 0x00, 0x34}));
}

TEST(JpegEntropyJoin, FindsWhereDataEndsOnlyWhenOnePlaceFits) {
  // The data's last codes are the tail's bits; ones fill up the last byte.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> tail;  // its bits from tailStart on
    std::uint64_t tailStart;
    std::optional<std::uint64_t> end;
  };
  const Case cases[] = {
      {"ends in its last bit", {0xA5, 0x3C}, {0x3C}, 0, 16},
      // The tail 00111 (of 1010 0111) ends the data 1010 0101 0011 1|111.
      {"three ones of padding", {0xA5, 0x3F}, {0xA7}, 3, 13},
      {"no place fits", {0xA5, 0x3F}, {0x00}, 0, std::nullopt},
      // Ones all through: every padding length fits.
      {"more than one place fits", {0xFF, 0xFF}, {0xFF}, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const EntropyBits data = BitsOf(c.data);
    const EntropyBits tail = BitsOf(c.tail);
    EXPECT_EQ(DataEnd(data, tail, c.tailStart, tail.BitCount()), c.end) << c.what;
  }
}

TEST(JpegEntropyJoin, RefusesFilesAndCodesThatAreNotThere) {
  EXPECT_FALSE(LocateJpegFile(nullptr, 0));
  const std::vector<std::uint8_t> notJpeg = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
  EXPECT_FALSE(LocateJpegFile(notJpeg.data(), notJpeg.size()));
  // A scan header whose length runs past the end.
  const std::vector<std::uint8_t> cut = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x40, 0x01};
  EXPECT_FALSE(LocateJpegFile(cut.data(), cut.size()));

  // A table with one code of each length 1 to 8 cannot give the all-ones byte.
  JpegHuffmanTable table;
  for (int length = 1; length <= 8; ++length) table.bits[static_cast<std::size_t>(length)] = 1;
  JpegScanLayout layout;
  layout.mcusPerRow = 1;
  layout.blockTables = {0};
  layout.dc = {table};
  layout.ac = {table};
  EXPECT_FALSE(SkipMcuRows(BitsOf({0xFF, 0xFF, 0xFF}), 0, 1, layout));
  // Each block is two codes "0" (a zero DC difference, end of block): eight
  // bits hold four of them, not five.
  EXPECT_EQ(SkipMcuRows(BitsOf({0x00}), 0, 4, layout), 8u);
  EXPECT_FALSE(SkipMcuRows(BitsOf({0x00}), 0, 5, layout));
}

}  // namespace
}  // namespace snaplark
