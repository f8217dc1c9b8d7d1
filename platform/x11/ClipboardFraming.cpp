#include "platform/x11/ClipboardFraming.h"

#include <algorithm>
#include <charconv>

namespace snaplark::x11 {

namespace {

constexpr std::size_t kMaxTypeLength = 255;
constexpr std::size_t kMaxHeaderLength = 300;

bool IsValidType(std::string_view type) {
  return !type.empty() && type.size() <= kMaxTypeLength &&
         std::all_of(type.begin(), type.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

std::string ClipboardItemHeader(const ClipboardItem& item) {
  return "item " + item.type + " " + std::to_string(item.bytes.size()) + "\n";
}

std::string ParseClipboardItems(std::string_view input, std::vector<ClipboardItem>& items) {
  while (true) {
    const std::size_t lineEnd = input.substr(0, kMaxHeaderLength).find('\n');
    if (lineEnd == std::string_view::npos) {
      return input.empty() ? "the items end without \"end\"" : "an item header is cut short or too long";
    }
    const std::string_view line = input.substr(0, lineEnd);
    input.remove_prefix(lineEnd + 1);
    if (line == "end") {
      if (items.empty()) return "no items";
      if (!input.empty()) return "bytes after \"end\"";
      return {};
    }
    if (!line.starts_with("item ")) return "an item header does not start with \"item\"";
    const std::string_view rest = line.substr(5);
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return "an item header has no length";
    const std::string_view type = rest.substr(0, space);
    const std::string_view lengthText = rest.substr(space + 1);
    if (!IsValidType(type)) return "an item's type is empty, too long or not printable";
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (lengthText.empty() || error != std::errc() || end != lengthText.data() + lengthText.size()) {
      return "an item's length is not a number";
    }
    if (length > kMaxClipboardItemBytes) return "an item is larger than 1 GiB";
    if (length > input.size()) return "an item's bytes are cut short";
    if (items.size() == kMaxClipboardItems) return "more than 16 items";
    if (std::any_of(items.begin(), items.end(), [&](const ClipboardItem& item) { return item.type == type; })) {
      return "two items of type " + std::string(type);
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    items.push_back({std::string(type), std::vector<std::uint8_t>(bytes, bytes + length)});
    input.remove_prefix(length);
  }
}

}  // namespace snaplark::x11
