// The LZW image data: codes, widths, clear codes, sub-blocks.
#include <gtest/gtest.h>

#include <string>

#include "GifTestSupport.h"
#include "GiflibDecode.h"
#include "LiteralLzw.h"
#include "gif/TGIFWriter.h"
#include "gif/TLZWEncoder.h"

namespace snaplark {
namespace {

using test::Bytes;
using test::RandomIndices;

std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& indices, int bits, int colorLimit,
                                 std::int32_t width = -1) {
  if (width < 0) width = static_cast<std::int32_t>(indices.size());
  const std::int32_t height = width == 0 ? 0 : static_cast<std::int32_t>(indices.size()) / width;
  TMemoryStream stream;
  TLZWEncoder encoder;
  encoder.EncodeFrame(stream, static_cast<std::uint8_t>(bits), width, height, false,
                      indices.empty() ? nullptr : indices.data(), colorLimit);
  return stream.Bytes();
}

// The sub-blocks of encoder output: their lengths and their data joined.
struct SubBlocks {
  std::vector<int> lengths;
  std::vector<std::uint8_t> data;
};

SubBlocks ReadSubBlocks(const std::vector<std::uint8_t>& output) {
  SubBlocks blocks;
  std::size_t at = 1;  // after the code size byte
  while (at < output.size() && output[at] != 0) {
    const int length = output[at];
    blocks.lengths.push_back(length);
    blocks.data.insert(blocks.data.end(), output.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       output.begin() + static_cast<std::ptrdiff_t>(at) + 1 + length);
    at += 1 + static_cast<std::size_t>(length);
  }
  EXPECT_EQ(at, output.size() - 1) << "the terminator must be the last byte";
  return blocks;
}

// A reader of GIF codes that follows the decoder's side of the standard: one
// table entry per code after the first since a clear code, and a wider code
// once the next entry reaches the current width's limit (at most 12 bits).
struct ReadCode {
  int code;
  int width;
};

std::vector<ReadCode> ReadCodes(const std::vector<std::uint8_t>& data, int codeSize) {
  const int clear = 1 << codeSize;
  const int end = clear + 1;
  int width = codeSize + 1, next = clear + 2;
  bool first = true;
  std::vector<ReadCode> codes;
  std::size_t bit = 0;
  while (bit + static_cast<std::size_t>(width) <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit)
      code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    codes.push_back({code, width});
    if (code == end) break;
    if (code == clear) {
      width = codeSize + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (!first && next < 4096) ++next;
    first = false;
    if (next == (1 << width) && width < 12) ++width;
  }
  return codes;
}

TEST(Lzw, WorkedExamples) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> indices;
    int bits, colors;
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      {"1x1 one colour", {0}, 1, 1, Bytes({0x02, 0x02, 0x44, 0x01, 0x00})},
      {"2x2 two colours", {0, 1, 1, 0}, 1, 2, Bytes({0x02, 0x03, 0x44, 0x02, 0x05, 0x00})},
      // No pixels: only the end code.
      {"no pixels", {}, 1, 2, Bytes({0x02, 0x01, 0x05, 0x00})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.indices, c.bits, c.colors, c.indices.size() == 4 ? 2 : -1), c.expected);
  }
}

TEST(Lzw, CodeSizeIsAtLeastTwo) {
  for (int bits : {0, 1, 2}) EXPECT_EQ(Encode({0, 0, 0}, bits, 1)[0], 2) << bits;
  EXPECT_EQ(Encode({0, 0, 0}, 3, 5)[0], 3);
}

TEST(Lzw, TwoHundredFiftySixColoursStartWithANineBitClearCode) {
  const auto output = Encode({255, 0, 128}, 8, 256);
  EXPECT_EQ(output[0], 8);
  const auto codes = ReadCodes(ReadSubBlocks(output).data, 8);
  ASSERT_EQ(codes.size(), 5u);
  const int expected[] = {256, 255, 0, 128, 257};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(codes[i].code, expected[i]);
    EXPECT_EQ(codes[i].width, 9);
  }
}

