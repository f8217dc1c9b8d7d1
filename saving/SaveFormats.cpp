/*
 * Searches kSaveFormats in order, by code or by name; the first match wins.
 */
#include "saving/SaveFormats.h"

#include <algorithm>
#include <cctype>

namespace snaplark {

const SaveFormatInfo* FindSaveFormat(std::uint8_t code) {
  for (const SaveFormatInfo& format : kSaveFormats)
    if (format.code == code) return &format;
  return nullptr;
}

std::optional<std::uint8_t> SaveFormatFromName(const std::string& name) {
  std::string lower = name;
  // Taking unsigned char keeps negative values out of std::tolower, where they are undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only the input is lowered, so a table name containing capitals would never match.
  for (const SaveFormatInfo& format : kSaveFormats)
    for (const char* known : format.names)
      if (known != nullptr && lower == known) return format.code;
  return std::nullopt;
}

}  // namespace snaplark
