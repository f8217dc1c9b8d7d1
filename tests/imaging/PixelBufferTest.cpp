// The picture buffer keeps its size and pixels when a new size cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

#include "imaging/PixelBuffer.h"

namespace snaplark {
namespace {

TEST(PixelBuffer, AFailedResizeLeavesSizeAndPixelsAsTheyWere) {
  PixelBuffer buffer;
  buffer.SetSize(3, 2);
  buffer.Bits()[5] = 0x00123456u;
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  // The product is close to 2^62 pixels, far beyond what can be allocated. The buffer must
  // therefore obtain its storage before it changes its size fields.
  EXPECT_THROW(buffer.SetSizeUninitialized(huge, huge), std::bad_alloc);
  EXPECT_EQ(buffer.Width(), 3);
  EXPECT_EQ(buffer.Height(), 2);
  EXPECT_EQ(buffer.PixelCount(), 6u);
  EXPECT_EQ(buffer.Bits()[5], 0x00123456u);
}

TEST(PixelBuffer, ShrinkingKeepsTheStorageAndGrowingClearsWithSetSize) {
  PixelBuffer buffer;
  buffer.SetSize(4, 4);
  const TColor32* storage = buffer.Bits();
  buffer.SetSizeUninitialized(2, 2);
  // The same pointer shows that four pixels reuse the room of sixteen; 5 by 5 then needs more than
  // the first size had.
  EXPECT_EQ(buffer.Bits(), storage);
  buffer.SetSize(5, 5);
  for (std::size_t i = 0; i < buffer.PixelCount(); ++i) EXPECT_EQ(buffer.Bits()[i], 0u);
}

}  // namespace
}  // namespace snaplark
