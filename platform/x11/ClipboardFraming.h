#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace snaplark::x11 {

// How the clipboard helper receives the items on its standard input:
//   item <type> <length>\n   then exactly <length> bytes, for each item;
//   end\n                    once, last.
// A type is 1 to 255 printable ASCII characters without spaces; types are
// distinct; there is at least one item and nothing after "end".

inline constexpr std::size_t kMaxClipboardItems = 16;
inline constexpr std::size_t kMaxClipboardItemBytes = std::size_t{1} << 30;

// The line that comes before an item's bytes.
std::string ClipboardItemHeader(const ClipboardItem& item);
inline constexpr std::string_view kClipboardEndLine = "end\n";

// Where the items are read from: fills up to `size` bytes at `into` and
// returns how many; 0 at the end of the input (or on a read error, which
// then shows as input cut short).
using ClipboardInput = std::function<std::size_t(std::uint8_t* into, std::size_t size)>;

// Reads the items to the end of the input, each item's bytes straight into
// its place. Empty on success; otherwise what is wrong with the input, and
// `items` holds what was read before it.
std::string ReadClipboardItems(const ClipboardInput& input, std::vector<ClipboardItem>& items);
// The same over input held in memory.
std::string ParseClipboardItems(std::string_view input, std::vector<ClipboardItem>& items);

}  // namespace snaplark::x11