TEST(Lzw, IndexNotBelowTheColourCountIsRefused) {
  struct Case {
    std::vector<std::uint8_t> indices;
    int bits, colors;
  };
  // 3 colours use a 4-entry table, yet index 3 is still refused; so is the
  // very first pixel.
  std::vector<std::uint8_t> late = RandomIndices(5000, 3, 7);
  late.push_back(3);
  const Case cases[] = {{{3}, 2, 3}, {{0, 1, 2, 3}, 2, 3}, {late, 2, 3}, {{0, 200}, 8, 200}};
  for (const Case& c : cases) {
    TMemoryStream stream;
    TLZWEncoder encoder;
    try {
      encoder.EncodeFrame(stream, static_cast<std::uint8_t>(c.bits), static_cast<std::int32_t>(c.indices.size()),
                          1, false, c.indices.data(), c.colors);
      ADD_FAILURE() << "no exception";
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), "Color not in color table");
    }
    // The code size byte and every complete byte so far are out; no terminator.
    const auto& out = stream.Bytes();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], c.bits < 2 ? 2 : c.bits);
    std::size_t at = 1;
    while (at < out.size()) at += 1u + out[at];
    EXPECT_EQ(at, out.size()) << "output ends with a whole sub-block";
  }
}

TEST(Lzw, WriterCutsSubBlocksAt255Bytes) {
  const std::pair<std::size_t, std::vector<int>> cases[] = {
      {0, {}}, {1, {1}}, {254, {254}}, {255, {255}}, {256, {255, 1}}, {510, {255, 255}}, {511, {255, 255, 1}}};
  for (const auto& [count, lengths] : cases) {
    SCOPED_TRACE(count);
    TMemoryStream stream;
    {
      TGIFWriter writer(stream);
      std::vector<std::uint8_t> bytes(count);
      for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 1);
      // Half through Write, half byte by byte.
      writer.Write(bytes.data(), count / 2);
      for (std::size_t i = count / 2; i < count; ++i) writer.PutByte(bytes[i]);
      writer.Flush();
      stream.Bytes().push_back(0);  // stand-in terminator for ReadSubBlocks
      stream.Bytes().insert(stream.Bytes().begin(), 2);
      const SubBlocks blocks = ReadSubBlocks(stream.Bytes());
      EXPECT_EQ(blocks.lengths, lengths);
      EXPECT_EQ(blocks.data, bytes);
    }
  }
}

// Whole frames whose compressed data is exactly 255 and 256 bytes: one full
// block then the terminator, or a full block and a block of one byte. Before
// the first clear code the data size depends only on the number of codes, so
// the search tries several code sizes to land exactly on each size.
TEST(Lzw, FramesEndingOnTheSubBlockBoundary) {
  for (const std::size_t wanted : {std::size_t{255}, std::size_t{256}}) {
    SCOPED_TRACE(wanted);
    bool found = false;
    for (int bits = 2; bits <= 8 && !found; ++bits) {
      const int colors = 1 << bits;
      const auto noise = RandomIndices(6000, colors, static_cast<std::uint32_t>(bits));
      for (std::size_t n = 1; n <= noise.size() && !found; ++n) {
        const std::vector<std::uint8_t> indices(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(n));
        const auto output = Encode(indices, bits, colors);
        const SubBlocks blocks = ReadSubBlocks(output);
        if (blocks.data.size() < wanted) continue;
        if (blocks.data.size() == wanted) {
          found = true;
          EXPECT_EQ(blocks.lengths, wanted == 255 ? std::vector<int>{255} : (std::vector<int>{255, 1}));
          EXPECT_EQ(output.size(), 1 + blocks.lengths.size() + wanted + 1);
        }
        break;  // overshot at this code size; try the next
      }
    }
    EXPECT_TRUE(found);
  }
}

