/*
 * Converts window ids between their command-line text and their number; what FormatWindowId
 * prints, ParseWindowId reads back.
 */
#include "cli/WindowIdArgument.h"

#include <charconv>
#include <cstdio>

namespace snaplark {

std::optional<WindowId> ParseWindowId(const std::string& text) {
  // A bare "0x" is too short to count as hexadecimal: it is parsed as decimal, stops at the x and
  // gives nullopt.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  WindowId window = 0;
  // from_chars takes neither blanks nor a sign, and reports values beyond 32 bits.
  const auto [end, error] = std::from_chars(first, last, window, hex ? 16 : 10);
  if (first == last || error != std::errc() || end != last) return std::nullopt;
  return window;
}

std::string FormatWindowId(WindowId window) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(window));
  return text;
}

}  // namespace snaplark
