#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "imaging/LargeBlock.h"
#include "imaging/PixelBuffer.h"

namespace snaplark {
namespace {

TEST(LargeBlock, BigBlocksAreHugePageAlignedAndZeroSmallOnesComeFromTheHeap) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  for (const std::size_t bytes : {std::size_t{1}, LargeBlock::kMappedThreshold - 1,
                                  LargeBlock::kMappedThreshold, kHuge + 3, std::size_t{9} << 20}) {
    LargeBlock block(bytes);
    ASSERT_NE(block.Data(), nullptr);
    EXPECT_EQ(block.Size(), bytes);
    auto* bytesOf = static_cast<std::uint8_t*>(block.Data());
    if (bytes >= LargeBlock::kMappedThreshold) {
#if defined(__linux__)
      EXPECT_TRUE(block.ZeroFilled()) << bytes;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % kHuge, 0u) << bytes;
#endif
    }
    if (block.ZeroFilled()) {
      for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(bytesOf[i], 0) << i;
      EXPECT_EQ(bytesOf[bytes - 1], 0);
    }
    std::memset(block.Data(), 0xA5, bytes);  // every byte is ours to write
    EXPECT_EQ(bytesOf[bytes - 1], 0xA5);
  }
}

// Only whole 2 MiB pages inside the range go back; every other byte keeps its value.
TEST(LargeBlock, DiscardGivesBackWholeHugePagesInsideTheRangeOnly) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  LargeBlock block(5 * kHuge);
  auto* bytes = static_cast<std::uint8_t*>(block.Data());
  std::memset(bytes, 0x5A, block.Size());
  block.Discard(kHuge / 2, 3 * kHuge);  // holds only the second and third pages whole
  block.Discard(4 * kHuge, 9 * kHuge);  // runs past the end: the last page
#if defined(__linux__)
  const std::uint8_t inside = 0;
#else
  const std::uint8_t inside = 0x5A;  // elsewhere the memory simply stays
#endif
  for (std::size_t at : {std::size_t{0}, kHuge - 1, 3 * kHuge, 4 * kHuge - 1})
    EXPECT_EQ(bytes[at], 0x5A) << at;
  for (std::size_t at : {kHuge, 2 * kHuge, 3 * kHuge - 1, 4 * kHuge, 5 * kHuge - 1})
    EXPECT_EQ(bytes[at], inside) << at;
  LargeBlock small(100);  // a heap block keeps everything
  std::memset(small.Data(), 1, 100);
  small.Discard(0, 100);
  EXPECT_EQ(static_cast<std::uint8_t*>(small.Data())[50], 1);
}

#if defined(__linux__)
// The kernel's flags for the mapping that holds the address ("hg": huge pages asked for).
std::string MappingFlags(const void* address) {
  std::ifstream maps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "(no mapping)";
}

// A block written whole asks for huge pages; a sparse one (a bitmap, a pool
// for the worst case) stays in small pages, touching only what it uses.
TEST(LargeBlock, OnlyBlocksWrittenWholeAskForHugePages) {
  LargeBlock filled(std::size_t{6} << 20);
  LargeBlock sparse(std::size_t{6} << 20, LargeBlockUse::Sparse);
  EXPECT_NE(MappingFlags(filled.Data()).find(" hg"), std::string::npos) << MappingFlags(filled.Data());
  EXPECT_EQ(MappingFlags(sparse.Data()).find(" hg"), std::string::npos) << MappingFlags(sparse.Data());
  EXPECT_TRUE(sparse.ZeroFilled());
}
#endif

TEST(LargeBlock, MovingHandsTheMemoryOver) {
  LargeArray<std::uint32_t> first(std::size_t{1} << 20);
  first[12345] = 7;
  LargeArray<std::uint32_t> second(std::move(first));
  EXPECT_EQ(first.Data(), nullptr);
  EXPECT_EQ(first.Count(), 0u);
  EXPECT_EQ(second[12345], 7u);
  first = std::move(second);
  EXPECT_EQ(first[12345], 7u);
  EXPECT_EQ(second.Data(), nullptr);
}

// SetSize promises zeros whether the storage is fresh, reused or regrown.
TEST(PixelBuffer, SetSizeGivesZerosAfterEarlierContents) {
  PixelBuffer pixels;
  // 1000 by 1000 and 16 by 16 need less than the first size, while 2000 by 1200 (2,400,000 pixels)
  // exceeds its 2,073,600. Each round ends by filling the pixels with 0xFF, so stale contents
  // would be seen.
  for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1000, 1000}, std::pair{16, 16},
                                      std::pair{2000, 1200}, std::pair{1920, 1080}}) {
    pixels.SetSize(width, height);
    for (std::size_t i = 0; i < pixels.PixelCount(); ++i) ASSERT_EQ(pixels.Bits()[i], 0u) << i;
    std::memset(pixels.Bits(), 0xFF, pixels.PixelCount() * sizeof(TColor32));
  }
  PixelBuffer copy(pixels);
  EXPECT_TRUE(copy == pixels);
}

}  // namespace
}  // namespace snaplark
