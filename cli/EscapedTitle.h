#pragma once
#include <string>

namespace snaplark {

// A window title made safe for one line of `snaplark list`: a backslash
// becomes "\\", a line feed "\n", a carriage return "\r", a tab "\t", and
// every other control character (below 0x20, and 0x7F) "\xHH". Other bytes,
// UTF-8 included, are kept.
std::string EscapeControlCharacters(const std::string& text);

}  // namespace snaplark
