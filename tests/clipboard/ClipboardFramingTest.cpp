// The framing of the items the clipboard helper reads on its standard input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/x11/ClipboardFraming.h"

namespace snaplark::x11 {
namespace {

// Builds a complete input for the parser: each item's header with its raw bytes straight after it,
// then one end line. Nothing separates the bytes from the next header, so only the length in a
// header shows where its item stops. Without items the result is the end line alone.
std::string Framed(const std::vector<ClipboardItem>& items) {
  std::string framed;
  for (const ClipboardItem& item : items) {
    framed += ClipboardItemHeader(item);
    framed.append(item.bytes.begin(), item.bytes.end());
  }
  return framed + std::string(kClipboardEndLine);
}

TEST(ClipboardFraming, ItemsComeBackAsTheyWent) {
  // Bytes that look like framing (line feeds, "end") are only bytes.
  const std::vector<ClipboardItem> sent = {{"image/png", {0x89, 'P', 'N', 'G', '\n', 0}},
                                           {"image/bmp", {'e', 'n', 'd', '\n'}},
                                           {"text/plain", {}}};
  std::vector<ClipboardItem> read;
  EXPECT_EQ(ParseClipboardItems(Framed(sent), read), "");
  // Stops the test on a wrong count, since the loop below indexes both vectors by the size of the
  // sent one.
  ASSERT_EQ(read.size(), sent.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(read[i].type, sent[i].type);
    EXPECT_EQ(read[i].bytes, sent[i].bytes);
  }
}

// A pipe or socket gives what it has, not what was asked for.
TEST(ClipboardFraming, InputThatComesInSmallPiecesReadsTheSame) {
  const std::vector<ClipboardItem> sent = {{"image/png", std::vector<std::uint8_t>(1000, 7)},
                                           {"image/bmp", {'B', 'M', 0, 1}}};
  const std::string framed = Framed(sent);
  std::size_t at = 0;
  std::vector<ClipboardItem> read;
  const std::string error = ReadClipboardItems(
      [&](std::uint8_t* into, std::size_t size) {
        // Gives the least of what was asked for, 3 bytes and what is left, so headers are split
        // across calls as well as item bytes. Once everything is delivered the remainder is 0, and
        // the callback returns 0.
        const std::size_t piece = std::min<std::size_t>({size, 3, framed.size() - at});
        std::copy_n(framed.begin() + static_cast<std::ptrdiff_t>(at), piece, into);
        at += piece;
        return piece;
      },
      read);
  EXPECT_EQ(error, "");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].bytes, sent[0].bytes);
  EXPECT_EQ(read[1].bytes, sent[1].bytes);
}

TEST(ClipboardFraming, BrokenInputIsRefusedWithItsReason) {
  std::string seventeen;
  // The types t0 to t16 all differ, so the refusal of a repeated type cannot come before the one
  // for the count. With length 0, each header directly follows the line feed of the one before.
  for (int i = 0; i < 17; ++i) seventeen += "item t" + std::to_string(i) + " 0\n";
  struct Case {
    std::string input;
    std::string reason;
  };
  // Several cases sit just past a limit or differ by one character. 1073741825 is 1 GiB plus one
  // byte. A type of 256 characters is refused as a type, while 400 characters already make the
  // header too long. "item a" has no length field, but "item a " has an empty one, which is not a
  // number.
  const Case cases[] = {
      {"", "the items end without \"end\""},
      {"item a 1\nx", "the items end without \"end\""},  // the sender stopped after an item
      {"end\n", "no items"},
      {"item a 1\nxend\nmore", "bytes after \"end\""},
      {"item a 5\nabc", "an item's bytes are cut short"},
      {"item a 3", "an item header is cut short or too long"},
      {"item " + std::string(400, 'a') + " 1\nx", "an item header is cut short or too long"},
      {"thing a 1\nx", "an item header does not start with \"item\""},
      {"item a\n", "an item header has no length"},
      {"item  1\nx", "an item's type is empty, too long or not printable"},
      {"item a\tb 1\nx", "an item's type is empty, too long or not printable"},
      {"item " + std::string(256, 'a') + " 1\nx", "an item's type is empty, too long or not printable"},
      {"item a -1\n", "an item's length is not a number"},
      {"item a 1x\n", "an item's length is not a number"},
      {"item a \n", "an item's length is not a number"},
      {"item a 99999999999999999999999\n", "an item's length is not a number"},
      {"item a 1073741825\n", "an item is larger than 1 GiB"},
      {"item a 1\nxitem a 1\ny", "two items of type a"},
      {seventeen + "end\n", "more than 16 items"},
  };
  for (const Case& c : cases) {
    std::vector<ClipboardItem> items;
    EXPECT_EQ(ParseClipboardItems(c.input, items), c.reason) << c.input.substr(0, 60);
  }
}

}  // namespace
}  // namespace snaplark::x11
