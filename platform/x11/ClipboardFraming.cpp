/*
 * Writes and reads the framing that carries clipboard items over a byte stream. ReadClipboardItems
 * alternates between ReadLine for a header and ReadExactly for the bytes it announces, until the
 * "end" line; a header passes its checks before memory is set aside for the item.
 * ParseClipboardItems runs the same reader over a string. Broken framing is reported as text.
 */
#include "platform/x11/ClipboardFraming.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace snaplark::x11 {

namespace {

constexpr std::size_t kMaxTypeLength = 255;
// Leaves room for the longest valid header: 5 for "item ", 255 for the type, a space and the 10
// digits of 1073741824 make 271.
constexpr std::size_t kMaxHeaderLength = 300;

bool IsValidType(std::string_view type) {
  // Bytes from 0x80 up fail either way: as signed char they are negative, as unsigned they are not
  // below 0x7f.
  return !type.empty() && type.size() <= kMaxTypeLength &&
         std::all_of(type.begin(), type.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

enum class LineResult { Line, End, Broken };

// One header line, without its line feed: read a byte at a time, so nothing
// past it is taken from the input. End when the input ends before its first
// byte; Broken when it ends inside the line or the line is too long.
LineResult ReadLine(const ClipboardInput& input, std::string& line) {
  line.clear();
  // A line of 300 characters still gets its line feed read; a 301st character ends the loop as
  // Broken.
  while (line.size() <= kMaxHeaderLength) {
    std::uint8_t byte = 0;
    if (input(&byte, 1) == 0) return line.empty() ? LineResult::End : LineResult::Broken;
    if (byte == '\n') return LineResult::Line;
    line += static_cast<char>(byte);
  }
  return LineResult::Broken;
}

// Fills all of `into`; false when the input ends first.
bool ReadExactly(const ClipboardInput& input, std::uint8_t* into, std::size_t size) {
  while (size > 0) {
    // An input may give fewer bytes than asked for, so the rest is asked for again.
    const std::size_t got = input(into, size);
    if (got == 0) return false;
    into += got;
    size -= got;
  }
  return true;
}

}  // namespace

std::string ClipboardItemHeader(const ClipboardItem& item) {
  return "item " + item.type + " " + std::to_string(item.bytes.size()) + "\n";
}

std::string ReadClipboardItems(const ClipboardInput& input, std::vector<ClipboardItem>& items) {
  std::string line;
  while (true) {
    const LineResult result = ReadLine(input, line);
    if (result == LineResult::End) return "the items end without \"end\"";
    if (result == LineResult::Broken) return "an item header is cut short or too long";
    if (line == "end") {
      if (items.empty()) return "no items";
      std::uint8_t extra = 0;
      // With a blocking input this waits until the writer closes its end or sends more.
      if (input(&extra, 1) != 0) return "bytes after \"end\"";
      return {};
    }
    if (!line.starts_with("item ")) return "an item header does not start with \"item\"";
    const std::string_view rest = std::string_view(line).substr(5);
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return "an item header has no length";
    const std::string_view type = rest.substr(0, space);
    const std::string_view lengthText = rest.substr(space + 1);
    if (!IsValidType(type)) return "an item's type is empty, too long or not printable";
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    // from_chars stops at the first non-digit, so "12x" fails the end check; "-1" and a number too
    // big for size_t fail with an error.
    if (lengthText.empty() || error != std::errc() || end != lengthText.data() + lengthText.size()) {
      return "an item's length is not a number";
    }
    if (length > kMaxClipboardItemBytes) return "an item is larger than 1 GiB";
    if (items.size() == kMaxClipboardItems) return "more than 16 items";
    if (std::any_of(items.begin(), items.end(), [&](const ClipboardItem& item) { return item.type == type; })) {
      return "two items of type " + std::string(type);
    }
    // The type is copied because the view points into `line`, which the next ReadLine overwrites.
    ClipboardItem item{std::string(type), std::vector<std::uint8_t>(length)};
    if (!ReadExactly(input, item.bytes.data(), length)) return "an item's bytes are cut short";
    items.push_back(std::move(item));
  }
}

std::string ParseClipboardItems(std::string_view input, std::vector<ClipboardItem>& items) {
  return ReadClipboardItems(
      [&input](std::uint8_t* into, std::size_t size) {
        const std::size_t taken = std::min(size, input.size());
        std::memcpy(into, input.data(), taken);
        // Shortens the captured view, so the next call goes on from here and returns 0 once
        // nothing is left.
        input.remove_prefix(taken);
        return taken;
      },
      items);
}

}  // namespace snaplark::x11
