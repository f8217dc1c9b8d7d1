// The window-id parser on arbitrary text: an id it accepts is printed and
// parsed back to itself; only 0x hexadecimal or decimal digits are accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/WindowIdArgument.h"

using namespace snaplark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto id = ParseWindowId(text);
  if (!id) return 0;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X'))
      std::abort();
  if (ParseWindowId(FormatWindowId(*id)) != id) std::abort();
  return 0;
}
