#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "gif/GIFException.h"
#include "saving/GifEncoding.h"
#include "tests/saving/TestFiles.h"

namespace snaplark {
namespace {

using testing::MakePicture;

// Five flat colours in bands: a map of 5 entries, minimum code size 3.
TBitmap FewColours(std::int32_t width, std::int32_t height) {
  static constexpr TColor32 kColours[] = {0x102030, 0xF0E0D0, 0x00FF00, 0x123456, 0xFFFFFF};
  return MakePicture(width, height, [](int x, int y) { return kColours[(x / 7 + y / 5) % 5]; });
}

// A noisy gradient: a full map of 255 or 256 entries, minimum code size 8.
TBitmap ManyColours(std::int32_t width, std::int32_t height) {
  return MakePicture(width, height, [](int x, int y) {
    const auto noise = static_cast<std::uint32_t>((x * 7919 + y * 104729) % 61);
    return MakeColor32(static_cast<std::uint32_t>(x) & 0xFFu, (static_cast<std::uint32_t>(y) * 2 + noise) & 0xFFu,
                       static_cast<std::uint32_t>(x ^ y) & 0xFFu);
  });
}

struct OverlapCase {
  const char* name;
  TBitmap (*make)(std::int32_t, std::int32_t);
  std::optional<std::int32_t> speculatedCodeSize;  // none: the encoder's own guess
};

// The overlapped encoding writes the very bytes of the sequential one and
// leaves the same reduced picture, whether its guess of the code size is
// right (kept) or wrong (encoded again).
TEST(GifOverlap, SameBytesAndPictureAsSequentialWhateverTheGuess) {
  const OverlapCase cases[] = {
      {"few, own guess", FewColours, std::nullopt}, {"few, right guess", FewColours, 3},
      {"few, guess too high", FewColours, 8},       {"few, guess too low", FewColours, 2},
      {"many, own guess", ManyColours, std::nullopt}, {"many, right guess", ManyColours, 8},
      {"many, guess too low", ManyColours, 4},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap sequential = c.make(301, 97);
    TBitmap overlapped = c.make(301, 97);
    const TMemoryStream expected = EncodeGifSequentially(sequential);
    const TMemoryStream actual = EncodeGifOverlapped(overlapped, c.speculatedCodeSize);
    EXPECT_EQ(actual.Bytes(), expected.Bytes());
    EXPECT_EQ(overlapped.PixelFormat(), sequential.PixelFormat());
    for (std::int32_t y = 0; y < sequential.Height(); ++y)
      ASSERT_EQ(0, std::memcmp(overlapped.ScanLine(y), sequential.ScanLine(y), 301 * sizeof(TColor32)));
  }
}

// A picture large enough for EncodeGif to take the overlapped way.
TEST(GifOverlap, LargePictureThroughEncodeGifMatchesSequential) {
  TBitmap sequential = ManyColours(640, 480);
  TBitmap picture = ManyColours(640, 480);
  EXPECT_EQ(EncodeGif(picture).Bytes(), EncodeGifSequentially(sequential).Bytes());
}

// When the caller no longer needs the picture, rows already encoded give
// their memory back (they read as zero), and the bytes stay the same.
TEST(GifOverlap, APictureNotNeededAfterwardsGivesBackItsRowsWithTheSameBytes) {
  TBitmap sequential = ManyColours(1600, 1200);  // 7.3 MiB: several whole huge pages
  TBitmap picture = ManyColours(1600, 1200);
  const TMemoryStream expected = EncodeGifSequentially(sequential);
  EXPECT_EQ(EncodeGifImage(picture, PictureAfterSave::NotNeeded).Bytes().Bytes(), expected.Bytes());
#if defined(__linux__)
  EXPECT_EQ(picture.ScanLine(600)[800], 0u);
#endif
  TBitmap kept = ManyColours(1600, 1200);
  EXPECT_EQ(EncodeGifImage(kept).Bytes().Bytes(), expected.Bytes());
  EXPECT_EQ(0, std::memcmp(kept.ScanLine(600), sequential.ScanLine(600), 1600 * sizeof(TColor32)));
}

// An error on the encoding thread reaches the caller; nothing hangs.
TEST(GifOverlap, ErrorOnTheEncodingThreadIsRaised) {
  TBitmap picture = ManyColours(200, 100);
  EXPECT_THROW(EncodeGifOverlapped(picture, 9), GIFException);
}

}  // namespace
}  // namespace snaplark
