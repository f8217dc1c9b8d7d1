#pragma once
#include <optional>
#include <string>

#include "platform/WindowId.h"

namespace snaplark {

// A window id given on the command line: 0x hexadecimal or decimal digits,
// nothing else (no blanks, no sign); nullopt for anything else.
std::optional<WindowId> ParseWindowId(const std::string& text);

// A window id as the command line prints it: 0x and lower-case hexadecimal.
std::string FormatWindowId(WindowId window);

}  // namespace snaplark