// Noise fills the table: after code 4094 the next unmatched string writes its
// prefix, then a clear code at 12 bits, and coding goes on at the initial width.
TEST(Lzw, FullTableWritesClearCodeAtTwelveBits) {
  for (const int bits : {2, 4, 8}) {
    SCOPED_TRACE(bits);
    const int clear = 1 << bits;
    const auto output = Encode(RandomIndices(60000, clear, 11u + static_cast<unsigned>(bits)), bits, clear);
    const auto codes = ReadCodes(ReadSubBlocks(output).data, bits);
    std::vector<std::size_t> clears;
    for (std::size_t i = 0; i < codes.size(); ++i)
      if (codes[i].code == clear) clears.push_back(i);
    ASSERT_GE(clears.size(), 3u);
    EXPECT_EQ(clears[0], 0u);
    EXPECT_EQ(codes[0].width, bits + 1);
    // Codes clear+2 .. 4094 are assigned, one after each code but the last
    // before the clear code.
    const std::size_t perTable = static_cast<std::size_t>(4094 - (clear + 2) + 2);
    for (std::size_t k = 1; k < clears.size(); ++k) {
      EXPECT_EQ(clears[k] - clears[k - 1] - 1, perTable);
      EXPECT_EQ(codes[clears[k]].width, 12);
      EXPECT_EQ(codes[clears[k] - 1].width, 12);
      EXPECT_EQ(codes[clears[k] + 1].width, bits + 1);
    }
    EXPECT_EQ(codes.back().code, clear + 1);
  }
}

// The encoder against a plain, step-by-step one with the original string
// table: byte for byte, on short and long inputs of several colour counts.
TEST(Lzw, MatchesTheLiteralEncoderByteForByte) {
  int compared = 0, skipped = 0;
  std::uint32_t seed = 100;
  for (const int colors : {2, 3, 4, 16, 200, 256}) {
    int bits = 1;
    while ((1 << bits) < colors) ++bits;
    for (const std::size_t length : {1u, 2u, 3u, 100u, 4000u, 50000u, 300000u}) {
      for (const bool runs : {false, true}) {
        auto indices = RandomIndices(length, colors, ++seed);
        if (runs)  // repeat each value a few times, as screen pictures do
          for (std::size_t i = 1; i < indices.size(); ++i)
            if ((seed + i) % 5 != 0) indices[i] = indices[i - 1];
        std::vector<std::uint8_t> expected;
        try {
          expected = test::LiteralLzwEncode(indices, bits, colors);
        } catch (const test::ProbeLimitReached&) {
          ++skipped;
          continue;
        }
        ++compared;
        ASSERT_EQ(Encode(indices, bits, colors), expected)
            << colors << " colours, " << length << " pixels, runs " << runs;
      }
    }
  }
  EXPECT_GE(compared, 70) << skipped << " skipped";
}

// Strings that all hash into one half of the original 8,009-slot table make
// its probe cycle for ever; the encoder's table has no such input, and the
// file it writes reads back exactly.
TEST(Lzw, InputThatCyclesTheOriginalStringTableIsEncoded) {
  const auto indices = test::IndicesThatCycleTheLiteralTable();
  ASSERT_FALSE(indices.empty());
  EXPECT_THROW(test::LiteralLzwEncode(indices, 2, 4), test::ProbeLimitReached);

  const TColor32 palette[4] = {MakeColor32(0, 0, 0), MakeColor32(255, 0, 0), MakeColor32(0, 255, 0),
                               MakeColor32(0, 0, 255)};
  std::vector<TColor32> pixels;
  for (std::uint8_t i : indices) pixels.push_back(palette[i]);
  pixels.insert(pixels.end(), pixels.begin(), pixels.begin() + 1000);  // then some more of the same
  const auto bytes = test::GifBytesOf(test::MakePicture(static_cast<std::int32_t>(pixels.size()), 1, pixels));
  const test::DecodedGif gif = test::DecodeWithGiflib(bytes);
  ASSERT_TRUE(gif.ok) << gif.error;
  EXPECT_EQ(gif.pixels, pixels);
}

}  // namespace
}  // namespace snaplark
